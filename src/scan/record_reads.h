// The two records, read after their tokens by their rules, over the blocks' masks: a caller
// record's words and an upload record's marker search and file name, each a search that goes
// on across blocks and fills.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/fast_path_counts.h"
#include "scan/grammar.h"
#include "scan/log_cursor.h"
#include "scan/record_texts.h"
#include "scan/window_bits.h"
#include "uploads/upload_list.h"

namespace skerrow::scan {

template <ByteVector V>
class RecordReads {
 public:
  static constexpr int kEnd = LogCursor<V>::kEnd;

  RecordReads(LogCursor<V>& log, UploadSink& uploads, FastPathCounts& counts)
      : log_(log), uploads_(uploads), counts_(counts) {
    name_.Clear();
    date_.Clear();
  }

  /// Reads a caller record from its token's first character. False where the log ended inside
  /// it.
  bool ReadCaller() {
    if (ReadCallerInWindow()) {
      ++counts_.callers_in_window;
      return true;
    }
    ++counts_.callers_by_rules;
    ReadCallerToken();
    return ReadCallerRecord();
  }

  /// Reads an upload record after its token: the marker search, and for a good upload its file
  /// name, handed on. False where the log ended inside it; an upload cut off in its file name
  /// is handed on with what was captured.
  bool ReadUpload() {
    // The marker search, on the masks of the 64 bytes after the token where it ends in them.
    const char* window_at = log_.at();
    UploadWindowMasks window{};
    bool windowed = log_.Holds(64);
    if (windowed) {
      window = ClassifyUploadWindow<V>(window_at);
      windowed =
          window.uploads.marks != 0 && window_at[Lowest(window.uploads.marks)] != grammar::kCtrlZ;
    }
    unsigned name_from = 0;  // where the file name's characters start in the window
    int mark;
    if (windowed) {
      ++counts_.marks_in_window;
      name_from = Lowest(window.uploads.marks) + 1;
      mark = static_cast<unsigned char>(window_at[name_from - 1]);
      log_.MoveTo(window_at + name_from);
    } else {
      ++counts_.marks_by_search;
      mark = log_.Seek([](LogCursor<V>& log) { return log.Uploads().marks; }, Ignore);
      if (mark == kEnd) return false;
      log_.Step();
    }
    if (mark == grammar::kBadMark) return true;
    // The file name, on the masks of a window where it stands whole in it: the marker's, or
    // one from the ':' on.
    FileName file;
    bool whole = windowed && CaptureFileNameInWindow(window_at, window, name_from, file);
    if (!whole && (!windowed || name_from != 0) && log_.Holds(64)) {
      window_at = log_.at();
      window = ClassifyUploadWindow<V>(window_at);
      whole = CaptureFileNameInWindow(window_at, window, 0, file);
    }
    if (whole) {
      ++counts_.names_in_window;
    } else {
      ++counts_.names_by_rules;
      whole = CaptureFileName(file);
    }
    uploads_.AddUpload(file.bytes(), name_.bytes(), date_.bytes(), number_++);
    return whole;
  }

 private:
  // The masks of a window of 64 or 128 bytes from the walk's place.
  template <class M>
  struct Window {
    M white, crs, ctrl_zs, end_letters, nuls, search_stops;
  };

  // A caller record that stands whole in the 64 bytes from its token (or, where it does not,
  // in the 128), read on their masks at once.
  bool ReadCallerInWindow() {
    if (!log_.Holds(64)) return false;
    const WordMasks low = ClassifyWords<V>(log_.at());
    if (ReadCallerIn(Window<std::uint64_t>{low.white, low.crs, low.ctrl_zs, low.end_letters,
                                           low.nuls, low.search_stops})) {
      return true;
    }
    if (!log_.Holds(128)) return false;
    const WordMasks high = ClassifyWords<V>(log_.at() + 64);
    const auto join = [](std::uint64_t first, std::uint64_t second) {
      return Bits128{second} << 64 | first;
    };
    return ReadCallerIn(
        Window<Bits128>{join(low.white, high.white), join(low.crs, high.crs),
                        join(low.ctrl_zs, high.ctrl_zs), join(low.end_letters, high.end_letters),
                        join(low.nuls, high.nuls), join(low.search_stops, high.search_stops)});
  }

