#include "readers/log_words.h"

namespace skerrow {
namespace {

// A blank between words. Tested a byte at a time: find_first_of would search the set of
// blanks once for each byte of the text.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

Words::Words(std::string_view text, std::size_t most) {
  std::size_t at = 0;
  while (count_ < most) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at == text.size()) return;
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    if (count_ < kKept) kept_[count_] = text.substr(start, at - start);
    ++count_;
  }
}

std::string_view TrimmedRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

std::string_view Trimmed(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return TrimmedRight(text.substr(start));
}

}  // namespace skerrow
