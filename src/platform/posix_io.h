// Writing on POSIX, shared by the platform's files.
#pragma once

#include <cstddef>

namespace skerrow {

/// Writes all `size` bytes to `fd`, riding over interrupted and partial writes. On failure
/// returns false with errno's value in `error`.
bool WriteAll(int fd, const char* bytes, std::size_t size, int* error);

}  // namespace skerrow
