// An upload record read on masks of its 64 bytes, for the records that stand there plainly:
// the upload record's rules (record_rules.h) worked out from the masks at once instead of
// character by character. Any other record is read by those rules.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/block_classifier.h"
#include "scan/byte_vector.h"
#include "scan/records.h"
#include "text/byte_classes.h"

namespace skerrow::record_token_search {

/// A file name put together in two stores of eight bytes, which the copy made of it right after
/// can be served from without waiting: stores of single bytes would make it wait.
struct FileNameRoom {
  FileNameField file;
  char past_the_name[16 - sizeof(FileNameField)];

  /// The file name of the first `kept` bytes at `from` (16 of them readable), in blanks.
  void Fill(const char* from, unsigned kept) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    const auto keep = [](unsigned bytes) {
      return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << 8 * bytes) - 1;
    };
    // Byte i in bits 8i to 8i + 7, as a little-endian processor loads them.
    const auto in_byte_order = [](std::uint64_t word) {
      if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
      return word;
    };
    std::uint64_t words[2];
    std::memcpy(words, from, sizeof words);
    words[0] = in_byte_order(words[0]);
    words[1] = in_byte_order(words[1]);
    const std::uint64_t first = keep(std::min(kept, 8u));
    // The second eight bytes: up to four of the name, then its NUL.
    const std::uint64_t second = keep(kept > 8 ? kept - 8 : 0);
    words[0] = (words[0] & first) | (kBlanks & ~first);
    words[1] = ((words[1] & second) | (kBlanks & ~second)) & keep(4);
    words[0] = in_byte_order(words[0]);
    words[1] = in_byte_order(words[1]);
    std::memcpy(this, words, sizeof words);
  }
};
static_assert(sizeof(FileNameRoom) == 16);

/// Where the upload record's rules stop, in the bytes at `at` that `bytes` covers, for a record
/// from its byte `record` on: at the 'b' of a bad upload, or at the byte that ends the file name
/// after the ':', which is `found` (the 'b' or the ':'). 64 where they stop elsewhere or not
/// plainly, with a CR or Ctrl-Z before.
inline unsigned PlainRecordStop(const UploadBytes& bytes, const char* at, unsigned record,
                                unsigned& found) {
  const auto from = [](std::uint64_t mask, unsigned first) {
    return first < 64 ? static_cast<unsigned>(std::countr_zero(mask >> first << first)) : 64u;
  };
  found = from(bytes.colons_and_bs, record);
  unsigned stop = found;
  if (found < 64 && at[found] == ':') {
    // The character after the ':' is dropped; the file name is the characters up to the first
    // '.' (kept) and then up to the next '.' or blank, unless the dropped one is a '.'.
    const unsigned name = found + 2;
    const unsigned after_dot = at[found + 1] == '.' ? name : from(bytes.dots, name) + 1;
    stop = from(bytes.dots | bytes.spaces, after_dot);
  }
  return stop < 64 && from(bytes.not_plain, record) > stop ? stop : 64;
}

/// Reads the upload record whose token starts at `at` and hands on a good upload, where the
/// token is "Uploaded", its ninth byte a word byte or white space, and the record stands whole
/// within the 64 bytes at `at` and before `end` with no CR or Ctrl-Z in it. Returns where the
/// token loop then stands, or null, with nothing done, for any other record.
template <ByteVector V>
const char* ReadPlainUploadRecord(const char* at, const char* end, ScanState& state) {
  constexpr std::size_t kFileNameLength = sizeof(FileNameField) - 1;
  if (end - at < 64 || std::memcmp(at, "Uploaded", 8) != 0) return nullptr;
  // The token takes the ninth byte where it is a word byte; white space is the record's.
  const auto ninth = static_cast<unsigned char>(at[8]);
  if (ninth == '\0' || kByteKinds[ninth] == kSpecial) return nullptr;
  const unsigned record = IsPlainWordByte(ninth) ? 9 : 8;

  // Most records stand within 32 bytes; the others are looked at in 64.
  unsigned found;
  unsigned stop =
      PlainRecordStop(BlockClassifier<V>::template ClassifyUploadBytes<32>(at), at, record, found);
  if (stop >= 32) {
    stop = PlainRecordStop(BlockClassifier<V>::template ClassifyUploadBytes<64>(at), at, record,
                           found);
    if (stop >= 64) return nullptr;
  }
  if (stop == found) return at + stop + 1;  // a bad upload

  // The first 12 characters captured, in blanks; a blank stop takes the place of the last.
  const unsigned name = found + 2;
  const unsigned count = stop - name;
  const unsigned kept =
      count > kFileNameLength ? kFileNameLength : count - (at[stop] == ' ' && count != 0);
  FileNameRoom room;
  room.Fill(at + name, kept);
  const FileNameField& file = room.file;
  state.uploads.AddUpload(file, state.caller.name.full_name(), state.caller.Date, state.number++);
  return at + stop + 1;
}

}  // namespace skerrow::record_token_search
