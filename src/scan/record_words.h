// The words of a record, read as the word reads ("%s") read them, from two sources: straight
// from the buffer while the record stands there whole and plain, and by the exact formatted
// reads for every record. A record's rules are written once, over either (record_rules.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/caller_name.h"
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

/// The words straight from the raw bytes [`at`, `end`) of a buffer, on masks of 64 bytes from
/// `Classifier::ClassifyWordBytes`, while they stand there whole and plain: a read fails, and the
/// exact reads must take over from the record's start, at a word that may go on past the buffer,
/// one of 64 bytes or more, a Ctrl-Z or NUL before a word's end, or CRs between two word bytes
/// (CRs elsewhere are dropped, as the stream drops them). Nothing is read from the log:
/// position() says how far these reads came, to the byte after the last word. A word starts at
/// `at` whatever stands before it.
template <class Classifier>
class BufferedWords {
 public:
  BufferedWords(const char* at, const char* end) : end_(end), position_(at) { Classify(at); }

  bool Next(std::string_view& word) {
    std::size_t first;
    std::size_t stop;
    if (!Peek(first, stop)) return false;
    starts_ &= starts_ - 1;
    stops_ &= stops_ - 1;
    word = {window_ + first, stop - first};
    position_ = window_ + stop;
    return true;
  }

  /// The next token: a word, or the first 9 characters of a longer one, whose rest the next
  /// read goes on with.
  bool NextToken(std::string_view& token) {
    constexpr std::size_t kWidth = 9;
    std::size_t first;
    std::size_t stop;
    if (!Peek(first, stop)) return false;
    starts_ &= starts_ - 1;
    if (stop - first > kWidth) {
      stop = first + kWidth;
      starts_ |= std::uint64_t{1} << stop;  // the rest of the word starts there
    } else {
      stops_ &= stops_ - 1;
    }
    token = {window_ + first, stop - first};
    position_ = window_ + stop;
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

  const char* position() const { return position_; }

 private:
  // Where the next word starts and stops in the window; false where it does not stand there
  // whole and plain.
  bool Peek(std::size_t& first, std::size_t& stop) {
    if (stops_ == 0) {
      // The next word starts past the window, or goes on past it: the window moves to it, over
      // bytes that must all be plain.
      while (starts_ == 0) {
        if (first_unplain_ < 64 || window_ + 64 >= end_) return false;
        Classify(window_ + 64);
      }
      if (stops_ == 0) {
        const auto word_start = static_cast<std::size_t>(std::countr_zero(starts_));
        if (first_unplain_ < word_start) return false;
        Classify(window_ + word_start);
        if (stops_ == 0) return false;  // a word of 64 bytes or more
      }
    }
    first = static_cast<std::size_t>(std::countr_zero(starts_));
    stop = static_cast<std::size_t>(std::countr_zero(stops_));
    if (stop >= first_unplain_) return false;
    if ((carriage_returns_ >> stop & 1) != 0) {
      // CRs right after a word, which the stream drops: white space must follow them, or
      // the word goes on after them.
      const std::size_t past =
          stop + static_cast<std::size_t>(std::countr_zero(~carriage_returns_ >> stop));
      if (past < 64) return past < first_unplain_ && (blanks_ >> past & 1) != 0;
      // The CRs run to the window's end.
      return PastCarriageReturnsToWhiteSpace(reinterpret_cast<const unsigned char*>(window_ + stop),
                                             reinterpret_cast<const unsigned char*>(end_)) !=
             nullptr;
    }
    return true;
  }

  void Classify(const char* from) {
    window_ = from;
    const WordBytes bytes = Classifier::ClassifyWordBytes(from);
    blanks_ = bytes.blanks;
    carriage_returns_ = bytes.carriage_returns;
    const std::uint64_t others = bytes.blanks | bytes.carriage_returns | bytes.ends;
    const std::uint64_t word_bytes = ~others;
    starts_ = word_bytes & ~(word_bytes << 1);
    stops_ = others & word_bytes << 1;
    std::uint64_t unplain = bytes.ends;
    const auto in_buffer = static_cast<std::size_t>(end_ - from);
    if (in_buffer < 64) unplain |= ~std::uint64_t{0} << in_buffer;
    first_unplain_ = static_cast<std::size_t>(std::countr_zero(unplain));
  }

  const char* end_;
  const char* position_;
  const char* window_ = nullptr;  // where the 64 bytes classified start
  std::uint64_t starts_ = 0;      // a bit for the first byte of each word not read yet
  std::uint64_t stops_ = 0;       // a bit for the byte after each word not read yet
  std::uint64_t blanks_ = 0;
  std::uint64_t carriage_returns_ = 0;
  // The first byte that is a Ctrl-Z or a NUL, or past the buffer's end: 64 where none is.
  std::size_t first_unplain_ = 0;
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
