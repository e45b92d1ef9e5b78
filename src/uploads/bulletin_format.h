// The bulletin in the formats the BBS world stores display files in.
#pragma once

#include <string>
#include <vector>

#include "uploads/bulletin.h"
#include "uploads/bulletin_layout.h"

namespace skerrow {

/// How the bulletin file is written.
enum class BulletinFormat {
  kCodes,    ///< with PCBoard's "@X" colour codes and "@MOREOFF@" as plain text (the default)
  kPcboard,  ///< as kCodes, with "@POFF@", which PCBoard documents and IcyBoard reads
  kAnsi,     ///< an ANSI display file (.ANS): each colour as an SGR escape sequence
  kPlain,    ///< a plain display file (.ASC): the text alone
  kPipe,     ///< with the pipe colour codes of Mystic, WWIV, Renegade and Synchronet boards
  kJson,     ///< the uploads as UTF-8 JSON, for web pages and other programs
};

/// The bytes of `bulletin` in `format`.
///
/// kCodes is the BBS's own format: "@MOREOFF@", an "@X" and two hexadecimal digits (background,
/// then foreground) wherever the colour changes, code page 437 text, and line ends of CR LF, or
/// CR LF CR where a line ends as a DOS console ends it. kAnsi sets each colour in full, as ANSI.SYS
/// takes it (`ESC [ 0 ; ... m`: a bright foreground as bold, a background of 8 or more as blink)
/// and puts `ESC [ 0 m` before the last line end; kPipe sets the background as |16 to |23 and then
/// the foreground as |00 to |15 and puts |16|07 before the last line end; kPlain writes the text
/// alone. These three end every line with CR LF and hold no other CR, nor any control byte.
/// kPcboard is kCodes with "@POFF@" in place of "@MOREOFF@", every other byte the same.
///
/// Every text is written as ShownText() gives it. The codes formats keep the BBS name as the
/// sysop wrote it; the others show its "@X" codes as the colours they set (kPlain as the text
/// alone). kJson is as BulletinAsJson() writes it.
std::string WriteBulletin(const Bulletin& bulletin, BulletinFormat format);

/// The bytes of laid-out `lines` in a display `format` (any but kJson), as WriteBulletin()
/// writes a bulletin's.
std::string WriteLines(const std::vector<BulletinLine>& lines, BulletinFormat format);

}  // namespace skerrow
