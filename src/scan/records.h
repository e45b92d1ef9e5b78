// The two kinds of record in a callers log, read after the token that begins them.
#pragma once

#include <cstdint>
#include <cstring>

#include "text/text_reader.h"
#include "uploads/upload_list.h"

namespace skerrow {

/// The texts a caller record sets; they hold for every upload up to the next caller record.
/// Before the first caller record both are empty.
struct Caller {
  UploaderField FullName = "";
  DateField Date = "";
};

/// True when `LookFor`, a token of at most 9 characters, begins a caller record.
inline bool BeginsCallerRecord(const char* LookFor) { return LookFor[0] == '*'; }
/// True when `LookFor` begins an upload record: its first eight characters are "Uploaded".
/// `LookFor` is the token loop's field of 10 bytes: all eight are compared, as a shorter token
/// differs at its NUL whatever follows it.
inline bool BeginsUploadRecord(const char* LookFor) {
  return std::memcmp(LookFor, "Uploaded", 8) == 0;
}

/// Reads a caller record after its '*' token: a discarded word, the name words up to an end
/// word that begins with a lower-case 'l', two discarded words, the date word. The name is its
/// words each followed by one blank, cut at 30 characters; the date is cut at 8. Returns false
/// when the log ended inside the record.
bool ReadCallerRecord(TextReader& log, Caller& caller);

/// Reads an upload record after its "Uploaded" token: the characters up to a lower-case 'b'
/// (a bad upload: nothing happens) or a ':' (a good one: its file name is captured and handed
/// to `uploads` with the caller's name and date and `number`, which then counts on). Returns
/// false when the log ended inside the record; an upload cut off in its file name is handed on
/// with what was captured.
bool ReadUploadRecord(TextReader& log, const Caller& caller, std::uint64_t& number,
                      UploadSink& uploads);

}  // namespace skerrow
