// An upload record read on masks of its 64 bytes, for the records that stand there plainly:
// the upload record's rules (record_rules.h) worked out from the masks at once instead of
// character by character. Any other record is read by those rules.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "scan/block_classifier.h"
#include "scan/byte_vector.h"
#include "scan/records.h"
#include "text/byte_classes.h"

namespace skerrow::record_token_search {

/// Eight bytes turned so that byte i stands in bits 8i to 8i + 7, as a little-endian processor
/// loads them (and stores them back, turned again).
inline std::uint64_t InByteOrder(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

/// The eight bytes at `at`, in byte order.
inline std::uint64_t LoadInByteOrder(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return InByteOrder(word);
}

/// The low `bytes` bytes of a word in byte order.
constexpr std::uint64_t LowBytes(unsigned bytes) {
  return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << 8 * bytes) - 1;
}

/// A file name put together in two stores of eight bytes, which the copy made of it right after
/// can be served from without waiting: stores of single bytes would make it wait.
struct FileNameRoom {
  FileNameField file;
  char past_the_name[16 - sizeof(FileNameField)];

  /// The file name of the first `kept` bytes at `from` (16 of them readable), in blanks.
  void Fill(const char* from, unsigned kept) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    const std::uint64_t first = LowBytes(std::min(kept, 8u));
    // The second eight bytes: up to four of the name, then its NUL.
    const std::uint64_t second = LowBytes(kept > 8 ? kept - 8 : 0);
    const std::uint64_t words[2] = {
        InByteOrder((LoadInByteOrder(from) & first) | (kBlanks & ~first)),
        InByteOrder(((LoadInByteOrder(from + 8) & second) | (kBlanks & ~second)) & LowBytes(4)),
    };
    std::memcpy(this, words, sizeof words);
  }
};
static_assert(sizeof(FileNameRoom) == 16);

/// Where the rules of an upload record whose characters start at `at` come to, in the bytes that
/// `bytes` covers from there: `found`, the 'b' or ':' that ends the search; for a good upload
/// `name`, where the captured characters start, after the one dropped; `stop`, the 'b' of a bad
/// upload or the byte that ends the file name. `stop` is 64 where the rules go on past the bytes
/// covered, and kNotPlain where a Ctrl-Z stands before it.
struct PlainRecordPlaces {
  static constexpr unsigned kNotPlain = 65;

  PlainRecordPlaces(const UploadBytes& bytes, const char* at) {
    const auto from = [](std::uint64_t mask, unsigned first) {
      return first < 64 ? static_cast<unsigned>(std::countr_zero(mask >> first << first)) : 64u;
    };
    found = from(bytes.colons_and_bs, 0);
    stop = found;
    if (found < 64 && at[found] == ':') {
      // The character after the ':' (CRs passed over) is dropped; the file name is the
      // characters up to the first '.' (kept) and then up to the next '.' or blank, unless the
      // dropped one is a '.'.
      const unsigned dropped = from(~bytes.carriage_returns, found + 1);
      name = dropped + 1;
      const unsigned after_dot =
          dropped < 64 && at[dropped] == '.' ? name : from(bytes.dots, name) + 1;
      stop = from(bytes.dots | bytes.spaces, after_dot);
    }
    // A Ctrl-Z in the bytes covered stands before the stop, wherever that is.
    const unsigned ctrl_z = from(bytes.ctrl_zs, 0);
    if (ctrl_z < 64 && ctrl_z <= stop) stop = kNotPlain;
  }

  unsigned found;
  unsigned name = 0;
  unsigned stop;
};

/// The first ':' or 'b' from `from` on, with no Ctrl-Z before it and 64 bytes from it before
/// `end`; null where there is none.
template <ByteVector V>
const char* FindColonOrB(const char* from, const char* end) {
  for (; end - from >= 64; from += 64) {
    const UploadBytes bytes = BlockClassifier<V>::template ClassifyUploadBytes<64>(from);
    const std::uint64_t found = bytes.colons_and_bs;
    if ((bytes.ctrl_zs & (found ^ (found - 1))) != 0) return nullptr;  // at or before the first
    if (found != 0) {
      const char* const at = from + std::countr_zero(found);
      return end - at >= 64 ? at : nullptr;
    }
  }
  return nullptr;
}

/// Where the first CR stands among the eight bytes of `word`, in byte order; 8 where there is
/// none.
inline unsigned FirstCarriageReturn(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const std::uint64_t x = word ^ (kOnes * TextReader::kCarriageReturn);
  // A high bit at each byte that is a CR, exact up to the first.
  const std::uint64_t crs = (x - kOnes) & ~x & kHighs;
  return static_cast<unsigned>(std::countr_zero(crs)) / 8;
}

/// The byte after "Uploaded" at `at` and the CRs right after it, where its eight characters
/// stand there, a few CRs (which the stream drops) among them or none; null where the bytes are
/// anything else or run to `end`.
inline const char* AfterUploaded(const char* at, const char* end) {
  constexpr std::string_view kUploaded = "Uploaded";
  constexpr std::ptrdiff_t kLooked = 32;
  const char* const limit = end - at > kLooked ? at + kLooked : end;
  if (limit - at < 9 || *at != 'U') return nullptr;
  const char* p = at;
  const std::uint64_t uploaded = LoadInByteOrder(kUploaded.data());
  const std::uint64_t first = LoadInByteOrder(at);
  if (first == uploaded) {
    p += 8;
  } else if (const unsigned cr = FirstCarriageReturn(first);
             cr < 8 && ((first & LowBytes(cr)) | (LoadInByteOrder(at + 1) & ~LowBytes(cr))) ==
                           uploaded) {
    p += 9;  // "Uploaded" with one CR among its bytes, as most that CRs split have
  } else {
    for (const char character : kUploaded) {
      while (p != limit && *p == TextReader::kCarriageReturn) ++p;
      if (p == limit || *p != character) return nullptr;
      ++p;
    }
  }
  while (p != limit && *p == TextReader::kCarriageReturn) ++p;
  return p != limit ? p : nullptr;
}

