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
void RunTokenLoop(TextReader& log, UploadSink& uploads, ReadToken read_token) {
  Caller caller;
  std::uint64_t number = 0;
  char LookFor[kTokenWidth + 1] = {};
  while (read_token(log, LookFor) == 1) {
    if (BeginsCallerRecord(LookFor)) {
      if (!ReadCallerRecord(log, caller)) return;
    } else if (BeginsUploadRecord(LookFor)) {
      if (!ReadUploadRecord(log, caller, number, uploads)) return;
    }
  }
}

}  // namespace

void ScanCallersLog(TextReader& log, UploadSink& uploads) {
  RecordTokenFinder finder;
  RunTokenLoop(log, uploads, [&finder](TextReader& in, char(&LookFor)[kTokenWidth + 1]) {
    return finder.ReadRecordToken(in, LookFor);
  });
}

void ScanCallersLogTokenByToken(TextReader& log, UploadSink& uploads) {
  RunTokenLoop(log, uploads, [](TextReader& in, char(&LookFor)[kTokenWidth + 1]) {
    return ReadWord(in, LookFor, sizeof LookFor, kTokenWidth);
  });
}

}  // namespace skerrow