  // The caller record from its token at the walk's place, where it stands whole in `window`:
  // a word starts at a word byte whose last byte before it, CRs passed over, is white space,
  // and ends at the white space (or Ctrl-Z) after it. False, with nothing read, where the
  // record runs past the window or a Ctrl-Z ends the log in it.
  template <class M>
  bool ReadCallerIn(const Window<M>& window) {
    const M crs = window.crs;
    const M stops = window.white | window.ctrl_zs;
    const M word_bytes = ~(stops | crs);
    const M starts = word_bytes & ThroughCrs(stops, crs) << 1;
    const M ends = stops & ThroughCrs(word_bytes, crs) << 1;
    if (ends == 0) return false;
    // The token is the first 9 characters of its word; the rest of a longer one is the word
    // after it, from its tenth.
    const unsigned token_word_end = Lowest(ends);
    M words = starts;
    if (token_word_end > grammar::kTokenWidth) {
      M tenth = word_bytes;
      for (std::size_t read = 0; read < grammar::kTokenWidth; ++read) tenth &= tenth - 1;
      if (tenth != 0 && Lowest(tenth) < token_word_end) words |= tenth & (0 - tenth);
    }
    if (words == 0) return false;
    // The places below are single bits: masks from them need no shift by a variable count.
    const auto lowest_bit = [](M bits) { return bits & (0 - bits); };
    words &= words - 1;  // the discarded word
    const M end_word = lowest_bit(words & window.end_letters);
    if (end_word == 0) return false;
    M after = words & ~((end_word << 1) - 1);
    for (int word = 0; word < grammar::kWordsBetweenEndWordAndDate; ++word) after &= after - 1;
    const M date = lowest_bit(after);
    if (date == 0) return false;
    const M date_end = lowest_bit(ends & (0 - date));
    if (date_end == 0 || (window.ctrl_zs & ((date_end << 1) - 1)) != 0) return false;

    const char* const at = log_.at();
    // Adds the word whose first byte is the bit `first`: its text is its bytes up to its first
    // NUL, less the CRs in it; CRs right after it (before a line end) are no part of it.
    const auto add_word = [&](auto& text, M first) {
      const M end = lowest_bit(ends & (0 - first));
      const M span = (0 - first) & (end - 1);
      const M crs_in_it = span & ~word_bytes;
      const unsigned from = Lowest(first);
      text.StartWord();
      if (crs_in_it == 0 || crs_in_it + lowest_bit(crs_in_it) == end) {
        text.AddText(at + from, Lowest((window.nuls & span) | lowest_bit(crs_in_it) | end) - from);
        return;
      }
      const unsigned to = PastHighest(word_bytes & span);
      for (unsigned half = from / 64 * 64; half < to; half += 64) {
        text.AddWordPiece(at + half, std::max(from, half) - half, std::min(to - half, 64u),
                          static_cast<std::uint64_t>(crs >> half));
      }
    };
    name_.Clear();
    for (M names = words & (end_word - 1); names != 0 && !name_.full(); names &= names - 1) {
      add_word(name_, lowest_bit(names));
      name_.Add(grammar::kSpace);
    }
    date_.Clear();
    add_word(date_, date);
    const unsigned record_end = Lowest(date_end);
    // The next token starts at the next word: the walk goes on there where it stands in the
    // window with nothing but white space (and CRs) before it.
    log_.MoveTo(at + NextTokenPlace(window.search_stops, window.white, starts, record_end));
    return true;
  }

  // The file name from bit `from` of the window at `at` (after the ':'), where it stands whole
  // in the window with no Ctrl-Z, captured on its masks at once; the walk then goes on where
  // the next token plainly starts in the window. False, with nothing stored or read, for any
  // other.
  bool CaptureFileNameInWindow(const char* at, const UploadWindowMasks& masks, unsigned from,
                               FileName& file) {
    const UploadMasks& window = masks.uploads;
    const std::uint64_t crs = masks.crs;
    const std::uint64_t characters = ~crs & From(from);
    if (characters == 0) return false;
    const unsigned dropped = Lowest(characters);
    if (at[dropped] == grammar::kCtrlZ) return false;
    const unsigned name = dropped + 1;
    unsigned extension = name;
    if (at[dropped] != grammar::kNameDot) {
      const std::uint64_t dots = window.stem_ends & From(name);
      if (dots == 0 || at[Lowest(dots)] == grammar::kCtrlZ) return false;
      extension = Lowest(dots) + 1;
    }
    const std::uint64_t name_ends = window.name_ends & From(extension);
    if (name_ends == 0) return false;
    const unsigned end = Lowest(name_ends);
    if (at[end] == grammar::kCtrlZ) return false;
    file.StorePiece(at, name, end, crs);
    if (at[end] == grammar::kNameBlank) file.BlankLast();
    log_.MoveTo(at +
                NextTokenPlace(masks.search_stops, masks.white, ~(masks.white | crs), end + 1));
    return true;
  }

