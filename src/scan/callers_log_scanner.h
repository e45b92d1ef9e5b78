// Finding the uploads in a BBS callers log.
#pragma once

#include "text/text_reader.h"
#include "uploads/upload_list.h"

namespace skerrow {

/// Reads the callers log from where it stands to its end and hands every good upload to
/// `uploads`, in log order, with the name and date of the last caller record before it.
///
/// The log is read as 9-character tokens. A token that begins with '*' starts a caller record:
/// a discarded word, the name words up to an end word that begins with a lower-case 'l', two
/// discarded words, the date word. A token that begins with "Uploaded" starts an upload record:
/// the characters up to a lower-case 'b' (a bad upload) or a ':' (a good one), whose file name
/// follows the ':' and its next character. Everything else is passed over.
/// Tokens that cannot begin a record are passed over at the speed of a buffer search.
void ScanCallersLog(TextReader& log, UploadSink& uploads);

/// The same scan reading every token one by one through the formatted reads: slower, and the
/// measure that ScanCallersLog is held to.
void ScanCallersLogTokenByToken(TextReader& log, UploadSink& uploads);

}  // namespace skerrow
