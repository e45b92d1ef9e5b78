// The bulletin as a caller's ANSI terminal shows it, for a sysop to look at before callers do.
#pragma once

#include <string>
#include <vector>

#include "uploads/bulletin.h"
#include "uploads/bulletin_layout.h"

namespace skerrow {

/// What a caller's terminal shows of `bulletin`: every text as the display formats show it
/// (ShownText(), the BBS name's "@X" codes as their colours), each byte its code page 437 glyph
/// in UTF-8, and a LF at each line end. With `colours` the colours are set as on the progress
/// screen (a background of 8 or more blinks) and the terminal's own are set again at the end;
/// without, it is the text alone.
std::string PreviewBulletin(const Bulletin& bulletin, bool colours);

/// The same for laid-out `lines`.
std::string PreviewLines(const std::vector<BulletinLine>& lines, bool colours);

}  // namespace skerrow
