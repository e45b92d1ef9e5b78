/*
 * Runs the bulletin through ReadDisplayCodes with a PreviewWriter, which appends colour changes,
 * glyphs and line ends to one string in the order it is called.
 */
#include "console/bulletin_preview.h"

#include <cstdint>

#include "console/cp437.h"
#include "console/renderer.h"
#include "uploads/display_codes.h"

namespace skerrow {
namespace {

// Turns the bulletin's pieces into what the terminal shows.
class PreviewWriter {
 public:
  explicit PreviewWriter(bool colours) : colours_(colours) {}
  void Colour(std::uint8_t attribute) {
    if (colours_) shown_ += SelectAttribute(attribute);
  }
  void Text(std::string_view bytes) {
    for (const char c : bytes) {
      if (c == '\n') {
        shown_ += '\n';
      } else if (c != '\r') {
        // The cast keeps bytes of 128 and more from turning negative where char is signed.
        shown_ += GlyphAsUtf8(static_cast<std::uint8_t>(c));
      }
    }
  }
  std::string Finish() && {
    // Otherwise the last colour would run on into whatever the terminal shows next.
    if (colours_) shown_ += SelectAttribute(Screen::kStartAttribute);
    return std::move(shown_);
  }

 private:
  bool colours_;
  std::string shown_;
};

}  // namespace

std::string PreviewBulletin(std::string_view bytes, bool colours) {
  PreviewWriter writer(colours);
  ReadDisplayCodes(bytes, writer);
  return std::move(writer).Finish();
}

}  // namespace skerrow
