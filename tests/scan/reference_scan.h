// The scanning rules written out plainly, a character at a time through TextReader::Get() and
// nothing else, to hold the fast scan against. Small enough to read against the rules line by
// line; it shares no code with the scanner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/text_reader.h"

namespace skerrow::testing {

/// One good upload as the scan hands it on: each text up to its first NUL.
struct ReferenceUpload {
  std::uint64_t number;
  std::string file;
  std::string uploader;
  std::string date;
};

class ReferenceScan {
 public:
  explicit ReferenceScan(TextReader& log) : log_(log) {}

  std::vector<ReferenceUpload> Run() {
    std::string token;
    while (Word(token, 9)) {
      if (token[0] == '*') {
        if (!CallerRecord()) break;
      } else if (token.compare(0, 8, "Uploaded") == 0) {
        if (!UploadRecord()) break;
      }
    }
    return uploads_;
  }

 private:
  static bool White(int c) { return c == ' ' || (c >= 9 && c <= 13); }

  // "%s", or "%Ns" with a `width`: white space skipped, then the characters up to the next
  // white space (put back) or `width` of them. False at the end of the log.
  bool Word(std::string& word, std::size_t width = 0) {
    word.clear();
    int c = log_.Get();
    while (White(c)) c = log_.Get();
    if (c == TextReader::kEnd) return false;
    for (;;) {
      word += static_cast<char>(c);
      if (width != 0 && word.size() == width) return true;
      c = log_.Get();
      if (c == TextReader::kEnd) return true;
      if (White(c)) {
        log_.PutBack(c);
        return true;
      }
    }
  }

  // A field's text: its characters up to the first NUL, at most `size`.
  static std::string Text(const std::string& word, std::size_t size) {
    return word.substr(0, std::min(word.find('\0'), size));
  }

  bool CallerRecord() {
    std::string word;
    if (!Word(word)) return false;  // passed over
    std::string name;
    for (;;) {
      if (!Word(word)) return false;
      if (word[0] == 'l') break;
      // Each name word and one blank after it, the name cut at 30 characters.
      for (const char c : Text(word, word.size())) {
        if (name.size() < 30) name += c;
      }
      if (name.size() < 30) name += ' ';
    }
    if (!Word(word) || !Word(word) || !Word(word)) return false;
    name_ = name;
    date_ = Text(word, 8);
    return true;
  }

  bool UploadRecord() {
    int c = log_.Get();
    while (c != 'b' && c != ':' && c != TextReader::kEnd) c = log_.Get();
    if (c != ':') return c == 'b';
    std::string file;
    std::size_t count = 0;
    auto store = [&](int stored) {
      if (count < 12) file += static_cast<char>(stored);
      ++count;
    };
    bool complete = false;
    c = log_.Get();  // dropped
    if (c != TextReader::kEnd) {
      if (c != '.') {
        do {
          c = log_.Get();
          if (c != TextReader::kEnd) store(c);
        } while (c != '.' && c != TextReader::kEnd);
      }
      while (c != TextReader::kEnd) {
        c = log_.Get();
        if (c == '.') {
          complete = true;
          break;
        }
        if (c == ' ') {
          if (count != 0 && count - 1 < 12) file[count - 1] = ' ';
          complete = true;
          break;
        }
        if (c != TextReader::kEnd) store(c);
      }
    }
    file.resize(12, ' ');
    uploads_.push_back({number_++, Text(file, 12), name_, date_});
    return complete;
  }

  TextReader& log_;
  std::string name_;
  std::string date_;
  std::uint64_t number_ = 0;
  std::vector<ReferenceUpload> uploads_;
};

}  // namespace skerrow::testing
