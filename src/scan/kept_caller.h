// A caller record read on windows, kept as a copy of them: on most logs another caller record
// follows before any upload, so its name and date are built only where an upload takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/grammar.h"
#include "scan/record_texts.h"
#include "scan/window_words.h"
#include "text/text_buffer.h"

namespace skerrow::scan {

template <ByteVector V>
class KeptCaller {
 public:
  using Name = Text<grammar::kNameLength>;
  using Date = Text<grammar::kDateLength>;

  /// Keeps the record read on the windows `near` (its token to its end word) and `rest` (its
  /// date; the same window as `near`, or one of its own): `names`, the first byte of each name
  /// word in `near`, and `date`, the date word's in `rest`.
  template <class M>
  void Keep(const WindowWords<M>& near, const WindowWords<M>& rest, M names, M date) {
    Copy(near_, near);
    rest_apart_ = &rest != &near;
    if (rest_apart_) Copy(rest_, rest);
    names_ = names;
    date_ = date;
    wide_ = sizeof(M) > sizeof(std::uint64_t);
    waiting_ = true;
  }

  /// Forgets the record kept: a record read by the rules has built its texts itself.
  void Drop() { waiting_ = false; }

  /// Builds the name and date of the record kept into `name` and `date`, where one waits.
  void BuildInto(Name& name, Date& date) {
    if (!waiting_) return;
    waiting_ = false;
    if (wide_) {
      Build<Bits128>(name, date);
    } else {
      Build<std::uint64_t>(name, date);
    }
  }

 private:
  // A window's bytes, with a word's piece after them, and its word ends and CRs.
  struct Window {
    static constexpr std::size_t kCopied = kWindowBytes<Bits128> + Name::kPiece;
    alignas(32) char bytes[kCopied];
    Bits128 ends, crs;
  };
  static_assert(TextBuffer::kSlack >= Name::kPiece, "a window's copy is read whole");

  template <class M>
  static void Copy(Window& kept, const WindowWords<M>& words) {
    std::memcpy(kept.bytes, words.at, kWindowBytes<M> + Name::kPiece);
    kept.ends = words.ends;
    kept.crs = words.crs;
  }

  template <class M>
  static TextMasks<M> MasksOf(const Window& kept) {
    TextMasks<M> words{kept.bytes, static_cast<M>(kept.ends), static_cast<M>(kept.crs), 0};
    for (unsigned half = 0; half < kWindowBytes<M>; half += 64) {
      words.nuls |= M{BlockBits<V>(kept.bytes + half, [](V bytes) { return bytes.Equal('\0'); })}
                    << half;
    }
    return words;
  }

  template <class M>
  void Build(Name& name, Date& date) const {
    const TextMasks<M> near = MasksOf<M>(near_);
    const TextMasks<M> rest = rest_apart_ ? MasksOf<M>(rest_) : near;
    name.Clear();
    for (auto names = static_cast<M>(names_); names != 0 && !name.full(); names &= names - 1) {
      AddWord(name, near, LowestBit(names));
      name.Add(grammar::kSpace);
    }
    date.Clear();
    AddWord(date, rest, static_cast<M>(date_));
  }

  Window near_ = {}, rest_ = {};
  Bits128 names_ = 0, date_ = 0;
  bool wide_ = false;        // windows of 128 bytes, else 64
  bool rest_apart_ = false;  // the date stands in a window of its own, else in `near_`
  bool waiting_ = false;     // the texts are not built yet
};

}  // namespace skerrow::scan
