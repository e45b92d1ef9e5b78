// The two kinds of record in a callers log, read after the token that begins them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "scan/caller_name.h"
#include "text/text_reader.h"
#include "uploads/upload_list.h"

namespace skerrow {

/// The texts a caller record sets; they hold for every upload up to the next caller record.
/// Before the first caller record both are empty.
struct Caller {
  CallerName name;
  DateField Date = "";
};

/// What the scan carries from record to record: the last caller, the count of the good
/// uploads so far, and where they go.
struct ScanState {
  explicit ScanState(UploadSink& to) : uploads(to) {}

  Caller caller;
  std::uint64_t number = 0;
  UploadSink& uploads;
};

/// True when `token`, a token of at most 9 characters, begins a caller record.
inline bool BeginsCallerRecord(std::string_view token) { return !token.empty() && token[0] == '*'; }
/// True when `token` begins an upload record: its first eight characters are "Uploaded".
inline bool BeginsUploadRecord(std::string_view token) { return token.starts_with("Uploaded"); }

/// Reads a caller record after its '*' token, by the exact formatted reads: a discarded word,
/// the name words up to an end word that begins with a lower-case 'l', two discarded words, the
/// date word. The name is its words each followed by one blank, cut at 30 characters; the date
/// is cut at 8. Returns false when the log ended inside the record.
bool ReadCallerRecord(TextReader& log, Caller& caller);

/// Reads an upload record after its "Uploaded" token: the characters up to a lower-case 'b'
/// (a bad upload: nothing happens) or a ':' (a good one: its file name is captured and handed
/// on with the caller's name and date and the count of good uploads, which then counts on).
/// Returns false when the log ended inside the record; an upload cut off in its file name is
/// handed on with what was captured.
bool ReadUploadRecord(TextReader& log, ScanState& state);

}  // namespace skerrow
