/*
 * Reads a word one character at a time, counting what it takes apart from what it stores, so a
 * word too long for the field is still consumed.
 */
#include "text/formatted_read.h"

namespace skerrow {

int ReadWord(TextReader& in, char* field, std::size_t capacity, std::size_t width,
             std::size_t* taken) {
  int c = in.Get();
  while (IsWhiteSpace(c)) c = in.Get();
  if (c == TextReader::kEnd) return -1;
  std::size_t count = 0;
  std::size_t stored = 0;
  for (;;) {
    if (stored + 1 < capacity) field[stored++] = static_cast<char>(c);
    ++count;
    // Leaving before the next Get() keeps the character after a full width unread.
    if (width != 0 && count == width) break;
    c = in.Get();
    if (c == TextReader::kEnd) break;
    if (IsWhiteSpace(c)) {
      in.PutBack(c);
      break;
    }
  }
  if (capacity != 0) field[stored] = '\0';
  if (taken != nullptr) *taken = count;
  return 1;
}

}  // namespace skerrow
