#include "scan/callers_log_scanner.h"

#include <cstdint>

#include "scan/record_token_finder.h"
#include "scan/records.h"
#include "text/formatted_read.h"

namespace skerrow {
namespace {

// The token loop: every token is tested, and a record's token has its record read.
// `read_token` reads the next token into LookFor and returns 1, or -1 at the end.
template <typename ReadToken>
void RunTokenLoop(TextReader& log, ScanState& state, ReadToken read_token) {
  char LookFor[kTokenWidth + 1] = {};
  while (read_token(log, LookFor) == 1) {
    if (BeginsCallerRecord(LookFor)) {
      if (!ReadCallerRecord(log, state.caller)) return;
    } else if (BeginsUploadRecord(LookFor)) {
      if (!ReadUploadRecord(log, state)) return;
    }
  }
}

}  // namespace

void ScanCallersLog(TextReader& log, UploadSink& uploads) {
  ScanState state(uploads);
  RecordTokenFinder finder;
  RunTokenLoop(log, state, [&](TextReader& in, char(&LookFor)[kTokenWidth + 1]) {
    return finder.ReadRecordToken(in, LookFor, state);
  });
}

void ScanCallersLogTokenByToken(TextReader& log, UploadSink& uploads) {
  ScanState state(uploads);
  RunTokenLoop(log, state, [](TextReader& in, char(&LookFor)[kTokenWidth + 1]) {
    return ReadWord(in, LookFor, sizeof LookFor, kTokenWidth);
  });
}

}  // namespace skerrow
