#include "scan/records.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "scan/word_bytes.h"
#include "text/byte_classes.h"
#include "text/formatted_read.h"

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

// The name of a caller record, put together from its words: each word followed by one blank,
// cut at 30 characters.
class CallerName {
 public:
  // `word` stands in the buffer, or in room of 31 bytes, and holds no NUL.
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

// The words of a record read straight from the buffer, as the word reads would read them, while
// the record stands there whole and plain: Next() fails, and the exact reads take over, at a
// word that may go on past the buffer, one of 64 bytes or more, or a CR, Ctrl-Z or NUL in or
// between words (CRs right after a word and before white space excepted).
class PlainWords {
 public:
  explicit PlainWords(std::string_view buffered)
      : at_(buffered.data()),
        end_(buffered.data() + buffered.size()),
        window_(at_),
        bytes_(ClassifyWordBytes(at_)) {}

  // The next word, with the white space before it passed over; false where the exact reads
  // must take over.
  bool Next(std::string_view& word) {
    for (;;) {
      if (at_ >= end_) return false;
      if (at_ - window_ >= 64) Classify(at_);
      const std::uint64_t word_bytes = ~bytes_.blanks >> (at_ - window_);
      if (word_bytes != 0) {
        at_ += std::countr_zero(word_bytes);
        break;
      }
      at_ = window_ + 64;
    }
    if (at_ >= end_ || (bytes_.others >> (at_ - window_) & 1) != 0) return false;
    std::uint64_t stops = (bytes_.blanks | bytes_.others) >> (at_ - window_);
    if (stops == 0) {
      Classify(at_);
      stops = bytes_.blanks | bytes_.others;
      if (stops == 0) return false;
    }
    const auto stop = static_cast<std::size_t>(std::countr_zero(stops));
    // The classified bytes may run past the buffer's end; a word must end before it.
    if (stop >= static_cast<std::size_t>(end_ - at_)) return false;
    const auto* const next =
        PastCarriageReturnsToWhiteSpace(reinterpret_cast<const unsigned char*>(at_ + stop),
                                        reinterpret_cast<const unsigned char*>(end_));
    if (next == nullptr) return false;
    word = {at_, stop};
    at_ = reinterpret_cast<const char*>(next);
    return true;
  }

  // Where the words read so far end, with the white space after them left unread.
  const char* at() const { return at_; }

 private:
  void Classify(const char* from) {
    window_ = from;
    bytes_ = ClassifyWordBytes(from);
  }

  const char* at_;
  const char* end_;
  const char* window_;  // where the 64 bytes classified in bytes_ start
  WordBytes bytes_;
};

// ReadCallerRecord for a record that stands whole and plain in the buffer; false, with nothing
// read, for any other.
bool ReadCallerRecordInBuffer(TextReader& log, Caller& caller) {
  const std::string_view buffered = log.Buffered();
  PlainWords words(buffered);
  std::string_view word;
  if (!words.Next(word)) return false;
  CallerName name;
  for (;;) {
    if (!words.Next(word)) return false;
    if (word[0] == 'l') break;
    name.Add(word);
  }
  if (!words.Next(word) || !words.Next(word) || !words.Next(word)) return false;
  StoreWord(word, caller.Date, sizeof caller.Date);
  name.CopyTo(caller.FullName);
  log.Skip(static_cast<std::size_t>(words.at() - buffered.data()));
  return true;
}

// Passes over the words of a caller record whose name is full, up to the next word that begins
// with a lower-case 'l', the end word, and leaves the log standing on it. `log` stands at white
// space, as after a word read. A Ctrl-Z is left for the exact reads, which end the log there.
// The buffer is searched for the 'l's with memchr; one starts a word where the byte before it,
// CRs passed over, is white space.
void PassOverToEndWord(TextReader& log) {
  bool white_before = true;  // what stood before the buffer's first byte
  for (;;) {
    const std::string_view bytes = log.Buffered();
    if (bytes.empty()) return;
    const char* const begin = bytes.data();
    const char* const buffer_end = begin + bytes.size();
    const void* const ctrl_z = std::memchr(begin, TextReader::kCtrlZ, bytes.size());
    const char* const end = ctrl_z != nullptr ? static_cast<const char*>(ctrl_z) : buffer_end;
    // Whether the character before `at` in the stream is white space.
    const auto white_before_at = [&](const char* at) {
      while (at != begin && at[-1] == TextReader::kCarriageReturn) --at;
      return at == begin ? white_before : IsWhiteSpace(static_cast<unsigned char>(at[-1]));
    };
    for (const char* at = begin;
         (at = static_cast<const char*>(std::memchr(at, 'l', static_cast<std::size_t>(end - at))));
         ++at) {
      if (white_before_at(at)) {
        log.Skip(static_cast<std::size_t>(at - begin));
        return;
      }
    }
    if (end != buffer_end) {
      log.Skip(static_cast<std::size_t>(end - begin));
      return;
    }
    white_before = white_before_at(buffer_end);
    log.Skip(bytes.size());
    if (!log.Fill()) return;
  }
}

}  // namespace

bool ReadCallerRecord(TextReader& log, Caller& caller) {
  if (ReadCallerRecordInBuffer(log, caller)) return true;
  if (ReadWord(log, nullptr, 0) != 1) return false;
  CallerName name;
  for (;;) {
    char NameTemp[kNameLength + 1];
    std::string_view word;
    if (name.full()) PassOverToEndWord(log);
    if (ReadWordView(log, NameTemp, sizeof NameTemp, word) != 1) return false;
    if (!word.empty() && word[0] == 'l') break;  // a word read into NameTemp may be empty
    name.Add(word.substr(0, word.find('\0')));   // a NUL ends the word's text
  }
  // The end word is followed by two words of no interest, then the date.
  if (ReadWord(log, nullptr, 0) != 1 || ReadWord(log, nullptr, 0) != 1) return false;
  const bool complete = ReadWord(log, caller.Date, sizeof caller.Date) == 1;
  // The name is copied last: it was just stored a part at a time, and a copy right away would
  // have to wait for those stores.
  name.CopyTo(caller.FullName);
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
