// A caller record after its token: a discarded word, the name words up to the end word, two
// discarded words, the date word. Read on the masks of a window where it stands whole in one,
// else by the rules, search by search across blocks and fills; the two paths side by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/fast_path_counts.h"
#include "scan/grammar.h"
#include "scan/kept_caller.h"
#include "scan/log_cursor.h"
#include "scan/record_texts.h"
#include "scan/window_words.h"

namespace skerrow::scan {

template <ByteVector V>
class CallerRecord {
 public:
  static constexpr int kEnd = LogCursor<V>::kEnd;

  CallerRecord(LogCursor<V>& log, FastPathCounts& counts) : log_(log), counts_(counts) {
    name_.Clear();
    date_.Clear();
  }

  /// Reads a caller record from its token's first character. False where the log ended inside
  /// it.
  bool Read() {
    if (ReadInWindow<std::uint64_t>() || ReadInWindow<Bits128>()) {
      ++counts_.callers_in_window;
      return true;
    }
    ++counts_.callers_by_rules;
    kept_.Drop();  // this record's texts take the place of the one kept
    ReadToken();
    return ReadByTheRules();
  }

  /// The name and date of the last caller record read (blank before the first).
  const UploaderField& name() {
    kept_.BuildInto(name_, date_);
    return name_.bytes();
  }
  const DateField& date() {
    kept_.BuildInto(name_, date_);
    return date_.bytes();
  }

 private:
  // The window path.

  // The record read on the masks of a window from its token up to its end word, and of that or
  // a window from the end word on for the rest: windows of 64 bytes, or of 128 where a name runs
  // past those. False, with the walk where it stood, where it does not stand so, or a Ctrl-Z
  // ends the log in it.
  template <class M>
  bool ReadInWindow() {
    if (!log_.Holds(kWindowBytes<M>)) return false;
    const WindowWords<M> near = WordsAt<V, M>(log_.at());
    if (near.ends == 0) return false;
    // The token is the first 9 characters of its word; the rest of a longer one is the word
    // after it, from its tenth.
    const unsigned token_word_end = Lowest(near.ends);
    M words = near.starts;
    if (token_word_end > grammar::kTokenWidth) {
      M tenth = near.word_bytes;
      for (std::size_t read = 0; read < grammar::kTokenWidth; ++read) tenth &= tenth - 1;
      if (tenth != 0 && Lowest(tenth) < token_word_end) words |= LowestBit(tenth);
    }
    if (words == 0) return false;
    words &= words - 1;  // the discarded word
    const M end_word = LowestBit(words & near.end_letters);
    if (end_word == 0 || (near.ctrl_zs & (end_word - 1)) != 0) return false;
    // The end word, the two words after it and the date.
    M date;
    M date_end;
    if (FindDate(near, end_word, date, date_end)) {
      kept_.Keep(near, near, words & (end_word - 1), date);
      GoOnAt(near, NextTokenPlace(near.search_stops, near.white, near.starts, date_end));
      return true;
    }
    const char* const end_word_at = near.at + Lowest(end_word);
    if (log_.limit() - end_word_at < kWindowBytes<M>) return false;
    const WindowWords<M> rest = WordsAt<V, M>(end_word_at);
    if (!FindDate(rest, M{1}, date, date_end)) return false;
    kept_.Keep(near, rest, words & (end_word - 1), date);
    GoOnAt(rest, NextTokenPlace(rest.search_stops, rest.white, rest.starts, date_end));
    return true;
  }

  template <class M>
  void GoOnAt(const WindowWords<M>& window, NextToken next) {
    counts_.next_tokens_ahead += next.ahead;
    log_.MoveTo(window.at + next.place);
  }

  // In `words`, after the end word whose first byte is the bit `end_word`: the first byte of the
  // date word, two words on, and the byte after it, with no Ctrl-Z from the end word on; false
  // where they do not stand in the window.
  template <class M>
  static bool FindDate(const WindowWords<M>& words, M end_word, M& date, M& date_end) {
    M after = words.starts & ~((end_word << 1) - 1);
    for (int word = 0; word < grammar::kWordsBetweenEndWordAndDate; ++word) after &= after - 1;
    date = LowestBit(after);
    if (date == 0) return false;
    date_end = LowestBit(words.ends & (0 - date));
    return date_end != 0 && (words.ctrl_zs & (0 - end_word) & ((date_end << 1) - 1)) == 0;
  }

  // The rule path.

  // Reads the rest of the record's token, from its first character.
  void ReadToken() {
    for (std::size_t read = 0; read < grammar::kTokenWidth; ++read) {
      const int c = log_.Peek();
      if (c == kEnd || grammar::IsWhite(c)) return;
      log_.Step();
    }
  }

  // The record after its token. False where the log ended inside it.
  bool ReadByTheRules() {
    if (!PassWord()) return false;
    name_.Clear();
    for (;;) {
      if (name_.full() && !SeekEndWord()) return false;
      const int first = SeekWord();
      if (first == kEnd) return false;
      if (first == grammar::kEndWordLetter) break;
      ReadWord(name_);
      name_.Add(grammar::kSpace);
    }
    for (int word = 0; word <= grammar::kWordsBetweenEndWordAndDate; ++word) {
      if (!PassWord()) return false;  // the end word, then the two after it
    }
    if (SeekWord() == kEnd) return false;
    date_.Clear();
    ReadWord(date_);
    return true;
  }

  // The first byte of the next word, the walk on it; kEnd where the log ends first.
  int SeekWord() {
    return log_.Seek([](LogCursor<V>& log) { return ~(log.Words().white | log.Words().crs); },
                     PassOver);
  }

  // The walk to the white space (or the end) after the word it stands on, its pieces to `see`.
  template <class See>
  void PassWordBytes(See see) {
    log_.Seek([](LogCursor<V>& log) { return log.Words().white | log.Words().ctrl_zs; }, see);
  }

  bool PassWord() {
    if (SeekWord() == kEnd) return false;
    PassWordBytes(PassOver);
    return true;
  }

  template <class Into>
  void ReadWord(Into& text) {
    text.StartWord();
    PassWordBytes([this, &text](const char* block, unsigned from, unsigned to) {
      text.AddWordPiece(block, from, to, log_.Words().crs, log_.Words().nuls);
    });
  }

  // Passes over the words before the next that begins with the end word's letter: the letters
  // whose last byte before them, CRs passed over, is white space. The walk stands on white
  // space (or at the end) when this begins, so what stands before its block does not count.
  bool SeekEndWord() {
    const auto mask = [](LogCursor<V>& log) {
      const WordMasks& words = log.Words();
      const std::uint64_t white_before = log.WhiteBeforeBlock() ? 1 : 0;
      // White space, and the CR runs right after it (or right after the block before, where
      // that ended so).
      const std::uint64_t ends_white = ThroughCrs(words.white, words.crs, white_before);
      return (words.end_letters & (ends_white << 1 | white_before)) | words.ctrl_zs;
    };
    for (;;) {
      const int found = log_.SeekInBlock(mask, PassOver);
      if (found != LogCursor<V>::kNotInBlock) return found != kEnd;
      // Most blocks hold no such letter: one test of each passes over them.
      log_.SkipBlocksWithout([](V bytes) {
        return bytes.Equal(grammar::kEndWordLetter) | bytes.Equal(grammar::kCtrlZ);
      });
    }
  }

  LogCursor<V>& log_;
  FastPathCounts& counts_;
  Text<grammar::kNameLength> name_;
  Text<grammar::kDateLength> date_;
  KeptCaller<V> kept_;
};

}  // namespace skerrow::scan
