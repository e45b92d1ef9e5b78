// An upload record after its token: the marker search up to 'b' (a bad upload) or ':' (a good
// one), then a good upload's file name: one character dropped, the stem to its dot, the
// extension to a dot or a blank. Read on the masks of a window where it stands whole in one,
// else search by search across blocks and fills; the two paths side by side.
#pragma once

#include <cstdint>

#include "scan/caller_record.h"
#include "scan/fast_path_counts.h"
#include "scan/grammar.h"
#include "scan/log_cursor.h"
#include "scan/record_texts.h"
#include "uploads/upload_record.h"

namespace skerrow::scan {

template <ByteVector V>
class UploadRecord {
 public:
  static constexpr int kEnd = LogCursor<V>::kEnd;

  /// Hands each good upload to `uploads` with the name and date of `callers`' last record.
  UploadRecord(LogCursor<V>& log, CallerRecord<V>& callers, UploadSink& uploads,
               FastPathCounts& counts)
      : log_(log), callers_(callers), uploads_(uploads), counts_(counts) {}

  /// Reads an upload record after its token: the marker search, and for a good upload its file
  /// name, handed on. False where the log ended inside it; an upload cut off in its file name is
  /// handed on with what was captured.
  bool Read() {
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
      mark = log_.Seek([](LogCursor<V>& log) { return log.Uploads().marks; }, PassOver);
      if (mark == kEnd) return false;
      log_.Step();
    }
    if (mark == grammar::kBadMark) {
      // A failed upload ends at its mark: the walk goes on where the next token plainly starts
      // in the window, as after a good one.
      if (windowed) GoOnAfter(window_at, window, name_from);
      return true;
    }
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
    uploads_.AddUpload(file.bytes(), callers_.name(), callers_.date(), number_++);
    return whole;
  }

 private:
  // The window path: the file name from bit `from` of the window at `at` (after the ':'), where
  // it stands whole in the window with no Ctrl-Z, captured on its masks at once; the walk then
  // goes on where the next token plainly starts in the window. False, with nothing stored or
  // read, for any other.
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
    GoOnAfter(at, masks, end + 1);
    return true;
  }

  // Moves the walk to where the token loop goes on after a record that ends at byte `end` of
  // the window at `at` (64 for the window's end).
  void GoOnAfter(const char* at, const UploadWindowMasks& masks, unsigned end) {
    // The record's end as a bit: none where it is the window's end.
    const std::uint64_t record_end = end < 64 ? std::uint64_t{1} << end : 0;
    const NextToken next = NextTokenPlace(masks.search_stops, masks.white,
                                          ~(masks.white | masks.crs), record_end);
    counts_.next_tokens_ahead += next.ahead;
    log_.MoveTo(at + next.place);
  }

  // The rule path: the file name after the ':', a piece of a block at a time. False where the
  // log ended first.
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
  CallerRecord<V>& callers_;
  UploadSink& uploads_;
  FastPathCounts& counts_;
  std::uint64_t number_ = 0;
};

}  // namespace skerrow::scan
