// Writes the bulletin's lines as a display shows them: colours, texts and line ends, in the
// manner of one format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_style.h"
#include "uploads/bulletin_layout.h"
#include "uploads/shown_text.h"

namespace skerrow {

/// What sets one display format apart from another.
struct DisplayStyle {
  /// The bytes that set a colour; nothing where the format has no colours.
  std::string (*colour)(TextStyle style);
  /// The bytes before everything else, and before the last line's end.
  std::string_view start;
  std::string_view before_last_line_end;
  /// A line's end, and the end of a line that the model ends as a DOS console does.
  std::string_view line_end;
  std::string_view console_line_end;
  SysopText sysop;
  /// Each byte as its code page 437 glyph in UTF-8, not as the byte itself.
  bool glyphs_in_utf8;
};

/// The colour of a style without colours: nothing.
inline std::string NoColour(TextStyle) { return {}; }

/// The bytes of `lines` in `style`. Each text is written as ShownText() gives it, and the BBS
/// name's "@X" codes, where the style shows the name rather than keeping it as written, as the
/// colours they set.
std::string EncodeDisplay(const std::vector<BulletinLine>& lines, const DisplayStyle& style);

}  // namespace skerrow
