// The bulletin as every display shows it: lines of pieces, each in its colours, each knowing
// where its text came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/text_style.h"
#include "uploads/bulletin.h"

namespace skerrow {

/// Where a piece's text came from. The log's texts are what callers typed and uploaded, so
/// every format writes them as text only (shown_text.h); the others are the program's own and
/// the sysop's.
enum class PieceSource : std::uint8_t { kProgram, kBbsName, kFileName, kUploader, kDate };

/// True for the texts that came from the callers log.
constexpr bool FromLog(PieceSource source) { return source >= PieceSource::kFileName; }

/// A text in one colour, of code page 437 bytes, which hold no CR.
struct BulletinPiece {
  TextStyle style;
  PieceSource source;
  std::string text;
  bool operator==(const BulletinPiece&) const = default;
};

/// One line, without its line end.
struct BulletinLine {
  std::vector<BulletinPiece> pieces;
  /// The program ends this line as a DOS console does, LF then CR, which the BBS's own format
  /// keeps: its bytes are CR LF CR, and the next line starts with a CR.
  bool console_line_end = false;
};

/// The lines of `bulletin`: the title line with the BBS name, the separator line and an empty
/// line, one row for each row of the bulletin, an empty line and the closing line. The rows'
/// texts are as RowsOf() gives them.
std::vector<BulletinLine> LayOut(const Bulletin& bulletin);

}  // namespace skerrow
