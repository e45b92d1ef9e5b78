/*
 * Previews the bulletin through the encoder the file formats use, with glyphs in UTF-8 and every
 * line end a plain LF.
 */
#include "uploads/bulletin_preview.h"

#include "text/text_style.h"
#include "uploads/display_encoder.h"

namespace skerrow {
namespace {

constexpr DisplayStyle kColoured{TerminalSpelling, "", "", "\n", "\n", SysopText::kAsShown, true};
constexpr DisplayStyle kTextAlone{NoColour, "", "", "\n", "\n", SysopText::kAsShown, true};

}  // namespace

std::string PreviewLines(const std::vector<BulletinLine>& lines, bool colours) {
  if (!colours) return EncodeDisplay(lines, kTextAlone);
  // The encoder leaves the last piece's colour on, so this resets it.
  return EncodeDisplay(lines, kColoured) + TerminalSpelling(kOwnColours);
}

std::string PreviewBulletin(const Bulletin& bulletin, bool colours) {
  return PreviewLines(LayOut(bulletin), colours);
}

}  // namespace skerrow
