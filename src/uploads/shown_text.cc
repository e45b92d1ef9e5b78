#include "uploads/shown_text.h"

#include <string_view>

namespace skerrow {
namespace {

constexpr char kShownInstead = '?';

bool IsControl(unsigned char byte) { return byte < 32 || byte == 127; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsUtf8C1Second(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 && byte <= 0x9F;
}

// True when the byte at `at` of a caller's `text` could be part of a code of a terminal or a
// BBS package (the list in shown_text.h).
bool OpensACode(std::string_view text, std::size_t at) {
  const char c = text[at];
  const char next = at + 1 < text.size() ? text[at + 1] : '\0';
  const char before = at > 0 ? text[at - 1] : '\0';
  switch (c) {
    case '@':
      return next != ' ';
    case '|':
      return true;
    // At the text's end what follows is the row's own text ("on "), which may be a letter:
    // a '%' or '^' there is taken for a code too.
    case '%':
      return next == '\0' || IsLetterOrDigit(next);
    case '^':
      return next == '\0' || IsDigit(next);
    case '\xc2':
      return IsUtf8C1Second(next);
    default:
      return IsControl(static_cast<unsigned char>(c)) || (before == '\xc2' && IsUtf8C1Second(c));
  }
}

}  // namespace

std::string ShownText(const BulletinPiece& piece, SysopText sysop) {
  std::string shown = piece.text;
  if (FromLog(piece.source)) {
    for (std::size_t at = 0; at < shown.size(); ++at) {
      if (OpensACode(piece.text, at)) shown[at] = kShownInstead;
    }
  } else if (piece.source == PieceSource::kBbsName && sysop == SysopText::kAsShown) {
    for (char& c : shown) {
      if (IsControl(static_cast<unsigned char>(c))) c = kShownInstead;
    }
  }
  return shown;
}

}  // namespace skerrow
