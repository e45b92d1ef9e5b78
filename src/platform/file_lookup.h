// Looking a configuration's path up: what stands there, how long a path may be, its system name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "text/text_encoding.h"

namespace skerrow {

/// The size in bytes of the ordinary file at `path` (written in the configuration), or nothing
/// when no ordinary file is there (nothing at all, a directory, a device, a FIFO), or when the
/// way there is refused: then with the reason in `refused`, which stays empty otherwise.
std::optional<std::uint64_t> FindOrdinaryFile(const std::string& path, std::string* refused);

/// The longest path, in bytes, that the platform accepts.
std::size_t MaxPathLength();

/// The system's name of a path written in a configuration of `encoding`: on POSIX the bytes as
/// written, in whatever encoding the names of the file system are; on Windows, where every path
/// the program holds is UTF-8 (as CommandLineWords() gives a typed one), the path decoded from
/// code page 437 or taken as the UTF-8 it is.
std::string SystemPathOf(const std::string& written, TextEncoding encoding);

}  // namespace skerrow
