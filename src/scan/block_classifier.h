// What the bytes of a block of 64 are to the record search and to the word reads, written once
// over a family's ByteVector. This is where the search and the word reads meet the text-mode
// rules: a CR is dropped by the stream, a Ctrl-Z ends it, a NUL ends a word's text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "scan/byte_vector.h"
#include "scan/record_token_finder.h"
#include "scan/word_bytes.h"
#include "text/text_reader.h"

namespace skerrow::record_token_search {

/// The white space of a block, a bit for each byte (bit i for byte i): `blanks` for the bytes
/// the formatted reads skip (9 to 12 and 32), `carriage_returns` for the CRs, which the stream
/// drops and which therefore neither end a word nor count in it.
struct Spaces {
  std::uint64_t blanks;
  std::uint64_t carriage_returns;
};

/// What a close look at a block finds, a bit for each byte. Of the bytes that may start a
/// record ('*' and 'U'), those right after a word byte (33 to 127) are in
/// `starts_after_word_byte`, the others in `starts` with every Ctrl-Z, which ends the log.
struct StartBytes {
  std::uint64_t starts;
  std::uint64_t starts_after_word_byte;
  std::uint64_t spaces;
};

/// What an upload record's rules look for in 64 bytes, a bit for each byte.
struct UploadBytes {
  std::uint64_t colons_and_bs;  // ':' and 'b', which end the search for the file name
  std::uint64_t dots;           // '.'
  std::uint64_t spaces;         // ' ' (the blank the capture stops at, not the other white space)
  std::uint64_t carriage_returns;  // CR, which the stream drops
  std::uint64_t ctrl_zs;           // Ctrl-Z, which ends it
  std::uint64_t stars_and_us;      // '*' and 'U', which may start the next record
};

template <ByteVector V>
struct BlockClassifier {
  static V Blanks(V bytes) { return bytes.Equal(' ') | bytes.InRange('\t', '\f'); }
  static V StarsAndUs(V bytes) { return bytes.EqualEither('*', 'U'); }
  static V Starts(V bytes) { return StarsAndUs(bytes) | bytes.Equal(TextReader::kCtrlZ); }

  /// The bytes of the 64 at `block` that are `byte`.
  static std::uint64_t Find(const char* block, char byte) {
    std::uint64_t found = 0;
    for (std::size_t at = 0; at < kBlockSize; at += V::kBytes) {
      found |= V::Load(block + at).Equal(byte).Bits() << at;
    }
    return found;
  }

  /// The '*'s, 'U's and Ctrl-Zs of the 64 bytes at `block`.
  static std::uint64_t StartBits(const char* block) {
    std::uint64_t starts = 0;
    for (std::size_t at = 0; at < kBlockSize; at += V::kBytes) {
      starts |= Starts(V::Load(block + at)).Bits() << at;
    }
    return starts;
  }

  /// True when the 64 bytes at `block` hold a '*', a 'U' or a Ctrl-Z.
  static bool MayHoldStart(const char* block) {
    V starts = Starts(V::Load(block));
    for (std::size_t at = V::kBytes; at < kBlockSize; at += V::kBytes) {
      starts = starts | Starts(V::Load(block + at));
    }
    return starts.Bits() != 0;
  }

  /// The spaces among the 9 bytes before `block`, bit k for the byte 9 - k bytes before it.
  static std::uint64_t SpacesBefore(const char* block) {
    constexpr std::size_t kLoaded = std::max<std::size_t>(16, V::kBytes);
    std::uint64_t spaces = 0;
    for (std::size_t at = 0; at < kLoaded; at += V::kBytes) {
      spaces |= V::Load(block - kLoaded + at).Equal(' ').Bits() << at;
    }
    return spaces >> (kLoaded - 9);
  }

  /// The close look at the 64 bytes at `block`, which reads the bytes before and after them
  /// too. A 'U' counts only where the byte after it is a 'p' or a CR (which the stream drops):
  /// the caller sees to a 'U' whose next byte is not the search's.
  static StartBytes ClassifyStarts(const char* block) {
    StartBytes start_bytes{0, 0, 0};
    for (std::size_t at = 0; at < kBlockSize; at += V::kBytes) {
      const V bytes = V::Load(block + at);
      const V after_word_byte = V::Load(block + at - 1).Above(' ');
      const V before_p = V::Load(block + at + 1).EqualEither('p', TextReader::kCarriageReturn);
      const V starts = bytes.Equal('*') | (bytes.Equal('U') & before_p);
      const V ends = bytes.Equal(TextReader::kCtrlZ);
      start_bytes.starts |= (starts.AndNot(after_word_byte) | ends).Bits() << at;
      start_bytes.starts_after_word_byte |= (starts & after_word_byte).Bits() << at;
      start_bytes.spaces |= bytes.Equal(' ').Bits() << at;
    }
    return start_bytes;
  }

  /// The Spaces of the 64 bytes at `block` (the other bits, unused, are compiled away).
  static Spaces WhiteSpace(const char* block) {
    const WordBytes word_bytes = ClassifyWordBytes(block);
    return {word_bytes.blanks, word_bytes.carriage_returns};
  }

  /// The UploadBytes of the first `kCovered` of the 64 bytes at `block`; the bits of the others
  /// are clear.
  template <std::size_t kCovered>
  static UploadBytes ClassifyUploadBytes(const char* block) {
    static_assert(kCovered <= kBlockSize && kCovered % V::kBytes == 0);
    UploadBytes upload_bytes{0, 0, 0, 0, 0, 0};
    for (std::size_t at = 0; at < kCovered; at += V::kBytes) {
      const V bytes = V::Load(block + at);
      upload_bytes.colons_and_bs |= bytes.EqualEither(':', 'b').Bits() << at;
      upload_bytes.dots |= bytes.Equal('.').Bits() << at;
      upload_bytes.spaces |= bytes.Equal(' ').Bits() << at;
      upload_bytes.carriage_returns |= bytes.Equal(TextReader::kCarriageReturn).Bits() << at;
      upload_bytes.ctrl_zs |= bytes.Equal(TextReader::kCtrlZ).Bits() << at;
      upload_bytes.stars_and_us |= StarsAndUs(bytes).Bits() << at;
    }
    return upload_bytes;
  }

  /// ClassifyWordBytes: the Spaces, the Ctrl-Zs and the NULs.
  static WordBytes ClassifyWordBytes(const char* block) {
    WordBytes word_bytes{0, 0, 0, 0};
    for (std::size_t at = 0; at < kBlockSize; at += V::kBytes) {
      const V bytes = V::Load(block + at);
      word_bytes.blanks |= Blanks(bytes).Bits() << at;
      word_bytes.carriage_returns |= bytes.Equal(TextReader::kCarriageReturn).Bits() << at;
      word_bytes.ctrl_zs |= bytes.Equal(TextReader::kCtrlZ).Bits() << at;
      word_bytes.nuls |= bytes.Equal('\0').Bits() << at;
    }
    return word_bytes;
  }
};

}  // namespace skerrow::record_token_search
