#include "uploads/bulletin_preview.h"

#include "console/renderer.h"
#include "uploads/display_encoder.h"

namespace skerrow {
namespace {

constexpr DisplayStyle kColoured{SelectAttribute, "", "", "\n", "\n", SysopText::kAsShown, true};
constexpr DisplayStyle kTextAlone{NoColour, "", "", "\n", "\n", SysopText::kAsShown, true};

}  // namespace

std::string PreviewBulletin(const Bulletin& bulletin, bool colours) {
  if (!colours) return EncodeDisplay(bulletin, kTextAlone);
  return EncodeDisplay(bulletin, kColoured) + SelectAttribute(Screen::kStartAttribute);
}

}  // namespace skerrow
