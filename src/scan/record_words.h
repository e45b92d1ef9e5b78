// The words of a record, read as the word reads ("%s") read them, from two sources: straight
// from the buffer while the record stands there whole and plain, and by the exact formatted
// reads for every record. A record's rules are written once, over either (record_rules.h).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

/// Where BufferedWords puts together a word that CRs split (fewer than 64 bytes, copied 16 at a
/// time), with room for 30 bytes to be read past its last. It stands apart from the words,
/// whose state then stays in registers.
struct WordRoom {
  char bytes[64 + 16 + kViewedWordLength];
};

/// The words straight from the raw bytes [`at`, `end`) of a buffer, on masks of 64 bytes from
/// `Classifier::ClassifyWordBytes`, while they stand there whole: a read fails, and the exact
/// reads must take over from the record's start, at a word that may go on past the buffer, one
/// of 64 bytes or more that a CR or NUL is in or after, or a Ctrl-Z before a word's end. CRs are
/// dropped as the stream drops them (a word or token they split is put together in `room`), and
/// a NUL ends a word's text. Nothing is read from the log: position() says how far these reads
/// came, to the byte after the last word. A word starts at `at` whatever stands before it.
template <class Classifier>
class BufferedWords {
 public:
  BufferedWords(const char* at, const char* end, WordRoom& room)
      : end_(end), position_(at), room_(room) {
    Classify(at);
  }

  bool Next(std::string_view& word) {
    Place place;
    if (!Peek(place, false)) return false;
    if (place.joined) return Join(place.first, word);
    starts_ &= starts_ - 1;
    stops_ &= stops_ - 1;
    word = place.text;
    position_ = window_ + place.stop;
    return true;
  }

