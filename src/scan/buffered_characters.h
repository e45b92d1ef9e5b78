// The characters of a record straight from the buffer, as a TextReader would hand them on.
#pragma once

#include "text/text_reader.h"

namespace skerrow {

/// Get() and GetUntil() as TextReader has them, over the raw bytes [`at`, `end`) of its
/// buffer: CRs are dropped, and kEnd comes at `end` and at a Ctrl-Z, where the exact reads must
/// take over. Nothing is read from the log: position() says how far these reads came.
class BufferedCharacters {
 public:
  BufferedCharacters(const char* at, const char* end) : at_(at), end_(end) {}

  int Get() {
    return GetUntil([](int) { return true; });
  }

  template <class Stop>
  int GetUntil(Stop stop) {
    for (const char* p = at_; p != end_;) {
      const auto c = static_cast<unsigned char>(*p++);
      if (c == TextReader::kCarriageReturn) continue;
      if (c == TextReader::kCtrlZ) return TextReader::kEnd;
      if (stop(c)) {
        at_ = p;
        return c;
      }
    }
    return TextReader::kEnd;
  }

  const char* position() const { return at_; }

 private:
  const char* at_;
  const char* end_;
};

}  // namespace skerrow
