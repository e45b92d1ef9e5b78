// The formatted reads ("%c", "%s", "%9s") on a text-mode stream.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/byte_classes.h"
#include "text/text_reader.h"

namespace skerrow {

/// "%c": takes exactly one character, white space included. Returns 1, or -1 at the end of the
/// stream, storing nothing.
inline int ReadChar(TextReader& in, char& c) {
  const int got = in.Get();
  if (got == TextReader::kEnd) return -1;
  c = static_cast<char>(got);
  return 1;
}

namespace formatted_read_internal {

// The word read done straight in the buffer, for a word that stands there whole, with the
// white space after it; CRs around it are passed over, as the stream drops them. `word` then
// views its characters in the buffer. False, with nothing read, for any other word (one cut by
// the buffer's end, or with a CR or Ctrl-Z in it).
inline bool TakePlainWord(TextReader& in, std::size_t width, std::string_view& word) {
  const std::string_view raw = in.buffer().Unread();
  const auto* const first = reinterpret_cast<const unsigned char*>(raw.data());
  const auto* const end = first + raw.size();
  const auto* start = first;
  while (start != end && (IsPlainWhiteSpace(*start) || *start == TextBuffer::kCarriageReturn)) {
    ++start;
  }
  const auto* const limit =
      width != 0 && static_cast<std::size_t>(end - start) > width ? start + width : end;
  const auto* const stop = FindWordEnd(start, limit);
  const auto count = static_cast<std::size_t>(stop - start);
  if (count == 0) return false;
  // Where the word ends: at its width, or at the white space after it (past any CRs, which the
  // stream drops); that white space is left for the next read.
  const auto* next = stop;
  if (width == 0 || count != width) {
    next = PastCarriageReturnsToWhiteSpace(stop, end);
    if (next == nullptr) return false;
  }
  word = {reinterpret_cast<const char*>(start), count};
  in.buffer().Consume(static_cast<std::size_t>(next - first));
  return true;
}

}  // namespace formatted_read_internal

/// Stores `word`, which stands in a TextReader's buffer, into `field` as a word read does: its
/// first `capacity` - 1 characters with a NUL after them (the field's bytes past the NUL may
/// change as well); nothing with a `capacity` of 0.
inline void StoreWord(std::string_view word, char* field, std::size_t capacity) {
  if (capacity == 0) return;
  // A field's whole room is copied at once where the buffer's slack allows: a copy of a fixed
  // size takes no branches on the word's length.
  const std::size_t stored = std::min(word.size(), capacity - 1);
  std::memcpy(field, word.data(), capacity - 1 <= TextBuffer::kSlack ? capacity - 1 : stored);
  field[stored] = '\0';
}

namespace formatted_read_internal {

inline bool ReadPlainWord(TextReader& in, char* field, std::size_t capacity, std::size_t width,
                          std::size_t* taken) {
  std::string_view word;
  if (!TakePlainWord(in, width, word)) return false;
  StoreWord(word, field, capacity);
  if (taken != nullptr) *taken = word.size();
  return true;
}

// The word read one character at a time, for every case.
int ReadWordByCharacters(TextReader& in, char* field, std::size_t capacity, std::size_t width,
                         std::size_t* taken);

}  // namespace formatted_read_internal

/// "%s", or "%Ns" with a `width` N above 0: skips white space, then takes characters up to the
/// next white space, the end of the stream, or `width` characters. The white space that ends the
/// word is put back for the next read. Of the characters taken, the first `capacity` - 1 are
/// stored in `field` with a NUL after them (the field's bytes past the NUL may change as well);
/// with a `capacity` of 0 the word is discarded.
/// `taken`, when given, receives the number of characters taken. Returns 1, or -1 when the
/// stream ends before a word begins, storing nothing.
inline int ReadWord(TextReader& in, char* field, std::size_t capacity, std::size_t width = 0,
                    std::size_t* taken = nullptr) {
  using namespace formatted_read_internal;
  if (ReadPlainWord(in, field, capacity, width, taken)) return 1;
  return ReadWordByCharacters(in, field, capacity, width, taken);
}

/// "%s" for a word to be looked at, not kept: `word` views its characters where they stand in
/// the buffer, valid until the next read of `in`. A word that does not stand whole there is read
/// into `room` instead, as ReadWord reads it into a field of `capacity` bytes, and viewed up to
/// its NUL. Returns 1, or -1 when the stream ends before a word begins.
inline int ReadWordView(TextReader& in, char* room, std::size_t capacity, std::string_view& word) {
  using namespace formatted_read_internal;
  if (TakePlainWord(in, 0, word)) return 1;
  if (ReadWordByCharacters(in, room, capacity, 0, nullptr) != 1) return -1;
  word = room;
  return 1;
}

}  // namespace skerrow
