// The token loop over the blocks: the search finds each token that may begin a record, the
// record's rules read it, and the search goes on where the record ended.
#pragma once

#include "scan/caller_record.h"
#include "scan/log_cursor.h"
#include "scan/token_search.h"
#include "scan/upload_record.h"
#include "text/text_buffer.h"
#include "uploads/upload_record.h"

namespace skerrow::scan {

template <ByteVector V>
void ScanLog(TextBuffer& log, UploadSink& uploads, FastPathCounts& counts) {
  LogCursor<V> cursor(log);
  TokenSearch<V> search(cursor, counts);
  CallerRecord<V> caller(cursor, counts);
  UploadRecord<V> upload(cursor, caller, uploads, counts);
  for (int first = search.Next(); first != LogCursor<V>::kEnd;) {
    if (first == grammar::kCallerMark) {
      if (!caller.Read()) return;
    } else if (!search.ReadUploadToken()) {
      first = search.Next();  // a token that begins no record: the search goes on in it
      continue;
    } else if (!upload.Read()) {
      return;
    }
    first = search.NextAfterRecord();  // a token starts where the record ended
  }
}

}  // namespace skerrow::scan
