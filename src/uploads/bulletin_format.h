// The bulletin in the formats the BBS world stores display files in.
#pragma once

#include <string>
#include <string_view>

namespace skerrow {

/// How the bulletin file is written.
enum class BulletinFormat {
  kCodes,  ///< with the BBS's "@X" colour and paging codes as plain text (the BBS interprets them)
  kAnsi,   ///< as an ANSI display file (.ANS): the colour codes as SGR escape sequences
  kPlain,  ///< as a plain display file (.ASC): the text alone
};

/// The bulletin `codes` (as WriteBulletin makes it) in `format`, code page 437 bytes with its
/// line ends as they are. In kAnsi each colour code is one SGR sequence that sets the whole
/// attribute, as ANSI.SYS takes it (`ESC [ 0 ; ... m`: a bright foreground as bold, a bright
/// background as blink), "@MOREOFF@" is left out and `ESC [ 0 m` stands before the last line
/// end; in kPlain every colour code and "@MOREOFF@" is left out. In both, every byte that a
/// terminal takes as a control (0 to 31 but CR and LF, and 127: ESC among them), which can only
/// have come from the log or the configuration, is written as '?', so that no name injects an
/// escape sequence into a caller's terminal.
std::string FormatBulletin(std::string_view codes, BulletinFormat format);

}  // namespace skerrow
