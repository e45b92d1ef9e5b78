#include "uploads/display_encoder.h"

#include <vector>

#include "text/cp437.h"
#include "uploads/sysop_colours.h"

namespace skerrow {
namespace {

// Collects the bytes of one display, setting a colour only where it changes.
class DisplayWriter {
 public:
  explicit DisplayWriter(const DisplayStyle& style) : style_(style) {}

  void Write(const BulletinPiece& piece) {
    if (piece.source == PieceSource::kBbsName && style_.sysop == SysopText::kAsShown) {
      for (const BulletinPiece& coloured : ColouredBySysopCodes(piece)) WriteText(coloured);
    } else {
      WriteText(piece);
      // The BBS name written as it is sets its own colours: the next piece's colour is written
      // only where it differs from the one the name leaves on.
      if (piece.source == PieceSource::kBbsName) {
        current_ = ColourAfterSysopCodes(piece.text, piece.style).attribute;
      }
    }
  }
  void Add(std::string_view bytes) { bytes_ += bytes; }
  std::string Finish() && { return std::move(bytes_); }

 private:
  void SetColour(TextStyle style) {
    if (style.attribute == current_) return;
    bytes_ += style_.colour(style);
    current_ = style.attribute;
  }
  void WriteText(const BulletinPiece& piece) {
    SetColour(piece.style);
    const std::string shown = ShownText(piece, style_.sysop);
    if (!style_.glyphs_in_utf8) {
      bytes_ += shown;
      return;
    }
    for (const char c : shown) bytes_ += GlyphAsUtf8(static_cast<std::uint8_t>(c));
  }

  const DisplayStyle& style_;
  std::string bytes_;
  int current_ = -1;
};

}  // namespace

std::string EncodeDisplay(const std::vector<BulletinLine>& lines, const DisplayStyle& style) {
  DisplayWriter out(style);
  out.Add(style.start);
  for (const BulletinLine& line : lines) {
    for (const BulletinPiece& piece : line.pieces) out.Write(piece);
    if (&line == &lines.back()) out.Add(style.before_last_line_end);
    out.Add(line.console_line_end ? style.console_line_end : style.line_end);
  }
  return std::move(out).Finish();
}

}  // namespace skerrow
