/*
 * Goes through the log one buffer fill at a time, letting the search take the records it can read
 * in place, and copies out just the token at which the search stopped.
 */
#include "scan/record_token_finder.h"

#include "scan/record_token_search.h"
#include "text/formatted_read.h"

namespace skerrow {

int RecordTokenFinder::ReadRecordToken(TextReader& log, char (&LookFor)[kTokenWidth + 1],
                                       ScanState& state) {
  std::string_view window = log.Buffered();
  // A token starts where the log stands, whatever stands before it.
  WordProgress word{window.data(), 0};
  for (;;) {
    const char* const end = window.data() + window.size();
    // What the search keeps holds for one fill, so it starts afresh when the count has moved.
    if (searched_fill_ != log.fills()) {
      search_.Start(window.data(), end);
      searched_fill_ = log.fills();
    }
    const char* const at = search_.Scan(window.data(), word, state);
    if (at != end) {
      if (*at == TextReader::kCtrlZ) {
        log.EndHere();
        return -1;
      }
      log.Skip(static_cast<std::size_t>(at - window.data()));
      return ReadWord(log, LookFor, sizeof LookFor, kTokenWidth);
    }
    record_token_search::CountBack(word, end);
    log.Skip(window.size());
    if (!log.Fill()) return -1;
    window = log.Buffered();
    // The word may run on across the fill: its count stays, while the pointer moves to the new
    // bytes.
    word.counted_to = window.data();
  }
}

}  // namespace skerrow
