#include "scan/record_words.h"

#include <cstring>

namespace skerrow {

// The buffer is searched for the 'l's with memchr, and for a Ctrl-Z only up to each; an 'l'
// starts a word where the byte before it, CRs passed over, is white space. The log stands at
// white space when this begins, as after a word read.
void ExactWords::PassOverToNextWordWithL() {
  bool white_before = true;  // what stood before the buffer's first byte
  for (;;) {
    const std::string_view bytes = log_.Buffered();
    if (bytes.empty()) return;
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // Whether the character before `at` in the stream is white space.
    const auto white_before_at = [&](const char* at) {
      while (at != begin && at[-1] == TextReader::kCarriageReturn) --at;
      return at == begin ? white_before : IsWhiteSpace(static_cast<unsigned char>(at[-1]));
    };
    for (const char* from = begin;;) {
      const auto* const l =
          static_cast<const char*>(std::memchr(from, 'l', static_cast<std::size_t>(end - from)));
      const char* const stop = l != nullptr ? l : end;
      if (const void* const ctrl_z =
              std::memchr(from, TextReader::kCtrlZ, static_cast<std::size_t>(stop - from))) {
        log_.Skip(static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - begin));
        return;  // left for the next read, which ends the log there
      }
      if (l == nullptr) break;
      if (white_before_at(l)) {
        log_.Skip(static_cast<std::size_t>(l - begin));
        return;
      }
      from = l + 1;
    }
    white_before = white_before_at(end);
    log_.Skip(bytes.size());
    if (!log_.Fill()) return;
  }
}

}  // namespace skerrow