/// Where the characters of the upload record whose token starts at `at` begin, where the token
/// is plainly "Uploaded": its eight characters, and a ninth that is a word byte (the token takes
/// it) or white space. Null for any other token.
inline const char* AfterPlainUploadToken(const char* at, const char* end) {
  const char* const ninth_at = AfterUploaded(at, end);
  if (ninth_at == nullptr) return nullptr;
  const auto ninth = static_cast<unsigned char>(*ninth_at);
  if (ninth == '\0' || kByteKinds[ninth] == kSpecial) return nullptr;
  return ninth_at + (IsPlainWordByte(ninth) ? 1 : 0);
}

/// The next record's token after a record that ends at `record_end` of the bytes at `at` that
/// `bytes` covers, where they show it plainly: the first '*' or 'U' from there on, with no
/// Ctrl-Z before it, at the record's end or right after white space (so it starts a word), and
/// a '*' or a 'U' before a 'p' or a CR, as the search's close look keeps them (a token that then
/// begins no record is read and passed over). Null where the search must look for it.
inline const char* PlainNextToken(const UploadBytes& bytes, const char* at, unsigned record_end,
                                  const char* end) {
  if (record_end >= 64) return nullptr;
  const std::uint64_t following = (bytes.stars_and_us | bytes.ctrl_zs) >> record_end << record_end;
  if (following == 0) return nullptr;
  const auto next = static_cast<unsigned>(std::countr_zero(following));
  const char* const token = at + next;
  if (*token == TextReader::kCtrlZ) return nullptr;  // the search stops there
  if (next != record_end && kByteKinds[static_cast<unsigned char>(token[-1])] != kBlank) {
    return nullptr;
  }
  if (*token == '*') return token;
  if (token + 1 == end) return nullptr;
  return token[1] == 'p' || token[1] == TextReader::kCarriageReturn ? token : nullptr;
}

/// Reads the upload record whose characters start at `at`, after its token, and hands on a good
/// upload, where the record stands whole before `end` with no Ctrl-Z in it, its file name within
/// the 64 bytes from its ':'. Returns where the token loop then stands, or null, with nothing
/// done, for any other record: at the next record's token where the bytes looked at show it
/// plainly (no token between can begin a record), or else at the record's end.
template <ByteVector V>
const char* ReadPlainUploadRecord(const char* at, const char* end, ScanState& state) {
  constexpr unsigned kFileNameLength = sizeof(FileNameField) - 1;
  if (end - at < 64) return nullptr;
  // Most records stand within 32 bytes; the others are looked at in 64.
  UploadBytes bytes = BlockClassifier<V>::template ClassifyUploadBytes<32>(at);
  PlainRecordPlaces places(bytes, at);
  if (places.stop == PlainRecordPlaces::kNotPlain) return nullptr;
  if (places.stop >= 32) {
    bytes = BlockClassifier<V>::template ClassifyUploadBytes<64>(at);
    places = PlainRecordPlaces(bytes, at);
    if (places.stop == PlainRecordPlaces::kNotPlain) return nullptr;
    if (places.stop >= 64) {
      // The file name runs past the 64 bytes, or there is no 'b' or ':' in them: the record
      // goes on from its 'b' or ':', looked at in the 64 bytes from there.
      at = places.found < 64 ? at + places.found : FindColonOrB<V>(at + 64, end);
      if (at == nullptr || end - at < 64) return nullptr;
      bytes = BlockClassifier<V>::template ClassifyUploadBytes<64>(at);
      places = PlainRecordPlaces(bytes, at);
      if (places.stop >= 64) return nullptr;
    }
  }
  const unsigned stop = places.stop;
  const char* next_token = PlainNextToken(bytes, at, stop + 1, end);
  if (next_token == nullptr) next_token = at + stop + 1;
  if (stop == places.found) return next_token;  // a bad upload

  // The first 12 characters captured, in blanks; a blank stop takes the place of the last. The
  // CRs among them, which the stream drops, are left out.
  const std::uint64_t captured = (std::uint64_t{1} << stop) - (std::uint64_t{1} << places.name);
  const std::uint64_t dropped_crs = bytes.carriage_returns & captured;
  const auto count = static_cast<unsigned>(std::popcount(captured ^ dropped_crs));
  const unsigned kept =
      count > kFileNameLength ? kFileNameLength : count - (at[stop] == ' ' && count != 0);
  const char* name = at + places.name;
  char without_crs[32];  // the pieces between the CRs, copied 16 bytes at a time
  if (dropped_crs != 0) {
    std::size_t length = 0;
    for (unsigned from = places.name;;) {
      const std::uint64_t crs = dropped_crs >> from << from;
      const unsigned to = crs != 0 ? static_cast<unsigned>(std::countr_zero(crs)) : stop;
      if (length < 16) std::memcpy(without_crs + length, at + from, 16);
      length += to - from;
      if (crs == 0) break;
      from = to + 1;
    }
    name = without_crs;
  }
  FileNameRoom room;
  room.Fill(name, kept);
  state.uploads.AddUpload(room.file, state.caller.name.full_name(), state.caller.Date,
                          state.number++);
  return next_token;
}

}  // namespace skerrow::record_token_search
