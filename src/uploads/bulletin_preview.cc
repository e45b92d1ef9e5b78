/*
 * Walks the lines piece by piece and turns the shown bytes into UTF-8 glyphs, with a colour
 * sequence only where the attribute changes.
 */
#include "uploads/bulletin_preview.h"

#include "console/renderer.h"
#include "text/cp437.h"
#include "uploads/shown_text.h"

namespace skerrow {

std::string PreviewBulletin(const Bulletin& bulletin, bool colours) {
  std::string shown;
  // No attribute equals -1, so the first piece selects its colour.
  int current = -1;
  for (const BulletinLine& line : bulletin.lines) {
    for (const BulletinPiece& piece : line.pieces) {
      if (colours && piece.attribute != current) {
        shown += SelectAttribute(piece.attribute);
        current = piece.attribute;
      }
      for (const char c : ShownText(piece, SysopControls::kShownAsQuestionMarks)) {
        // A LF must stay a line break here; its glyph would keep the row whole.
        shown += c == '\n' ? std::string_view("\n") : GlyphAsUtf8(static_cast<std::uint8_t>(c));
      }
    }
    shown += '\n';
  }
  if (colours) shown += SelectAttribute(Screen::kStartAttribute);
  return shown;
}

}  // namespace skerrow
