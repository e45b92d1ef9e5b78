#include "scan/records.h"

#include <algorithm>
#include <cstring>

#include "platform/formatted_read.h"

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

}  // namespace

bool BeginsUploadRecord(const char* LookFor) { return std::strncmp(LookFor, "Uploaded", 8) == 0; }

bool ReadCallerRecord(TextReader& log, Caller& caller) {
  constexpr std::size_t kNameLength = sizeof caller.FullName - 1;
  if (ReadWord(log, nullptr, 0) != 1) return false;
  // The name is put together with room for a whole word past its end, so that each word is
  // copied at once; only its first 30 characters are kept.
  char name[2 * kNameLength + 1] = {};
  std::size_t y = 0;
  for (;;) {
    char NameTemp[kNameLength + 1];
    std::string_view word;
    if (ReadWordView(log, NameTemp, sizeof NameTemp, word) != 1) return false;
    if (!word.empty() && word[0] == 'l') break;  // a word read into NameTemp may be empty
    // A NUL ends the word's text.
    const std::size_t kept = std::min(word.size(), kNameLength);
    const void* nul = std::memchr(word.data(), '\0', kept);
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - word.data())
                       : kept;
    std::memcpy(name + y, word.data(), kNameLength);
    y = std::min(y + length, kNameLength);
    name[y] = ' ';  // one blank after each word, where there is room for it
    y += y < kNameLength ? 1 : 0;
  }
  name[y] = '\0';
  // The end word is followed by two words of no interest, then the date.
  if (ReadWord(log, nullptr, 0) != 1 || ReadWord(log, nullptr, 0) != 1) return false;
  const bool complete = ReadWord(log, caller.Date, sizeof caller.Date) == 1;
  // The name is copied last: it was just stored a part at a time, and a copy right away would
  // have to wait for those stores.
  std::memcpy(caller.FullName, name, sizeof caller.FullName);
  return complete;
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
