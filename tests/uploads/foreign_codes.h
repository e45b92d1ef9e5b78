// Finds, in a display bulletin, a code that none of the writer's own explains.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace skerrow::testing {

/// The first place in `bytes`, a bulletin in the display format `format` ("codes", "pcboard",
/// "ansi", "pipe" or "plain") whose BBS name holds no code, where a byte could act as a code of
/// a terminal or a BBS package and no code of the writer's own explains it, or where a line
/// starts with a byte that none of the writer's lines starts with: its offset and what stands
/// there, or empty where there is none.
inline std::string FirstForeignCode(std::string_view format, std::string_view bytes) {
  const bool codes = format == "codes" || format == "pcboard";
  const auto at_byte = [&](std::size_t at) -> unsigned char {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
  };
  const auto foreign = [&](std::size_t at, std::string_view why) {
    return std::string(why) + " at " + std::to_string(at) + ": '" +
           std::string(bytes.substr(at, 12)) + "'";
  };
  std::size_t at = 0;
  if (format == "codes" && bytes.starts_with("@MOREOFF@")) at = 9;
  if (format == "pcboard" && bytes.starts_with("@POFF@")) at = 6;
  for (; at < bytes.size(); ++at) {
    const unsigned char byte = at_byte(at);
    const unsigned char next = at_byte(at + 1);
    if (byte == '\n') {
      if (at == 0 || bytes[at - 1] != '\r') return foreign(at, "a LF without its CR");
      // The writer's lines start with a blank, a rule, its closing character, a colour of its
      // own or a line end: never with a byte of a caller's.
      if (at + 1 < bytes.size() &&
          std::string_view(" -\xf0\r@\x1b|").find(static_cast<char>(next)) ==
              std::string_view::npos) {
        return foreign(at + 1, "a line that starts with a caller's byte");
      }
    } else if (byte == '\r') {
      const bool console_end = codes && at > 0 && bytes[at - 1] == '\n';
      if (next != '\n' && !console_end) return foreign(at, "a CR that ends no line");
    } else if (byte == 27) {
      const std::size_t end = bytes.find_first_not_of("0123456789;", at + 3);
      if (format != "ansi" || bytes.substr(at, 3) != "\x1b[0" || at_byte(end) != 'm') {
        return foreign(at, "an escape sequence");
      }
      at = end;
    } else if (byte < 32 || byte == 127) {
      return foreign(at, "a control byte");
    } else if (byte == '@' && next != ' ') {
      if (!codes || next != 'X' || !std::isxdigit(at_byte(at + 2)) ||
          !std::isxdigit(at_byte(at + 3))) {
        return foreign(at, "a '@' code");
      }
      at += 3;
    } else if (byte == '|') {
      const auto number = [&](std::size_t from) {
        return std::isdigit(at_byte(from)) && std::isdigit(at_byte(from + 1))
                   ? (at_byte(from) - '0') * 10 + (at_byte(from + 1) - '0')
                   : -1;
      };
      const int background = number(at + 1);
      const int foreground = number(at + 4);
      if (format != "pipe" || at_byte(at + 3) != '|' || background < 16 || background > 23 ||
          foreground < 0 || foreground > 15) {
        return foreign(at, "a pipe code");
      }
      at += 5;
    } else if (byte == '%' && std::isalnum(next)) {
      return foreign(at, "a percent code");
    } else if (byte == '^' && std::isdigit(next)) {
      return foreign(at, "a caret code");
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      return foreign(at, "a C1 control in UTF-8");
    }
  }
  return {};
}

}  // namespace skerrow::testing
