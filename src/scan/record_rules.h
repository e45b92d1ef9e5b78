// The rules of the two records, written once over their sources: the words of a caller record
// from record_words.h, the characters of an upload record from a TextReader or straight from
// the buffer (buffered_characters.h). A source's reads return false, or kEnd, where it cannot
// read on: the log ended, or, straight from the buffer, the record does not stand there whole.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "scan/records.h"
#include "text/text_reader.h"

namespace skerrow {

/// The file name of a good upload, captured after its ':'. Positions past the twelfth are
/// counted but not kept.
class FileNameCapture {
 public:
  FileNameCapture() { std::memset(file_, ' ', kFileNameLength); }

  /// Runs the capture on `characters` (Get, GetUntil as TextReader has them); false when they
  /// ended during it.
  template <class Characters>
  bool Run(Characters& characters) {
    int c = characters.Get();  // the dropped character
    if (c == TextReader::kEnd) return false;
    if (c != '.') {
      c = characters.GetUntil([this](int got) {
        Store(static_cast<char>(got));
        return got == '.';
      });
      if (c == TextReader::kEnd) return false;
    }
    c = characters.GetUntil([this](int got) {
      if (got == '.' || got == ' ') return true;
      Store(static_cast<char>(got));
      return false;
    });
    if (c == TextReader::kEnd) return false;
    // A blank takes the place of the character stored last.
    if (c == ' ' && count_ != 0 && count_ - 1 < kFileNameLength) file_[count_ - 1] = ' ';
    return true;
  }

  const FileNameField& file() const { return file_; }

 private:
  static constexpr std::size_t kFileNameLength = sizeof(FileNameField) - 1;

  void Store(char c) {
    if (count_ < kFileNameLength) file_[count_] = c;
    ++count_;
  }

  FileNameField file_ = {};
  std::size_t count_ = 0;
};

/// The caller record's rules, after its '*' token: a discarded word, the name words up to the
/// end word, two discarded words, the date. False where `words` could not read on; the caller
/// may then hold part of the record.
template <class Words>
bool ReadCallerRecordFrom(Words& words, Caller& caller) {
  if (!words.Pass()) return false;
  caller.name.Clear();
  for (;;) {
    if (caller.name.full()) words.PassOverToNextWordWithL();
    std::string_view word;
    if (!words.Next(word)) return false;
    if (!word.empty() && word[0] == 'l') break;  // the end word
    caller.name.Add(word);
  }
  return words.Pass() && words.Pass() && words.Store(caller.Date, sizeof caller.Date);
}

/// The upload record's rules, after its "Uploaded" token. An upload cut off in its file name
/// is handed on only where `kHandsOnCutUploads`: the exact reads hand it on, since the log
/// ended there; the buffer's reads leave it to them.
template <bool kHandsOnCutUploads, class Characters>
bool ReadUploadRecordFrom(Characters& characters, ScanState& state) {
  const int find = characters.GetUntil([](int c) { return c == 'b' || c == ':'; });
  if (find == TextReader::kEnd) return false;
  if (find == 'b') return true;  // a bad upload

  FileNameCapture capture;
  const bool complete = capture.Run(characters);
  if (complete || kHandsOnCutUploads) {
    state.uploads.AddUpload(capture.file(), state.caller.name.full_name(), state.caller.Date,
                            state.number++);
  }
  return complete;
}

}  // namespace skerrow
