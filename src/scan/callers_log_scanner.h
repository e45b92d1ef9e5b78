// Finding the uploads in a BBS callers log.
#pragma once

#include "scan/fast_path_counts.h"
#include "text/text_buffer.h"
#include "uploads/upload_record.h"

namespace skerrow {

/// Reads the callers log from where it stands to its end and hands every good upload to
/// `uploads`, in log order, with the name and date of the last caller record before it.
///
/// The log is read as 9-character tokens. A token that begins with '*' starts a caller record:
/// a discarded word, the name words up to an end word that begins with a lower-case 'l', two
/// discarded words, the date word. A token that begins with "Uploaded" starts an upload record:
/// the characters up to a lower-case 'b' (a bad upload) or a ':' (a good one), whose file name
/// follows the ':' and its next character. Everything else is passed over. The log is walked
/// once, 64 bytes at a time, with the processor family in use (processor_family.h); `counts`,
/// where given, says which fast paths carried its records.
void ScanCallersLog(TextBuffer& log, UploadSink& uploads, FastPathCounts* counts = nullptr);

}  // namespace skerrow
