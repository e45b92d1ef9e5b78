/*
 * Makes a piece's text fit to show by replacing single bytes with '?', so that its length stays
 * the same. The source decides which bytes: a log text is judged byte by byte with a look at the
 * byte after, the BBS name for control bytes alone and only if the format asks.
 */
#include "uploads/shown_text.h"

#include <string_view>

namespace skerrow {
namespace {

constexpr char kShownInstead = '?';

bool IsControl(unsigned char byte) { return byte < 32 || byte == 127; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// True when the byte at `at` of a caller's `text` could open a code of a terminal or a BBS.
bool OpensACode(std::string_view text, std::size_t at) {
  const char c = text[at];
  // At the end of the text this is NUL, so a last '@' is replaced while a last '|' or '%' stays:
  // "50%|7@" becomes "50%?7?".
  const char next = at + 1 < text.size() ? text[at + 1] : '\0';
  switch (c) {
    case '\n':
      return false;
    case '@':
      return next != ' ';
    case '|':
      return IsDigit(next);
    case '%':
      return IsCapital(next);
    default:
      return IsControl(static_cast<unsigned char>(c));
  }
}

}  // namespace

std::string ShownText(const BulletinPiece& piece, SysopControls sysop) {
  std::string shown = piece.text;
  if (FromLog(piece.source)) {
    for (std::size_t at = 0; at < shown.size(); ++at) {
      if (OpensACode(piece.text, at)) shown[at] = kShownInstead;
    }
  } else if (piece.source == PieceSource::kBbsName &&
             sysop == SysopControls::kShownAsQuestionMarks) {
    for (char& c : shown) {
      if (IsControl(static_cast<unsigned char>(c))) c = kShownInstead;
    }
  }
  return shown;
}

}  // namespace skerrow
