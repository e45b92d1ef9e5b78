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
    kept_.waiting = false;  // this record's texts take the place of the one kept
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
    TakeKeptCaller();
    uploads_.AddUpload(file.bytes(), name_.bytes(), date_.bytes(), number_++);
    return whole;
  }

 private:
  // The words of the bytes at `at` that masks `M` cover, 64 or 128: a word starts at a word byte
  // whose last byte before it, CRs passed over, is white space, and ends at the white space (or
  // Ctrl-Z) after it.
  template <class M>
  struct WindowWords {
    const char* at;
    M white, crs, ctrl_zs, end_letters, search_stops;
    M word_bytes, starts, ends;
  };

  // Each window is classified anew from its own bytes. Put together instead from the masks of
  // the aligned blocks under it, kept while a few records are read in them, the dense logs ran
  // 3 to 22 % slower: the lookup and the shifts cost more than the classification they save.
  template <class M>
  static WindowWords<M> WordsAt(const char* at) {
    WindowWords<M> words{at, 0, 0, 0, 0, 0, 0, 0, 0};
    for (unsigned half = 0; half < kWindowBytes<M>; half += 64) {
      const WordMasks masks = ClassifyWords<V>(at + half);
      words.white |= M{masks.white} << half;
      words.crs |= M{masks.crs} << half;
      words.ctrl_zs |= M{masks.ctrl_zs} << half;
      words.end_letters |= M{masks.end_letters} << half;
      words.search_stops |= M{masks.search_stops} << half;
    }
    const M stops = words.white | words.ctrl_zs;
    words.word_bytes = ~(stops | words.crs);
    words.starts = words.word_bytes & ThroughCrs(stops, words.crs) << 1;
    words.ends = stops & ThroughCrs(words.word_bytes, words.crs) << 1;
    return words;
  }

  // The masks a word's text is taken from, at `at`: where words end, the CRs and the NULs.
  template <class M>
  struct TextMasks {
    const char* at;
    M ends, crs, nuls;
  };

  // Adds the word of `words` whose first byte is the bit `first` to `text`: its bytes up to
  // its first NUL, less the CRs in it; CRs right after it (before a line end) are no part of it.
  template <class Into, class M>
  static void AddWord(Into& text, const TextMasks<M>& words, M first) {
    const M end = LowestBit(words.ends & (0 - first));
    const M span = (0 - first) & (end - 1);  // word bytes and CRs alone
    const M crs_in_it = span & words.crs;
    const unsigned from = Lowest(first);
    text.StartWord();
    if (crs_in_it == 0 || crs_in_it + LowestBit(crs_in_it) == end) {
      text.AddText(words.at + from,
                   Lowest((words.nuls & span) | LowestBit(crs_in_it) | end) - from);
      return;
    }
    const unsigned to = PastHighest(span & ~words.crs);
    for (unsigned half = from / 64 * 64; half < to; half += 64) {
      text.AddWordPiece(words.at + half, std::max(from, half) - half, std::min(to - half, 64u),
                        static_cast<std::uint64_t>(words.crs >> half),
                        static_cast<std::uint64_t>(words.nuls >> half));
    }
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

  // A caller record read on the masks of a window from its token up to its end word, and of
  // that or a window from the end word on for the rest: windows of 64 bytes, or of 128 where a
  // name runs past those. False, with the walk where it stood, where it does not stand so, or a
  // Ctrl-Z ends the log in it.
  bool ReadCallerInWindow() { return ReadCallerIn<std::uint64_t>() || ReadCallerIn<Bits128>(); }

  template <class M>
  bool ReadCallerIn() {
    if (!log_.Holds(kWindowBytes<M>)) return false;
    const WindowWords<M> near = WordsAt<M>(log_.at());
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
      KeepCaller(near, near, words & (end_word - 1), date);
      log_.MoveTo(near.at + NextTokenPlace(near.search_stops, near.white, near.starts, date_end));
      return true;
    }
    const char* const end_word_at = near.at + Lowest(end_word);
    if (log_.limit() - end_word_at < kWindowBytes<M>) return false;
    const WindowWords<M> rest = WordsAt<M>(end_word_at);
    if (!FindDate(rest, M{1}, date, date_end)) return false;
    KeepCaller(near, rest, words & (end_word - 1), date);
    log_.MoveTo(rest.at + NextTokenPlace(rest.search_stops, rest.white, rest.starts, date_end));
    return true;
  }

  // A caller record read on windows is kept as a copy of them, their word ends and CRs, and the
  // first bytes of its name words and date word: on most logs another caller record follows
  // before any upload, so its texts are built only where an upload takes them.
  struct KeptWindow {
    static constexpr std::size_t kCopied =
        kWindowBytes<Bits128> + Text<grammar::kNameLength>::kPiece;
    static_assert(TextReader::kSlack >= Text<grammar::kNameLength>::kPiece,
                  "a window's copy is read whole");
    alignas(32) char bytes[kCopied];
    Bits128 ends, crs;
  };
  struct KeptCaller {
    KeptWindow near, rest;
    Bits128 names, date;  // the first byte of each name word in `near`, and the date's in `rest`
    bool wide;            // windows of 128 bytes, else 64
    bool rest_apart;      // the date stands in a window of its own, else in `near`
    bool waiting;         // the texts are not built yet
  };

  template <class M>
  static void Keep(KeptWindow& kept, const WindowWords<M>& words) {
    std::memcpy(kept.bytes, words.at, kWindowBytes<M> + Text<grammar::kNameLength>::kPiece);
    kept.ends = words.ends;
    kept.crs = words.crs;
  }

  template <class M>
  void KeepCaller(const WindowWords<M>& near, const WindowWords<M>& rest, M names, M date) {
    Keep(kept_.near, near);
    kept_.rest_apart = &rest != &near;
    if (kept_.rest_apart) Keep(kept_.rest, rest);
    kept_.names = names;
    kept_.date = date;
    kept_.wide = sizeof(M) > sizeof(std::uint64_t);
    kept_.waiting = true;
  }

  // Builds the name and date of the caller record kept, where one waits.
  void TakeKeptCaller() {
    if (!kept_.waiting) return;
    kept_.waiting = false;
    if (kept_.wide) {
      BuildKeptCaller<Bits128>();
    } else {
      BuildKeptCaller<std::uint64_t>();
    }
  }

  template <class M>
  static TextMasks<M> Kept(const KeptWindow& kept) {
    TextMasks<M> words{kept.bytes, static_cast<M>(kept.ends), static_cast<M>(kept.crs), 0};
    for (unsigned half = 0; half < kWindowBytes<M>; half += 64) {
      words.nuls |= M{BlockBits<V>(kept.bytes + half, [](V bytes) { return bytes.Equal('\0'); })}
                    << half;
    }
    return words;
  }

  template <class M>
  void BuildKeptCaller() {
    const TextMasks<M> near = Kept<M>(kept_.near);
    const TextMasks<M> rest = kept_.rest_apart ? Kept<M>(kept_.rest) : near;
    name_.Clear();
    for (auto names = static_cast<M>(kept_.names); names != 0 && !name_.full(); names &= names - 1) {
      AddWord(name_, near, LowestBit(names));
      name_.Add(grammar::kSpace);
    }
    date_.Clear();
    AddWord(date_, rest, static_cast<M>(kept_.date));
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
    // The record's end as a bit: none where it is the window's end.
    const std::uint64_t record_end = end + 1 < 64 ? std::uint64_t{1} << (end + 1) : 0;
    log_.MoveTo(at +
                NextTokenPlace(masks.search_stops, masks.white, ~(masks.white | crs), record_end));
    return true;
  }

  // Reads the rest of a caller record's token, from its first character.
  void ReadCallerToken() {
    for (std::size_t read = 0; read < grammar::kTokenWidth; ++read) {
      const int c = log_.Peek();
      if (c == kEnd || grammar::IsWhite(c)) return;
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
      const int found = log_.SeekInBlock(mask, Ignore);
      if (found != LogCursor<V>::kNotInBlock) return found != kEnd;
      // Most blocks hold no such letter: one test of each passes over them.
      log_.SkipBlocksWithout([](V bytes) {
        return bytes.Equal(grammar::kEndWordLetter) | bytes.Equal(grammar::kCtrlZ);
      });
    }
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
  KeptCaller kept_ = {};
  std::uint64_t number_ = 0;
};

}  // namespace skerrow::scan
