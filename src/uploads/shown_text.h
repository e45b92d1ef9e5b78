// What a bulletin shows of each piece's text: a caller's text is only ever text.
#pragma once

#include <string>

#include "uploads/bulletin_layout.h"

namespace skerrow {

/// How a format writes the sysop's own text, the BBS name: as written, codes and control bytes
/// included (the BBS's own format), or as a caller is shown it, with its control bytes as '?'.
enum class SysopText { kAsWritten, kAsShown };

/// The code page 437 bytes a bulletin shows for `piece`.
///
/// A text from the callers log came from callers, and the bulletin goes to every caller, so each
/// of its bytes that a terminal or any BBS package could take for a code is written as '?':
/// - a control byte, 1 to 31 and 127 (ESC, BEL, Synchronet's Ctrl-A, WWIV's heart codes), LF
///   included, so that a row never breaks and no caller's byte starts a line (where IcyBoard
///   runs a '!', '$' or '%' and RIPscrip reads "!|");
/// - a '@' that no blank follows in the same text (PCBoard's "@X" colours and "@...@" macros,
///   which Synchronet expands in every display file);
/// - every '|' (Mystic's "|CL" and "|DF", WWIV's "|#", "|@", "|[" and "|{...}", the pipe colours);
/// - a '%' before an ASCII letter or digit, in either case (Renegade's "%CL", ENiGMA's codes),
///   or at the text's end, where the row's own text follows it ("%" and "on " make "%on");
/// - a '^' before a digit (Renegade's colours), or at the text's end;
/// - the bytes C2 80 to C2 9F, both of them: UTF-8's C1 controls (CSI, OSC), which a terminal
///   that reads UTF-8 acts on when a BBS passes the bytes on as they are.
/// Every other byte, the letters and lines of code page 437 among them, stays as it is.
///
/// The BBS name is the sysop's: kept as written, or with its control bytes as '?'. The
/// program's own text stays.
std::string ShownText(const BulletinPiece& piece, SysopText sysop);

}  // namespace skerrow
