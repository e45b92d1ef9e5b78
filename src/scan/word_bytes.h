// The bytes of a buffer as the word reads see them, 64 at a time.
#pragma once

#include <cstdint>

namespace skerrow {

/// For 64 bytes, a bit for each (bit i for byte i): in `blanks` the white space of the formatted
/// reads (9 to 12 and 32), in `others` the bytes that a word read straight from the buffer
/// leaves to the exact read: a CR, which the stream drops, a Ctrl-Z, which ends it, and a NUL,
/// which ends a text.
struct WordBytes {
  std::uint64_t blanks;
  std::uint64_t others;
};

/// The WordBytes of the 64 bytes at `at`, which must all be readable.
WordBytes ClassifyWordBytes(const char* at);

}  // namespace skerrow
