/*
 * Runs the shared record rules over a TextReader and passes their result straight back.
 */
#include "scan/records.h"

#include "scan/record_rules.h"
#include "scan/record_words.h"

namespace skerrow {

bool ReadCallerRecord(TextReader& log, Caller& caller) {
  // Lives for one record only.
  ExactWords words(log);
  return ReadCallerRecordFrom(words, caller);
}

bool ReadUploadRecord(TextReader& log, ScanState& state) {
  return ReadUploadRecordFrom<true>(log, state);
}

}  // namespace skerrow
