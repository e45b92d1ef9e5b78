#include "scan/record_token_finder.h"

#include "platform/formatted_read.h"

namespace skerrow {
namespace {

constexpr std::size_t kTokenWidth = 9;

// How far the current word has come, in characters (CRs not counted), so that a byte found
// in the buffer can be told to start a token or not. Each byte is looked at once at most.
class WordTracker {
 public:
  explicit WordTracker(const char* start) : known_(start) {}

  // Continues in a fresh buffer at `start`, carrying the count over.
  void Restart(const char* start) { known_ = start; }

  // The characters of the current word before `at`: counted back from `at` to the last white
  // space, or to the last place already known.
  // Before `at` there is no Ctrl-Z (the search stops at the first), so a byte that is neither
  // white space nor part of a word is a CR, which does not count.
  std::size_t CountBefore(const char* at) {
    using formatted_read_internal::kByteKinds;
    std::size_t count = 0;
    for (const char* p = at; p != known_;) {
      const auto kind = kByteKinds[static_cast<unsigned char>(*--p)];
      if (kind == formatted_read_internal::kBlank) {
        known_ = at;
        return known_count_ = count;
      }
      count += kind == formatted_read_internal::kWordByte;
    }
    known_ = at;
    return known_count_ += count;
  }

 private:
  const char* known_;
  std::size_t known_count_ = 0;
};

// True unless the byte after `at`, CRs passed over, is in the buffer and is not 'p'.
bool MayContinueWithP(const char* at, const char* end) {
  for (const char* p = at + 1; p != end; ++p) {
    if (*p != '\r') return *p == 'p';
  }
  return true;
}

// The bytes of one buffer that may start a record, in order.
class RecordStarts {
 public:
  RecordStarts(const char* from, const char* end) : next_block_(from), end_(end) {}

  // The next one, or end.
  const char* Next() {
    while (bits_ == 0) {
      if (next_block_ == end_) return end_;
      if (end_ - next_block_ >= 64) {
        block_ = FindRecordStartBlock(next_block_, end_, bits_);
        next_block_ = bits_ != 0 ? block_ + 64 : block_;
        continue;
      }
      block_ = next_block_;
      for (const char* p = block_; p != end_; ++p) {
        if (IsRecordStartByte(*p)) bits_ |= std::uint64_t{1} << (p - block_);
      }
      next_block_ = end_;
    }
    const char* at = block_ + __builtin_ctzll(bits_);
    bits_ &= bits_ - 1;
    return at;
  }

 private:
  const char* block_ = nullptr;
  const char* next_block_;
  const char* end_;
  std::uint64_t bits_ = 0;
};

}  // namespace

int ReadRecordToken(TextReader& log, char (&LookFor)[10]) {
  // Only white space is ever put back, and it starts no token.
  if (log.has_put_back()) log.Get();

  std::string_view window = log.Buffered();
  WordTracker word(window.data());
  for (;;) {
    const char* end = window.data() + window.size();
    RecordStarts starts(window.data(), end);
    for (const char* at = starts.Next(); at != end; at = starts.Next()) {
      if (*at == TextReader::kCtrlZ) {
        log.EndHere();
        return -1;
      }
      if (*at == 'U' && !MayContinueWithP(at, end)) continue;
      if (word.CountBefore(at) % kTokenWidth != 0) continue;
      log.Skip(static_cast<std::size_t>(at - window.data()));
      return ReadWord(log, LookFor, sizeof LookFor, kTokenWidth);
    }
    word.CountBefore(end);
    log.Skip(window.size());
    if (!log.Fill()) return -1;
    window = log.Buffered();
    word.Restart(window.data());
  }
}

}  // namespace skerrow
