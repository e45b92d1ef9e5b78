// What each byte is to the formatted reads, for the readers that look at the raw bytes of a
// buffer themselves (the word reads straight from the buffer, the record search).
#pragma once

#include <array>
#include <cstddef>

#include "text/text_buffer.h"

namespace skerrow {

/// White space of the formatted reads: the bytes 9 to 13 and 32. No byte above 127 is.
constexpr bool IsWhiteSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/// What a raw byte is to a word read: part of a word as it stands, white space as it stands,
/// or a byte the stream does not hand on as it is (a CR is dropped, a Ctrl-Z ends the stream).
enum ByteKind : unsigned char { kWordByte, kBlank, kSpecial };

constexpr std::array<ByteKind, 256> kByteKinds = [] {
  std::array<ByteKind, 256> kinds{};
  for (int b = 0; b < 256; ++b) {
    kinds[static_cast<std::size_t>(b)] = IsWhiteSpace(b) ? kBlank : kWordByte;
  }
  kinds[TextBuffer::kCarriageReturn] = kSpecial;
  kinds[TextBuffer::kCtrlZ] = kSpecial;
  return kinds;
}();

constexpr bool IsPlainWordByte(unsigned char b) { return kByteKinds[b] == kWordByte; }
constexpr bool IsPlainWhiteSpace(unsigned char b) { return kByteKinds[b] == kBlank; }

/// The first byte in [`from`, `end`) that is not a word byte as it stands.
const unsigned char* FindWordEnd(const unsigned char* from, const unsigned char* end);

/// Where a word whose bytes stop at `stop` ends for the stream: past the CRs after it, which
/// the stream drops, at the white space that ends it; null when another byte or the buffer's
/// `end` comes first.
inline const unsigned char* PastCarriageReturnsToWhiteSpace(const unsigned char* stop,
                                                            const unsigned char* end) {
  while (stop != end && *stop == TextBuffer::kCarriageReturn) ++stop;
  return stop != end && IsPlainWhiteSpace(*stop) ? stop : nullptr;
}

}  // namespace skerrow
