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
#include "uploads/upload_record.h"

namespace skerrow::scan {

/// A text of words, up to `kLength` characters (more are counted, not kept); a word's text ends
/// at its first NUL.
template <std::size_t kLength>
class Text {
 public:
  /// Bytes are copied this many at a time: as many are readable from the first handed over.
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
  /// Adds the bytes [from, to) of `block` that `crs` does not mark, up to the first that `nuls`
  /// marks, which ends the word's text; kPiece bytes are readable from each.
  void AddWordPiece(const char* block, unsigned from, unsigned to, std::uint64_t crs,
                    std::uint64_t nuls) {
    const std::uint64_t nul = nuls & From(from) & Below(to);
    if (nul != 0) to = static_cast<unsigned>(std::countr_zero(nul));
    ForEachStretchWithoutCrs(from, to, crs, [&](unsigned start, unsigned stop) {
      AddText(block + start, stop - start);
    });
    cut_ = cut_ || nul != 0;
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
  FileName() { std::memcpy(room_.name, kBlanks, grammar::kFileNameLength); }
  const FileNameField& bytes() const { return room_.name; }

  void Store(char c) {
    bytes_of_room()[Place(count_)] = c;
    ++count_;
  }
  /// Stores the bytes [from, to) of `block` that `crs` does not mark; 16 bytes are readable
  /// from each.
  void StorePiece(const char* block, unsigned from, unsigned to, std::uint64_t crs) {
    ForEachStretchWithoutCrs(from, to, crs, [&](unsigned start, unsigned stop) {
      // Copied at once into the room past the name; the blanks and the NUL are put back after.
      std::memcpy(bytes_of_room() + Place(count_), block + start, sizeof room_.past_the_name);
      count_ += stop - start;
    });
    std::memcpy(bytes_of_room() + Place(count_), kBlanks, sizeof room_.past_the_name);
    room_.name[grammar::kFileNameLength] = '\0';
  }
  /// The blank that ends the extension takes the place of the character stored last.
  void BlankLast() { bytes_of_room()[Place(count_ - 1)] = grammar::kSpace; }

 private:
  struct Room {
    FileNameField name;
    char past_the_name[16];
  };
  static_assert(sizeof(Room) >= grammar::kFileNameLength - 1 + sizeof(Room::past_the_name),
                "a copy at the last place stored stays in the room");
  static constexpr char kBlanks[] = "                ";
  // Where the character counted `count` goes: its place in the name, or past the name's NUL
  // for one past the twelfth (or before the first), so that no branch on the file name's
  // length is taken.
  static std::size_t Place(std::size_t count) {
    // A mask, as the compiler would make a branch of a choice.
    const std::size_t inside = 0 - static_cast<std::size_t>(count < grammar::kFileNameLength);
    return (count & inside) | (offsetof(Room, past_the_name) & ~inside);
  }
  char* bytes_of_room() { return reinterpret_cast<char*>(&room_); }
  static_assert(sizeof kBlanks - 1 == sizeof(Room::past_the_name), "as many as a piece copied");
  Room room_ = {};
  std::size_t count_ = 0;
};

}  // namespace skerrow::scan