  /// The next token: a word, or the first 9 characters of a longer one, whose rest the next
  /// read goes on with. A NUL is left in it: what a token begins is told by its first eight
  /// characters, which a NUL among them makes differ from "Uploaded" as it does in the exact read.
  bool NextToken(std::string_view& token) {
    constexpr std::size_t kWidth = 9;
    Place place;
    if (!Peek(place, true)) return false;
    starts_ &= starts_ - 1;
    std::size_t stop = place.stop;
    if (stop - place.first > kWidth) {
      stop = place.first + kWidth;
      starts_ |= std::uint64_t{1} << stop;  // the rest of the word starts there
    } else if (place.joined) {
      return JoinToken(place.first, token);
    } else {
      stops_ &= stops_ - 1;
    }
    token = {window_ + place.first, stop - place.first};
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

  /// Passes over the plain words before the next that begins with a lower-case 'l', a 64-byte
  /// window at a time; a word with a CR or NUL, or one that goes on past the buffer, is left to
  /// Next(), like the 'l' word itself.
  void PassOverToNextWordWithL() {
    for (;;) {
      const std::uint64_t l_starts = starts_ & Classifier::Find(window_, 'l');
      std::uint64_t limits = specials_ | l_starts;
      if (first_unplain_ < 64) limits |= std::uint64_t{1} << first_unplain_;
      const auto limit = static_cast<std::size_t>(std::countr_zero(limits));
      // Every word that stops before the limit is a plain one that does not begin with 'l'.
      const std::uint64_t passed =
          stops_ & (limit < 64 ? (std::uint64_t{1} << limit) - 1 : ~std::uint64_t{0});
      if (passed != 0) {
        const auto last = static_cast<std::size_t>(63 - std::countl_zero(passed));
        starts_ &= ~std::uint64_t{0} << last;
        stops_ &= ~std::uint64_t{1} << last;
        position_ = window_ + last;
      }
      if (limit < 64 || starts_ != 0 || window_ + 64 >= end_) return;
      Classify(window_ + 64);
    }
  }

  const char* position() const { return position_; }

 private:
  // Where the next word stands in the window: its first byte, the byte after its text (its
  // first NUL, or its end) and the byte after its bytes; `joined` where CRs and more of the word
  // follow them, or a NUL and CRs.
  struct Place {
    std::size_t first;
    std::size_t stop;  // 64 for a token's word that goes on past the window
    std::string_view text;
    bool joined;
  };

  // The Place of the next word, or of the token that starts it with `token`; false where it does
  // not stand there whole.
  bool Peek(Place& place, bool token) {
    if (stops_ == 0) {
      // The next word starts past the window, or goes on past it: the window moves to it, over
      // bytes that must hold no Ctrl-Z.
      while (starts_ == 0) {
        if (first_unplain_ < 64 || window_ + 64 >= end_) return false;
        Classify(window_ + 64);
      }
      if (stops_ == 0) {
        const auto word_start = static_cast<std::size_t>(std::countr_zero(starts_));
        if (first_unplain_ < word_start) return false;
        Classify(window_ + word_start);
        if (stops_ == 0) {
          // A word of 64 bytes or more: its token stands in the window.
          place = {0, 64, {window_, 9}, false};
          return token ? first_unplain_ >= 9 : PeekLongWord(place);
        }
      }
    }
    const auto first = static_cast<std::size_t>(std::countr_zero(starts_));
    const auto stop = static_cast<std::size_t>(std::countr_zero(stops_));
    place = {first, stop, {window_ + first, stop - first}, false};
    if (stop >= first_unplain_) return false;
    if ((specials_ >> stop & 1) != 0) {
      // A NUL among the word's bytes, or CRs right after them, which the stream drops: the
      // word goes on after the CRs, unless white space follows them.
      if ((carriage_returns_ >> stop & 1) == 0) {
        place.text =
            place.text.substr(0, static_cast<std::size_t>(std::countr_zero(nuls_ >> first)));
        return true;
      }
      const std::size_t past = AfterCarriageReturns(stop);
      if (past < 64) {
        place.joined = past >= first_unplain_ || (blanks_ >> past & 1) == 0;
      } else {
        // The CRs run to the window's end: the byte after them tells.
        const char* after = window_ + stop;
        while (after != end_ && *after == TextReader::kCarriageReturn) ++after;
        if (after == end_ || *after == TextReader::kCtrlZ) return false;
        place.joined = !IsPlainWhiteSpace(static_cast<unsigned char>(*after));
      }
      place.joined = place.joined || (nul_stops_ >> stop & 1) != 0;
    }
    return true;
  }

  // The Place of a word of 64 bytes or more that starts the window: the window moves on by 63
  // bytes at a time, so that each starts with a byte of the word, to the word's stop. Its text
  // is viewed where it stands; it must hold no NUL, and no CR may follow it.
  bool PeekLongWord(Place& place) {
    const char* const text = window_;
    do {
      if (nuls_ != 0 || first_unplain_ < 64 || window_ + 64 >= end_) return false;
      Classify(window_ + 63);
    } while (stops_ == 0);
    const auto stop = static_cast<std::size_t>(std::countr_zero(stops_));
    if (stop >= first_unplain_ || (specials_ >> stop & 1) != 0) return false;
    place = {0, stop, {text, static_cast<std::size_t>(window_ + stop - text)}, false};
    return true;
  }

  // The token of the word from `first` that CRs split: its first 9 characters, or all of them
  // where it has fewer, put together in room_.
  bool JoinToken(std::size_t first, std::string_view& token) {
    constexpr std::size_t kWidth = 9;
    std::size_t length = 0;
    for (std::size_t at = first;;) {
      const std::size_t stop = at + static_cast<std::size_t>(std::countr_zero(stops_ >> at));
      if (stop >= first_unplain_) return false;
      const std::size_t taken = std::min(stop - at, kWidth - length);
      std::memcpy(room_.bytes + length, window_ + at, 16);
      length += taken;
      std::size_t next = at + taken;  // where the next read goes on
      if (length == kWidth) {
        starts_ &= ~std::uint64_t{0} << next;
        if (next < stop) {
          starts_ |= std::uint64_t{1} << next;  // the rest of the piece starts a token
          stops_ &= ~std::uint64_t{0} << next;
        } else {
          stops_ &= ~std::uint64_t{1} << stop;
        }
      } else {
        next = AfterCarriageReturns(stop);
        if (next >= first_unplain_) return false;  // at a Ctrl-Z, or past the window or buffer
        if ((blanks_ >> next & 1) == 0) {
          at = next;
          continue;
        }
        // The word ends with fewer characters.
        starts_ &= ~std::uint64_t{0} << next;
        stops_ &= ~std::uint64_t{1} << stop;
      }
      position_ = window_ + next;
      token = std::string_view(room_.bytes, length);
      return true;
    }
  }

  // The byte after the CRs from `at` on; 64 or more (not where) when they run to the window's
  // end.
  std::size_t AfterCarriageReturns(std::size_t at) const {
    return at + static_cast<std::size_t>(std::countr_zero(~carriage_returns_ >> at));
  }

  // The word from `first` that CRs split or a NUL cuts short, put together in room_ (its text,
  // up to the NUL); false where it does not stand whole in the 64 bytes from its first.
  bool Join(std::size_t first, std::string_view& word) {
    if (JoinInWindow(first, word)) return true;
    if (first == 0) return false;
    Classify(window_ + first);
    return JoinInWindow(0, word);
  }

  bool JoinInWindow(std::size_t first, std::string_view& word) {
    std::size_t length = 0;
    bool nul = false;
    // The word's pieces, each up to CRs or its end.
    for (std::size_t at = first;;) {
      const std::size_t stop = at + static_cast<std::size_t>(std::countr_zero(stops_ >> at));
      if (stop >= first_unplain_) return false;
      // In copies of 16 bytes, each from before the piece's stop, so within the buffer's slack.
      for (std::size_t copied = 0; copied < stop - at; copied += 16) {
        std::memcpy(room_.bytes + length + copied, window_ + at + copied, 16);
      }
      length += stop - at;
      nul = nul || (nul_stops_ >> stop & 1) != 0;
      const std::size_t past = AfterCarriageReturns(stop);
      if (past >= first_unplain_) return false;  // at a Ctrl-Z, or past the window or buffer
      if ((blanks_ >> past & 1) != 0) {
        // Every start and stop of the word's pieces is read.
        starts_ &= ~std::uint64_t{0} << past;
        stops_ &= ~std::uint64_t{1} << stop;
        position_ = window_ + past;
        break;
      }
      at = past;
    }
    std::memset(room_.bytes + length, 0, kViewedWordLength);  // the bytes read past its last
    word = std::string_view(room_.bytes, length);
    if (nul) word = word.substr(0, word.find('\0'));
    return true;
  }

  void Classify(const char* from) {
    window_ = from;
    const WordBytes bytes = Classifier::ClassifyWordBytes(from);
    blanks_ = bytes.blanks;
    carriage_returns_ = bytes.carriage_returns;
    const std::uint64_t others = bytes.blanks | bytes.carriage_returns | bytes.ctrl_zs;
    const std::uint64_t word_bytes = ~others;  // a NUL too
    starts_ = word_bytes & ~(word_bytes << 1);
    stops_ = others & word_bytes << 1;
    // The stops of the words with a NUL: the carry from each NUL runs to its word's stop.
    nuls_ = bytes.nuls;
    nul_stops_ = (word_bytes + bytes.nuls) & others;
    specials_ = bytes.carriage_returns | nul_stops_;
    std::uint64_t unplain = bytes.ctrl_zs;
    const auto in_buffer = static_cast<std::size_t>(end_ - from);
    if (in_buffer < 64) unplain |= ~std::uint64_t{0} << in_buffer;
    first_unplain_ = static_cast<std::size_t>(std::countr_zero(unplain));
  }

  const char* end_;
  const char* position_;
  const char* window_ = nullptr;  // where the 64 bytes classified start
  std::uint64_t starts_ = 0;      // a bit for the first byte of each word not read yet
  std::uint64_t stops_ = 0;       // a bit for the byte after each word's bytes not read yet
  std::uint64_t blanks_ = 0;
  std::uint64_t carriage_returns_ = 0;
  std::uint64_t nuls_ = 0;
  std::uint64_t nul_stops_ = 0;
  std::uint64_t specials_ = 0;  // the CRs and the stops of words with a NUL
  // The first byte that is a Ctrl-Z or past the buffer's end: 64 where none is.
  std::size_t first_unplain_ = 0;
  WordRoom& room_;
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
