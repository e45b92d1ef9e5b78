/*
 * Hands on a byte source as code page 437, settling on the first read whether it must be decoded.
 * That read gathers enough pending bytes to look for the UTF-8 mark, and the choice then holds for
 * good. Unmarked input drains the pending bytes and then passes reads straight through, while
 * marked input is decoded out of the pending bytes, which also carry a cut sequence over to the
 * next chunk.
 */
#include "text/marked_utf8_source.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "text/cp437.h"

namespace skerrow {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
constexpr char kNotInCp437 = '?';

bool IsContinuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

}  // namespace

bool MarkedUtf8Source::ReadMore() {
  if (ended_ || failed_) return false;
  char chunk[4096];
  const long n = inner_.Read(chunk, sizeof chunk);
  // A failure also counts as the end, so bytes already pending are still handed on before Read()
  // returns -1.
  if (n < 0) failed_ = true;
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  pending_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

long MarkedUtf8Source::Read(char* buffer, std::size_t capacity) {
  if (encoding_ == Encoding::kNotKnownYet) {
    // A read may bring a single byte, so the mark can arrive in pieces.
    while (pending_.size() < kByteOrderMark.size() && ReadMore()) {
    }
    const bool marked = std::string_view(pending_).starts_with(kByteOrderMark);
    if (marked) pending_.erase(0, kByteOrderMark.size());
    encoding_ = marked ? Encoding::kUtf8 : Encoding::kCp437;
  }
  if (encoding_ == Encoding::kCp437) {
    if (pending_.empty()) return failed_ ? -1 : ended_ ? 0 : inner_.Read(buffer, capacity);
    const std::size_t n = std::min(capacity, pending_.size());
    std::memcpy(buffer, pending_.data(), n);
    pending_.erase(0, n);
    return static_cast<long>(n);
  }
  std::size_t written = 0;
  std::size_t at = 0;
  while (written < capacity) {
    if (at == pending_.size()) {
      pending_.clear();
      at = 0;
      // Once something is written, a short count is returned rather than reading on; a count of 0
      // would mean the end.
      if (written > 0 || !ReadMore()) break;
    }
    const auto lead = static_cast<unsigned char>(pending_[at]);
    std::size_t length = Utf8SequenceLength(lead);
    // A sequence cut by the end of a read waits for the rest, unless the file ends there.
    if (length > pending_.size() - at && !ended_) {
      pending_.erase(0, at);
      at = 0;
      ReadMore();
      continue;
    }
    bool whole = length != 0 && length <= pending_.size() - at;
    for (std::size_t i = 1; whole && i < length; ++i) {
      whole = IsContinuation(static_cast<unsigned char>(pending_[at + i]));
    }
    if (!whole) length = 1;
    buffer[written++] =
        whole ? Cp437Of(Utf8CodePoint(std::string_view(pending_).substr(at, length)))
              : kNotInCp437;
    at += length;
  }
  pending_.erase(0, at);
  if (written == 0 && failed_) return -1;
  return static_cast<long>(written);
}

}  // namespace skerrow