  // Reads the rest of a caller record's token, from its first character.
  void ReadCallerToken() {
    for (std::size_t read = 0; read < grammar::kTokenWidth; ++read) {
      const int c = log_.Peek();
      if (c == kEnd || IsWhite(c)) return;
      log_.Step();
    }
  }

  // A caller record after its token: a discarded word, the name words up to the end word, two
  // discarded words, the date word. False where the log ended inside it.
  bool ReadCallerRecord() {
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

  static void Ignore(const char*, unsigned, unsigned) {}
  static bool IsWhite(int c) {
    return c == grammar::kSpace ||
           (c >= grammar::kFirstControlSpace && c <= grammar::kLastControlSpace);
  }

  // The first byte of the next word, the walk on it; kEnd where the log ends first.
  int SeekWord() {
    return log_.Seek([](LogCursor<V>& log) { return ~(log.Words().white | log.Words().crs); },
                     Ignore);
  }

  // The walk to the white space (or the end) after the word it stands on, its pieces to `see`.
  template <class See>
  void PassWordBytes(See see) {
    log_.Seek([](LogCursor<V>& log) { return log.Words().white | log.Words().ctrl_zs; }, see);
  }

  bool PassWord() {
    if (SeekWord() == kEnd) return false;
    PassWordBytes(Ignore);
    return true;
  }

  template <class Into>
  void ReadWord(Into& text) {
    text.StartWord();
    PassWordBytes([this, &text](const char* block, unsigned from, unsigned to) {
      text.AddWordPiece(block, from, to, log_.Words().crs);
    });
  }

  // Passes over the words before the next that begins with the end word's letter: the letters
  // whose last byte before them, CRs passed over, is white space. The walk stands on white
  // space (or at the end) when this begins, so what stands before its block does not count.
  bool SeekEndWord() {
    return log_.Seek(
               [](LogCursor<V>& log) -> std::uint64_t {
                 // Most blocks hold no such letter: one test of the block passes over them.
                 if (!BlockHasAny<V>(log.block(), [](V bytes) {
                       return bytes.Equal(grammar::kEndWordLetter) | bytes.Equal(grammar::kCtrlZ);
                     })) {
                   return 0;
                 }
                 const WordMasks& words = log.Words();
                 const std::uint64_t white_before = log.WhiteBeforeBlock() ? 1 : 0;
                 // White space, and the CR runs right after it (or right after the block
                 // before, where that ended so).
                 const std::uint64_t ends_white = ThroughCrs(words.white, words.crs, white_before);
                 return (words.end_letters & (ends_white << 1 | white_before)) | words.ctrl_zs;
               },
               Ignore) != kEnd;
  }

  // The file name after the ':': one character dropped, the stem up to its dot (kept), the
  // extension up to a dot or a blank. False where the log ended first.
  bool CaptureFileName(FileName& file) {
    const int dropped = log_.Peek();
    if (dropped == kEnd) return false;
    log_.Step();
    const auto store = [this, &file](const char* block, unsigned from, unsigned to) {
      file.StorePiece(block, from, to, log_.Words().crs);
    };
    if (dropped != grammar::kNameDot) {
      if (log_.Seek([](LogCursor<V>& log) { return log.Uploads().stem_ends; }, store) == kEnd) {
        return false;
      }
      file.Store(grammar::kNameDot);
      log_.Step();
    }
    const int end = log_.Seek([](LogCursor<V>& log) { return log.Uploads().name_ends; }, store);
    if (end == kEnd) return false;
    log_.Step();
    if (end == grammar::kNameBlank) file.BlankLast();
    return true;
  }

  LogCursor<V>& log_;
  UploadSink& uploads_;
  FastPathCounts& counts_;
  Text<grammar::kNameLength> name_;
  Text<grammar::kDateLength> date_;
  std::uint64_t number_ = 0;
};

}  // namespace skerrow::scan
