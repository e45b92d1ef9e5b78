// The name of a caller record, put together from its words.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "uploads/upload_list.h"

namespace skerrow {

/// The characters a name word is read as: a name holds no more than this many.
inline constexpr std::size_t kViewedWordLength = sizeof(UploaderField) - 1;

/// A caller's name: its words, each followed by one blank, cut at 30 characters. It is kept
/// where it was put together and handed on from there: a copy right after the stores of its
/// words would have to wait for them.
class CallerName {
 public:
  /// Starts a new name, with no words.
  void Clear() { Put(0); }

  /// `word` holds no NUL, and 30 bytes are readable from its first.
  void Add(std::string_view word) {
    // Each word is copied at once, into room for a whole word past the name's end; only the
    // first 30 characters count.
    auto* const room = reinterpret_cast<char*>(&room_);
    std::memcpy(room + length_, word.data(), kViewedWordLength);
    length_ = std::min(length_ + word.size(), kViewedWordLength);
    room[length_] = ' ';  // one blank after each word, where there is room for it
    Put(length_ + (length_ < kViewedWordLength ? 1 : 0));
  }

  /// True once the name holds 30 characters: further words change nothing.
  bool full() const { return length_ == kViewedWordLength; }

  /// The name, ending at its NUL (the bytes after it are left from the words).
  const UploaderField& full_name() const { return room_.name; }

 private:
  void Put(std::size_t length) {
    length_ = length;
    reinterpret_cast<char*>(&room_)[length_] = '\0';
  }

  struct Room {
    UploaderField name;
    char past_the_name[kViewedWordLength];
  };
  static_assert(sizeof(Room) == sizeof(UploaderField) + kViewedWordLength);

  Room room_ = {};
  std::size_t length_ = 0;
};

}  // namespace skerrow
