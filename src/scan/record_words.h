// The words of a record, read as the word reads ("%s") read them, from two sources: straight
// from the buffer while the record stands there whole and plain, and by the exact formatted
// reads for every record. A record's rules are written once, over either (records.cc).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/word_bytes.h"
#include "text/byte_classes.h"
#include "text/formatted_read.h"
#include "text/text_reader.h"

namespace skerrow {

/// Either source gives the next word with `Next(word)` (`word` holds no NUL, and 30 bytes are
/// readable from its first), passes over one with `Pass()`, stores one into a field as ReadWord
/// does with `Store(field, capacity)`, and may pass over words to the next that begins with a
/// lower-case 'l' with `PassOverToNextWordWithL()`. The reads return false where the source
/// cannot read on.
inline constexpr std::size_t kViewedWordLength = 30;

/// The words straight from the buffer, on masks of 64 bytes, while they stand there whole and
/// plain: a read fails, and the exact reads must take over from the record's start, at a word
/// that may go on past the buffer, one of 64 bytes or more, or a CR, Ctrl-Z or NUL in or
/// between words (CRs right after a word and before white space excepted). Nothing is read
/// from the log until Commit().
class BufferedWords {
 public:
  explicit BufferedWords(TextReader& log)
      : log_(log),
        start_(log.Buffered().data()),
        at_(start_),
        end_(start_ + log.Buffered().size()),
        window_(at_),
        bytes_(ClassifyWordBytes(at_)) {}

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
    if (at_ >= end_ || (Others() >> (at_ - window_) & 1) != 0) return false;
    std::uint64_t stops = (bytes_.blanks | Others()) >> (at_ - window_);
    if (stops == 0) {
      Classify(at_);
      stops = bytes_.blanks | Others();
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

  bool Pass() {
    std::string_view word;
    return Next(word);
  }

  bool Store(char* field, std::size_t capacity) {
    std::string_view word;
    if (!Next(word)) return false;
    StoreWord(word, field, capacity);
    return true;
  }

  /// Nothing to do: the words in the buffer are read as fast as they would be passed over.
  void PassOverToNextWordWithL() {}

  /// Reads what was read so far from the log, up to the white space after the last word.
  void Commit() { log_.Skip(static_cast<std::size_t>(at_ - start_)); }

 private:
  std::uint64_t Others() const { return bytes_.carriage_returns | bytes_.ends; }

  void Classify(const char* from) {
    window_ = from;
    bytes_ = ClassifyWordBytes(from);
  }

  TextReader& log_;
  const char* start_;
  const char* at_;
  const char* end_;
  const char* window_;  // where the 64 bytes classified in bytes_ start
  WordBytes bytes_;
};

/// The words by the exact formatted reads, for any record.
class ExactWords {
 public:
  explicit ExactWords(TextReader& log) : log_(log) {}

  bool Next(std::string_view& word) {
    if (ReadWordView(log_, room_, sizeof room_, word) != 1) return false;
    word = word.substr(0, word.find('\0'));  // a NUL ends the word's text
    return true;
  }

  bool Pass() { return ReadWord(log_, nullptr, 0) == 1; }

  bool Store(char* field, std::size_t capacity) { return ReadWord(log_, field, capacity) == 1; }

  /// Passes over words up to the next one that begins with a lower-case 'l' and leaves the log
  /// standing on it, or at a Ctrl-Z, or at the end (the next read then tells). Fast, however
  /// long the record: the buffer is searched with memchr.
  void PassOverToNextWordWithL();

 private:
  TextReader& log_;
  char room_[kViewedWordLength + 1] = {};
};

}  // namespace skerrow
