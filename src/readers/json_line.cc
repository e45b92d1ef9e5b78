/*
 * Parses one JSON object in a single forward pass over its line. ReadJsonLine empties the caller's
 * fields, then JsonReader walks the text with `at_`, a position its steps share and never move
 * back; the first step that fails ends the parse. Each member is written straight into a slot lent
 * by JsonFields::Add(). Slots outlive the record: `count_` says how many belong to the current
 * line, and the strings beyond it wait for reuse.
 */
#include "readers/json_line.h"

#include <optional>

namespace skerrow {
namespace {

// Reads JSON from `text` at `at`; every step returns false where the text is no JSON.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Fields go in as they are read, so a false return leaves those before the bad spot in `fields`,
  // for the caller to clear. A key that occurs twice gets two fields.
  bool Object(JsonFields& fields) {
    if (!Take('{')) return false;
    if (Take('}')) return true;
    do {
      auto& [key, value] = fields.Add();
      if (!String(key) || !Take(':')) return false;
      SkipBlanks();
      if (Peek() == '"') {
        if (!String(value)) return false;
      } else if (Peek() == '{' || Peek() == '[') {
        // DropLast() only lowers the count, so the slot's string is still there: `value` serves as
        // scratch space until the next Add() hands the same slot out again.
        fields.DropLast();
        if (!SkipNested(value)) return false;
      } else {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ' ') {
          ++at_;
        }
        // Nothing stands where a value must, as in {"a":}.
        if (at_ == start) return false;
        value.assign(text_.substr(start, at_ - start));
      }
    } while (Take(','));
    return Take('}');
  }

 private:
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  bool Take(char c) {
    SkipBlanks();
    if (Peek() != c) return false;
    ++at_;
    return true;
  }

  static void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::optional<char32_t> Hex4() {
    if (at_ + 4 > text_.size()) return std::nullopt;
    char32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return std::nullopt;
      code = code << 4 | static_cast<char32_t>(digit);
    }
    return code;
  }

  // Appends to `out` without emptying it, so callers pass an empty string. On success `at_` is
  // past the closing quote.
  bool String(std::string& out) {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      // The letters up to a quote or an escape, in one piece.
      const std::size_t start = at_;
      while (at_ < text_.size() && text_[at_] != '"' && text_[at_] != '\\') ++at_;
      out.append(text_.substr(start, at_ - start));
      if (at_ == text_.size()) return false;
      if (text_[at_++] == '"') return true;
      if (at_ == text_.size()) return false;
      const char escaped = text_[at_++];
      switch (escaped) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          std::optional<char32_t> code = Hex4();
          if (!code) return false;
          // A surrogate pair makes one character; a lone half is no character.
          if (*code >= 0xD800 && *code <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
            at_ += 2;
            const std::optional<char32_t> low = Hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
            // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600.
            code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
          } else if (*code >= 0xD800 && *code <= 0xDFFF) {
            code = U'?';
          }
          AppendUtf8(out, *code);
          break;
        }
        default:
          out += escaped;
          break;
      }
    }
    return false;
  }

  // Passes over an object or array, however deep, strings in it included (read into `scratch`).
  bool SkipNested(std::string& scratch) {
    // The first byte read is the opening bracket, which makes the depth 1. For [1,{"b":"}"}] it
    // runs 1, 2, 1, 0: the brace in quotes is not counted, since String() has moved past it.
    int depth = 0;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
        scratch.clear();
        if (!String(scratch)) return false;
        continue;
      }
      ++at_;
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return true;
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

const std::string* JsonFields::Find(std::string_view key) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (fields_[i].first == key) return &fields_[i].second;
  }
  return nullptr;
}

std::pair<std::string, std::string>& JsonFields::Add() {
  // Grows only when a record has more fields than any before it. Growing may move the slots, so a
  // reference from an earlier Add() must not be used after this.
  if (count_ == fields_.size()) fields_.emplace_back();
  auto& field = fields_[count_++];
  field.first.clear();
  field.second.clear();
  return field;
}

void ReadJsonLine(std::string_view line, JsonFields& fields) {
  fields.Clear();
  JsonReader reader(line);
  // A line cut short yields no fields rather than its first few.
  if (!reader.Object(fields)) fields.Clear();
}

}  // namespace skerrow
