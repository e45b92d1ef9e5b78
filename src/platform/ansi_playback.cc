/*
 * Walks the bytes once, front to back, and turns each bell, escape sequence or character into at
 * most one console call. Parameters() splits a sequence's numbers, and for colours Attribute()
 * folds them into one DOS attribute. No colour is remembered between sequences, so each one has to
 * name everything that differs from light grey on black.
 */
#include "platform/ansi_playback.h"

#include <vector>

namespace skerrow {
namespace {

// The DOS colour for each of ANSI's eight.
constexpr std::uint8_t kDosColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::vector<int> Parameters(std::string_view text) {
  // Starts with one 0, so an empty text still yields a value and callers may read values[0].
  std::vector<int> values(1, 0);
  for (const char c : text) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      values.back() = values.back() * 10 + (c - '0');
    }
  }
  return values;
}

std::uint8_t Attribute(const std::vector<int>& values) {
  int foreground = 7;
  int background = 0;
  for (const int v : values) {
    if (v == 0 || v == 39) foreground = 7;
    if (v == 0 || v == 49) background = 0;
    if (v >= 30 && v <= 37) foreground = kDosColour[v - 30];
    if (v >= 90 && v <= 97) foreground = 8 + kDosColour[v - 90];
    if (v >= 40 && v <= 47) background = kDosColour[v - 40];
  }
  // 94 and 41 give foreground 8 + 1 on background 4, so 0x49.
  return static_cast<std::uint8_t>(background << 4 | foreground);
}

// Decodes the UTF-8 sequence at `at`; moves `at` past it.
char32_t NextCodePoint(std::string_view bytes, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(bytes[at++]);
  // A lead byte of 0xe2 means two more bytes, and the mask 0x3f >> 2 keeps its low four bits.
  unsigned more = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
  char32_t code = more == 0 ? lead : lead & (0x3fu >> more);
  for (; more > 0 && at < bytes.size(); --more) {
    code = code << 6 | (static_cast<unsigned char>(bytes[at++]) & 0x3fu);
  }
  return code;
}

}  // namespace

void PlayAnsi(std::string_view bytes, ConsoleCalls& console) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] == '\a') {
      console.Bell();
      ++at;
      continue;
    }
    if (bytes[at] != '\x1b' || at + 1 >= bytes.size() || bytes[at + 1] != '[') {
      console.Put(NextCodePoint(bytes, at));
      continue;
    }
    std::size_t end = at + 2;
    while (end < bytes.size() && (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9'))) {
      ++end;
    }
    // A sequence cut off by the end of the bytes is dropped.
    if (end == bytes.size()) return;
    const std::vector<int> values = Parameters(bytes.substr(at + 2, end - at - 2));
    switch (bytes[end]) {
      case 'H':
        // The sequence has the row first, MoveTo() the column: "5;10" becomes MoveTo(10, 5), and
        // no numbers at all mean 1, 1.
        console.MoveTo(values.size() > 1 ? values[1] : 1, values[0] == 0 ? 1 : values[0]);
        break;
      case 'J':
        console.Clear();
        break;
      case 'm':
        console.SetAttribute(Attribute(values));
        break;
      default:
        break;
    }
    at = end + 1;
  }
}

}  // namespace skerrow
