#include "text/wildcard.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "text/cp437.h"
#include "text/text_encoding.h"

namespace skerrow {
namespace {

// The characters of `text`, each UTF-8 sequence one, a byte that starts none one of its own.
std::u32string Characters(std::string_view text) {
  std::u32string characters;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = std::max<std::size_t>(1, WellFormedUtf8Length(text.substr(at)));
    characters += length == 1 ? static_cast<char32_t>(static_cast<unsigned char>(text[at]))
                              : Utf8CodePoint(text.substr(at, length));
    at += length;
  }
  return characters;
}

char32_t Folded(char32_t c, bool ignore_case) {
  return ignore_case && c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

// Whether the set that opens at `pattern[at]` ('[') holds `c`; where it is closed, `end` is
// set past its ']'. Nothing where no ']' closes it.
std::optional<bool> SetHolds(const std::u32string& pattern, std::size_t at, char32_t c,
                             bool ignore_case, std::size_t& end) {
  std::size_t i = at + 1;
  const bool negated = i < pattern.size() && (pattern[i] == U'!' || pattern[i] == U'^');
  if (negated) ++i;
  bool holds = false;
  for (bool first = true; i < pattern.size(); first = false) {
    if (pattern[i] == U']' && !first) {
      end = i + 1;
      return holds != negated;
    }
    const char32_t low = Folded(pattern[i], ignore_case);
    if (i + 2 < pattern.size() && pattern[i + 1] == U'-' && pattern[i + 2] != U']') {
      const char32_t high = Folded(pattern[i + 2], ignore_case);
      holds = holds || (c >= low && c <= high);
      i += 3;
    } else {
      holds = holds || c == low;
      ++i;
    }
  }
  return std::nullopt;
}

}  // namespace

bool WildcardMatches(std::string_view pattern_text, std::string_view name_text, bool ignore_case) {
  const std::u32string pattern = Characters(pattern_text);
  const std::u32string name = Characters(name_text);
  if (!name.empty() && name[0] == U'.' && (pattern.empty() || pattern[0] != U'.')) return false;
  // The usual backtracking over the last '*': where a later part fails, that star takes one
  // character more.
  std::size_t p = 0;
  std::size_t n = 0;
  std::optional<std::size_t> star_p;
  std::size_t star_n = 0;
  while (n < name.size()) {
    const char32_t c = Folded(name[n], ignore_case);
    if (p < pattern.size() && pattern[p] == U'*') {
      star_p = ++p;
      star_n = n;
      continue;
    }
    if (p < pattern.size()) {
      std::size_t end = p + 1;
      bool matches = false;
      if (pattern[p] == U'?') {
        matches = true;
      } else if (pattern[p] == U'[') {
        const std::optional<bool> holds = SetHolds(pattern, p, c, ignore_case, end);
        matches = holds ? *holds : c == U'[';
      } else {
        matches = Folded(pattern[p], ignore_case) == c;
      }
      if (matches) {
        p = end;
        ++n;
        continue;
      }
    }
    if (!star_p) return false;
    p = *star_p;
    n = ++star_n;
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

}  // namespace skerrow
