// What a bulletin shows of each piece's text: a caller's text is only ever text.
#pragma once

#include <string>

#include "uploads/bulletin.h"

namespace skerrow {

/// Whether a format keeps the control bytes of the sysop's own text, the BBS name.
enum class SysopControls { kKept, kShownAsQuestionMarks };

/// The code page 437 bytes a bulletin shows for `piece`.
///
/// A text from the callers log came from callers, and the bulletin goes to every caller, so each
/// of its bytes that a terminal or a BBS package could take for a code is written as '?': a
/// control byte (1 to 31 but LF, and 127: ESC, BEL, SO, Synchronet's Ctrl-A, WWIV's Ctrl-C); a
/// '@' that no blank follows in the same text (PCBoard's "@X" colours and "@...@" macros, which
/// Synchronet expands in every display file); a '|' before a digit (the pipe colours of Mystic,
/// WWIV and Renegade); a '%' before a capital letter (ENiGMA's codes). A LF the file name's
/// capture stored stays: the row breaks there. Every other byte, the letters and lines of code
/// page 437 among them, stays as it is.
///
/// The BBS name is the sysop's: kept as written, or with its control bytes as '?' where the
/// format must hold no control byte but its line ends. The program's own text stays.
std::string ShownText(const BulletinPiece& piece, SysopControls sysop);

}  // namespace skerrow
