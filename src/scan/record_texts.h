// The texts a record keeps: a caller's name and date, put together from words, and an upload's
// file name, put together from its captured characters. Bytes are copied in fixed-size pieces
// into room past the text's end, which a copy right after can be served from without waiting.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/block_masks.h"
#include "scan/grammar.h"
#include "uploads/upload_list.h"

namespace skerrow::scan {

/// A text of words, up to `kLength` characters (more are counted, not kept); a word's text ends
/// at its first NUL.
template <std::size_t kLength>
class Text {
 public:
  /// At most this many bytes of a word are handed to AddWord() at once; as many are readable
  /// from its first.
  static constexpr std::size_t kPiece = 32;

  void Clear() { Put(0); }
  bool full() const { return length_ == kLength; }
  const char (&bytes() const)[kLength + 1] { return room_.text; }

  /// Starts a new word of the text.
  void StartWord() { cut_ = false; }
  /// Adds the `length` bytes of the word's text at `bytes` (no CR, no NUL among them); kPiece
  /// bytes are readable there.
  void AddText(const char* bytes, std::size_t length) {
    static_assert(kLength <= kPiece, "a text's room holds one piece past its end");
    if (cut_ || length_ == kLength) return;
    std::memcpy(reinterpret_cast<char*>(&room_) + length_, bytes, kPiece);
    Put(std::min(length_ + std::min(length, kPiece), kLength));
  }
  /// Adds `length` bytes of the word (no CR among them) at `bytes`, up to a NUL, which ends the
  /// word's text; kPiece bytes are readable there.
  void AddWord(const char* bytes, std::size_t length) {
    length = std::min(length, kPiece);
    const auto nul = static_cast<const char*>(std::memchr(bytes, '\0', length));
    AddText(bytes, nul != nullptr ? static_cast<std::size_t>(nul - bytes) : length);
    cut_ = cut_ || nul != nullptr;
  }
  /// Adds the bytes [from, to) of `block` that `crs` does not mark.
  void AddWordPiece(const char* block, unsigned from, unsigned to, std::uint64_t crs) {
    std::uint64_t left = crs & From(from) & Below(to);
    // CRs right after the word's text (before a line end) are passed over.
    if (left != 0 && left == (From(static_cast<unsigned>(std::countr_zero(left))) & Below(to))) {
      to = static_cast<unsigned>(std::countr_zero(left));
      left = 0;
    }
    for (;;) {
      const unsigned stop = left != 0 ? static_cast<unsigned>(std::countr_zero(left)) : to;
      for (unsigned at = from; at < stop; at += kPiece) {
        AddWord(block + at, std::min<std::size_t>(kPiece, stop - at));
      }
      if (left == 0) return;
      from = stop + 1;
      left &= left - 1;
    }
  }
  /// Adds `c`, where there is room.
  void Add(char c) {
    if (length_ < kLength) {
      room_.text[length_] = c;
      Put(length_ + 1);
    }
  }

 private:
  void Put(std::size_t length) {
    length_ = length;
    room_.text[length_] = '\0';
  }

  struct Room {
    char text[kLength + 1];
    char past_the_text[kPiece];
  };
  static_assert(sizeof(Room) >= kLength + kPiece, "a piece copied at the text's end stays in it");
  Room room_ = {};
  std::size_t length_ = 0;
  bool cut_ = false;
};

/// A good upload's file name: the characters captured after the dropped one, in 12 blanks;
/// those past the twelfth are counted, not kept.
class FileName {
 public:
  FileName() {
    static_assert(grammar::kFileNameLength == 12);
    std::memcpy(room_.name, "            ", sizeof room_.name);
  }
  const FileNameField& bytes() const { return room_.name; }

  void Store(char c) {
    if (count_ < grammar::kFileNameLength) room_.name[count_] = c;
    ++count_;
  }
  /// Stores the bytes [from, to) of `block` that `crs` does not mark.
  void StorePiece(const char* block, unsigned from, unsigned to, std::uint64_t crs) {
    if ((crs & From(from) & Below(to)) == 0) {
      // Copied at once into the room past the name; the blanks and the NUL are put back after.
      if (count_ < grammar::kFileNameLength) {
        std::memcpy(reinterpret_cast<char*>(&room_) + count_, block + from,
                    sizeof room_.past_the_name);
        count_ += to - from;
        Finish();
      } else {
        count_ += to - from;
      }
      return;
    }
    for (unsigned at = from; at < to; ++at) {
      if ((crs >> at & 1) == 0) Store(block[at]);
    }
  }
  /// The blank that ends the extension takes the place of the character stored last.
  void BlankLast() {
    if (count_ != 0 && count_ - 1 < grammar::kFileNameLength) {
      room_.name[count_ - 1] = grammar::kSpace;
    }
  }

 private:
  // Blanks where nothing was stored, and the NUL: the name's 16 bytes as two words, each byte
  // kept or made a blank by a mask of the places stored (no byte-by-byte loop).
  void Finish() {
    static_assert(sizeof room_.name + sizeof room_.past_the_name >= 16);
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    const auto kept = [](std::size_t bytes) {
      return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
    };
    std::uint64_t words[2];
    std::memcpy(words, &room_, sizeof words);
    for (std::size_t half = 0; half < 2; ++half) {
      const std::size_t stored = count_ > 8 * half ? count_ - 8 * half : 0;
      std::uint64_t word = InByteOrder(words[half]);
      word = (word & kept(stored)) | (kBlanks & ~kept(stored));
      words[half] = InByteOrder(word);
    }
    std::memcpy(&room_, words, sizeof words);
    room_.name[grammar::kFileNameLength] = '\0';
  }

  // Eight bytes turned so that byte i stands in bits 8i to 8i + 7, as a little-endian processor
  // loads them (and stores them back, turned again).
  static std::uint64_t InByteOrder(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
  }

  struct Room {
    FileNameField name;
    char past_the_name[16];
  };
  static_assert(sizeof(Room) >= grammar::kFileNameLength - 1 + sizeof(Room::past_the_name),
                "a copy at the last place stored stays in the room");
  Room room_ = {};
  std::size_t count_ = 0;
};

}  // namespace skerrow::scan
