// The bytes of a buffer as the word reads see them, 64 at a time.
#pragma once

#include <cstdint>

namespace skerrow {

/// For 64 bytes, a bit for each (bit i for byte i): in `blanks` the white space of the formatted
/// reads (9 to 12 and 32), in `carriage_returns` the CRs, which the stream drops, in `ctrl_zs`
/// the Ctrl-Zs, which end it, and in `nuls` the NULs, which end a word's text.
struct WordBytes {
  std::uint64_t blanks;
  std::uint64_t carriage_returns;
  std::uint64_t ctrl_zs;
  std::uint64_t nuls;
};

/// The WordBytes of the 64 bytes at `at`, which must all be readable.
WordBytes ClassifyWordBytes(const char* at);

}  // namespace skerrow
