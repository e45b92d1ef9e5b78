// The bulletin (display) file that the BBS shows its callers, as the run builds it once: lines
// of pieces, each with its colour and where its text came from. The formats write it out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "uploads/upload_list.h"

namespace skerrow {

/// Where a piece's text came from. The log's texts are what callers typed and uploaded, so
/// every format writes them as text only (shown_text.h); the others are the program's own and
/// the sysop's.
enum class PieceSource : std::uint8_t { kProgram, kBbsName, kFileName, kUploader, kDate };

/// True for the texts that came from the callers log.
constexpr bool FromLog(PieceSource source) { return source >= PieceSource::kFileName; }

/// A text in one colour: a DOS text attribute (bits 0-3 foreground, 4-6 background, 128 a
/// background of 8 or more, which blinks) and code page 437 bytes, which hold no CR.
struct BulletinPiece {
  std::uint8_t attribute;
  PieceSource source;
  std::string text;
  /// For a text from the log, the text as the log holds it, before the row cut or padded it,
  /// in `code`: what JSON carries.
  std::string logged = {};
  TextCode code = TextCode::kCp437;
  bool operator==(const BulletinPiece&) const = default;
};

/// One line of the bulletin, without its line end.
struct BulletinLine {
  std::vector<BulletinPiece> pieces;
  /// The line holds one upload of the list (not a placeholder row).
  bool holds_upload = false;
  /// The BBS's own format ends this line as a DOS console does, LF then CR, so that its bytes
  /// are CR LF CR: the next line starts with a CR.
  bool console_line_end = false;
};

/// The whole bulletin: the title line with the BBS name, the separator line and an empty line,
/// one row for each place of the list from 14 down to 0, an empty line and the closing line.
struct Bulletin {
  std::vector<BulletinLine> lines;
};

/// The bulletin of `list` (after Organize) for the BBS `BBSname`.
Bulletin BuildBulletin(const char* BBSname, const UploadList& list);

}  // namespace skerrow
