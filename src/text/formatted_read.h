// The formatted reads ("%c", "%s", "%9s") on a text-mode stream, as the configuration is read.
#pragma once

#include <cstddef>

#include "text/text_reader.h"

namespace skerrow {

/// White space of the formatted reads: the bytes 9 to 13 and 32. No byte above 127 is.
constexpr bool IsWhiteSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/// "%c": takes exactly one character, white space included. Returns 1, or -1 at the end of the
/// stream, storing nothing.
inline int ReadChar(TextReader& in, char& c) {
  const int got = in.Get();
  if (got == TextReader::kEnd) return -1;
  c = static_cast<char>(got);
  return 1;
}

/// "%s", or "%Ns" with a `width` N above 0: skips white space, then takes characters up to the
/// next white space, the end of the stream, or `width` characters. The white space that ends the
/// word is put back for the next read. Of the characters taken, the first `capacity` - 1 are
/// stored in `field` with a NUL after them; with a `capacity` of 0 the word is discarded.
/// `taken`, when given, receives the number of characters taken. Returns 1, or -1 when the
/// stream ends before a word begins, storing nothing.
int ReadWord(TextReader& in, char* field, std::size_t capacity, std::size_t width = 0,
             std::size_t* taken = nullptr);

}  // namespace skerrow
