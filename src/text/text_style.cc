/*
 * Spells one DOS attribute as the bytes that set it on each display. Each spelling depends on its
 * argument alone, so a caller can skip one whose attribute is already on.
 */
#include "text/text_style.h"

namespace skerrow {
namespace {

// ANSI's number (30 + n for a foreground, 40 + n for a background) of each of the eight DOS
// colours: 1 is blue, 4 red, 6 brown.
constexpr int kAnsiColourOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The mask drops the bright bit to stay inside the table: 14 becomes 6, which gives 3.
int AnsiForeground(TextStyle style) { return kAnsiColourOfDos[style.foreground() & 7]; }
int AnsiBackground(TextStyle style) { return kAnsiColourOfDos[style.background()]; }

}  // namespace

std::string CodesSpelling(TextStyle style) {
  constexpr char kHex[] = "0123456789ABCDEF";
  // Blink returns as the digit's top bit: 0x9E gives "@X9E".
  const int background = style.background() | (style.blinks() ? 8 : 0);
  return {'@', 'X', kHex[background], kHex[style.foreground()]};
}

std::string AnsiSysSpelling(TextStyle style) {
  // The leading 0 clears bold and blink, which are only ever added below.
  std::string sgr = "\x1b[0";
  if (style.bright()) sgr += ";1";
  if (style.blinks()) sgr += ";5";
  sgr += ";" + std::to_string(30 + AnsiForeground(style));
  sgr += ";" + std::to_string(40 + AnsiBackground(style));
  return sgr + "m";
}

std::string PipeSpelling(TextStyle style) {
  const auto code = [](int number) {
    return std::string{'|', static_cast<char>('0' + number / 10),
                       static_cast<char>('0' + number % 10)};
  };
  // 0x1E gives "|17|14".
  return code(16 + style.background()) + code(style.foreground());
}

std::string TerminalSpelling(TextStyle style) {
  std::string sgr = "\x1b[0";
  // The 0 has already restored the terminal's own colours, so 0x07 gives just ESC [ 0 m.
  if (style.foreground() != kOwnColours.foreground()) {
    sgr += ";" + std::to_string((style.bright() ? 90 : 30) + AnsiForeground(style));
  }
  if (style.background() != 0) sgr += ";" + std::to_string(40 + AnsiBackground(style));
  if (style.blinks()) sgr += ";5";
  return sgr + "m";
}

}  // namespace skerrow
