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
  std::size_t CountBefore(const char* at) {
    std::size_t count = 0;
    const char* p = at;
    while (p != known_) {
      const unsigned char c = static_cast<unsigned char>(*--p);
      if (IsWhiteSpace(c) && c != TextReader::kCarriageReturn) {
        known_ = at;
        return known_count_ = count;
      }
      if (c != TextReader::kCarriageReturn) ++count;
    }
    known_ = at;
    return known_count_ += count;
  }

 private:
  const char* known_;
  std::size_t known_count_ = 0;
};

// True unless the byte after `at`, CRs passed over, is known and is not 'p'.
bool MayContinueWithP(const char* at, const char* end) {
  for (const char* p = at + 1; p != end; ++p) {
    if (*p != '\r') return *p == 'p';
  }
  return true;
}

}  // namespace

int ReadRecordToken(TextReader& log, char (&LookFor)[10]) {
  // Only white space is ever put back, and it starts no token.
  if (log.has_put_back()) log.Get();

  std::string_view window = log.Buffered();
  WordTracker word(window.data());
  const char* from = window.data();
  for (;;) {
    const char* end = window.data() + window.size();
    const char* hit = FindRecordStart(from, end);
    if (hit == end) {
      word.CountBefore(end);
      log.Skip(window.size());
      if (!log.Fill()) return -1;
      window = log.Buffered();
      word.Restart(window.data());
      from = window.data();
      continue;
    }
    from = hit + 1;
    if (*hit == TextReader::kCtrlZ) {
      log.EndHere();
      return -1;
    }
    if (*hit == 'U' && !MayContinueWithP(hit, end)) continue;
    if (word.CountBefore(hit) % kTokenWidth != 0) continue;
    log.Skip(static_cast<std::size_t>(hit - window.data()));
    return ReadWord(log, LookFor, sizeof LookFor, kTokenWidth);
  }
}

}  // namespace skerrow
