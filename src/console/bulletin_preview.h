// The bulletin as a caller's ANSI terminal shows it, for a sysop to look at before callers do.
#pragma once

#include <string>
#include <string_view>

namespace skerrow {

/// What a caller's terminal shows of the bulletin `bytes`: "@X" and two hexadecimal digits
/// (background, then foreground; a background of 8 or more blinks) set the colours, as on the
/// progress screen, and "@MOREOFF@" is left out; every other byte but CR and LF is its code
/// page 437 glyph in UTF-8, CRs are dropped and each LF ends a line. With `colours` the text
/// carries the colours and ends with them reset; without, it is the plain text alone.
std::string PreviewBulletin(std::string_view bytes, bool colours);

}  // namespace skerrow
