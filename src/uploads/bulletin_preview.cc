#include "uploads/bulletin_preview.h"

#include "text/text_style.h"
#include "uploads/display_encoder.h"

namespace skerrow {
namespace {

constexpr DisplayStyle kColoured{TerminalSpelling, "", "", "\n", "\n", SysopText::kAsShown, true};
constexpr DisplayStyle kTextAlone{NoColour, "", "", "\n", "\n", SysopText::kAsShown, true};

}  // namespace

std::string PreviewBulletin(const Bulletin& bulletin, bool colours) {
  if (!colours) return EncodeDisplay(bulletin, kTextAlone);
  return EncodeDisplay(bulletin, kColoured) + TerminalSpelling(kOwnColours);
}

}  // namespace skerrow
