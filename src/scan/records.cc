#include "scan/records.h"

#include <algorithm>
#include <cstring>

#include "scan/record_words.h"

namespace skerrow {
namespace {

constexpr std::size_t kFileNameLength = sizeof(FileNameField) - 1;

// The file name of a good upload, captured after its ':'. Positions past the twelfth are
// counted but not kept.
class FileNameCapture {
 public:
  FileNameCapture() { std::memset(file_, ' ', kFileNameLength); }

  // Runs the capture; false when the log ended during it.
  bool Run(TextReader& log) {
    int c = log.Get();  // the dropped character
    if (c == TextReader::kEnd) return false;
    if (c != '.') {
      c = log.GetUntil([this](int got) {
        Store(static_cast<char>(got));
        return got == '.';
      });
      if (c == TextReader::kEnd) return false;
    }
    c = log.GetUntil([this](int got) {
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
  void Store(char c) {
    if (count_ < kFileNameLength) file_[count_] = c;
    ++count_;
  }

  FileNameField file_ = {};
  std::size_t count_ = 0;
};

constexpr std::size_t kNameLength = sizeof(UploaderField) - 1;
static_assert(kViewedWordLength == kNameLength);

// The name of a caller record, put together from its words: each word followed by one blank,
// cut at 30 characters.
class CallerName {
 public:
  // `word` holds no NUL, and 30 bytes are readable from its first.
  void Add(std::string_view word) {
    // Each word is copied at once, with room for a whole word past the name's end; only the
    // first 30 characters are kept.
    std::memcpy(name_ + y_, word.data(), kNameLength);
    y_ = std::min(y_ + word.size(), kNameLength);
    name_[y_] = ' ';  // one blank after each word, where there is room for it
    y_ += y_ < kNameLength ? 1 : 0;
  }

  void CopyTo(UploaderField& full_name) {
    name_[y_] = '\0';
    std::memcpy(full_name, name_, sizeof full_name);
  }

  // True once the name holds 30 characters: further words change nothing.
  bool full() const { return y_ == kNameLength; }

 private:
  char name_[2 * kNameLength + 1] = {};
  std::size_t y_ = 0;
};

// The caller record's rules, after its '*' token, over either source of words (record_words.h):
// a discarded word, the name words up to the end word, two discarded words, the date.
template <class Words>
bool ReadCallerRecordFrom(Words& words, Caller& caller) {
  if (!words.Pass()) return false;
  CallerName name;
  for (;;) {
    if (name.full()) words.PassOverToNextWordWithL();
    std::string_view word;
    if (!words.Next(word)) return false;
    if (!word.empty() && word[0] == 'l') break;  // the end word
    name.Add(word);
  }
  if (!words.Pass() || !words.Pass()) return false;
  const bool complete = words.Store(caller.Date, sizeof caller.Date);
  // The name is copied last: it was just stored a part at a time, and a copy right away would
  // have to wait for those stores.
  name.CopyTo(caller.FullName);
  return complete;
}

}  // namespace

bool ReadCallerRecord(TextReader& log, Caller& caller) {
  // A failed read from the buffer may have stored into `caller`; the exact reads then store
  // again, or the scan ends.
  BufferedWords buffered(log);
  if (ReadCallerRecordFrom(buffered, caller)) {
    buffered.Commit();
    return true;
  }
  ExactWords exact(log);
  return ReadCallerRecordFrom(exact, caller);
}

bool ReadUploadRecord(TextReader& log, const Caller& caller, std::uint64_t& number,
                      UploadSink& uploads) {
  const int find = log.GetUntil([](int c) { return c == 'b' || c == ':'; });
  if (find == TextReader::kEnd) return false;
  if (find == 'b') return true;  // a bad upload

  FileNameCapture capture;
  const bool complete = capture.Run(log);
  uploads.AddUpload(capture.file(), caller.FullName, caller.Date, number++);
  return complete;
}

}  // namespace skerrow
