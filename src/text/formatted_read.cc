#include "text/formatted_read.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace skerrow {

const unsigned char* FindWordEnd(const unsigned char* from, const unsigned char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  while (end - from >= 8) {
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    // A high bit for each byte below 33, exact up to the first: only those can end a word.
    const std::uint64_t low = (word - kOnes * 33) & ~word & kHighs;
    if (low == 0) {
      from += 8;
      continue;
    }
    const int first = std::endian::native == std::endian::little ? __builtin_ctzll(low) / 8
                                                                 : __builtin_clzll(low) / 8;
    from += first;
    if (!IsPlainWordByte(*from)) return from;
    ++from;  // a control character that is part of the word
  }
  while (from != end && IsPlainWordByte(*from)) ++from;
  return from;
}

namespace formatted_read_internal {

namespace {

// Passes over the rest of a word straight through the buffer, however long the word: up to the
// white space after it, or a Ctrl-Z, which are left for the next read, or to the end of the log.
void PassOverRestOfWord(TextReader& in) {
  for (;;) {
    const std::string_view raw = in.buffer().Unread();
    const auto* const first = reinterpret_cast<const unsigned char*>(raw.data());
    const auto* const end = first + raw.size();
    const auto* stop = FindWordEnd(first, end);
    while (stop != end && *stop == TextBuffer::kCarriageReturn) stop = FindWordEnd(stop + 1, end);
    in.buffer().Consume(static_cast<std::size_t>(stop - first));
    if (stop != end || !in.buffer().Fill()) return;
  }
}

}  // namespace

int ReadWordByCharacters(TextReader& in, char* field, std::size_t capacity, std::size_t width,
                         std::size_t* taken) {
  int c = in.Get();
  while (IsWhiteSpace(c)) c = in.Get();
  if (c == TextReader::kEnd) return -1;
  if (capacity == 0 && width == 0 && taken == nullptr) {
    PassOverRestOfWord(in);  // a word read only to be passed over
    return 1;
  }

  std::size_t count = 0;
  std::size_t stored = 0;
  for (;;) {
    if (stored + 1 < capacity) field[stored++] = static_cast<char>(c);
    ++count;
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

}  // namespace formatted_read_internal

}  // namespace skerrow
