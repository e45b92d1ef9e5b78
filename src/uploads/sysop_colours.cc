/*
 * Splits a text at its "@X" colour codes with one walker that the three public functions share.
 * WalkCodes() steps from '@' to '@', asks CodeAt() whether a code stands there, and hands the
 * stretch before each code to a callback with the colour then on. The functions differ in what
 * they keep: coloured pieces, the final colour, or the bare text.
 */
#include "uploads/sysop_colours.h"

#include <optional>
#include <string>

namespace skerrow {
namespace {

constexpr std::uint8_t kSave = 0x00;
constexpr std::uint8_t kRestore = 0xFF;

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

// The value of the "@X" code at `at` of `text`, if one stands there.
std::optional<std::uint8_t> CodeAt(std::string_view text, std::size_t at) {
  if (text.substr(at, 2) != "@X" || at + 4 > text.size()) return std::nullopt;
  const std::optional<int> background = HexDigit(text[at + 2]);
  const std::optional<int> foreground = HexDigit(text[at + 3]);
  if (!background || !foreground) return std::nullopt;
  // "@X1F" gives 1 << 4 | 15 = 31: background in the high four bits, foreground in the low.
  return static_cast<std::uint8_t>(*background << 4 | *foreground);
}

// Walks `text`, calling `stretch(attribute, text)` for each run of text between codes; returns
// the colour on at the end.
template <typename Stretch>
std::uint8_t WalkCodes(std::string_view text, std::uint8_t attribute, Stretch stretch) {
  // Starting from the incoming colour makes an "@XFF" with no "@X00" before it return to that
  // colour.
  std::uint8_t saved = attribute;
  std::size_t start = 0;
  for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at)) {
    const std::optional<std::uint8_t> code = CodeAt(text, at);
    // `start` stays put, so a lone '@' remains in the current stretch. Moving one byte rather than
    // four lets "@@X1F" still find its code at the second '@'.
    if (!code) {
      ++at;
      continue;
    }
    stretch(attribute, text.substr(start, at - start));
    if (*code == kSave) {
      saved = attribute;
    } else if (*code == kRestore) {
      attribute = saved;
    } else {
      attribute = *code;
    }
    at += 4;
    start = at;
  }
  stretch(attribute, text.substr(start));
  return attribute;
}

}  // namespace

std::vector<BulletinPiece> ColouredBySysopCodes(const BulletinPiece& name) {
  std::vector<BulletinPiece> pieces;
  WalkCodes(name.text, name.style.attribute, [&](std::uint8_t attribute, std::string_view text) {
    // Codes side by side or at either end of the name yield empty stretches.
    if (!text.empty()) pieces.push_back({TextStyle{attribute}, name.source, std::string(text)});
  });
  return pieces;
}

TextStyle ColourAfterSysopCodes(std::string_view text, TextStyle style) {
  return TextStyle{WalkCodes(text, style.attribute, [](std::uint8_t, std::string_view) {})};
}

std::string WithoutSysopCodes(std::string_view name) {
  std::string text;
  WalkCodes(name, kOwnColours.attribute,
            [&](std::uint8_t, std::string_view stretch) { text += stretch; });
  return text;
}

}  // namespace skerrow
