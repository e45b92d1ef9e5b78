// Finding, fast, the tokens of a callers log that can begin a record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "text/text_reader.h"

namespace skerrow {

struct ScanState;

/// The characters of a token: the token loop reads the log as words of at most this many.
constexpr std::size_t kTokenWidth = 9;

/// How far the current word has come: `count` characters (CRs not counted) before
/// `counted_to`.
struct WordProgress {
  const char* counted_to;
  std::size_t count;
};

namespace record_token_search {

constexpr std::size_t kBlockSize = 64;

/// What the search has worked out for 64 blocks of 64 bytes that follow each other: which
/// bytes of each block are worth a close look.
struct Stretch {
  static constexpr std::size_t kBlocks = 64;
  static constexpr std::size_t kSize = kBlocks * kBlockSize;

  const char* first_block = nullptr;  // null: nothing worked out
  /// Bit k set where block k holds a byte worth a close look.
  std::uint64_t blocks_with_candidates = 0;
  /// For each block so marked, those bytes, a bit for each (bit i for byte i).
  std::array<std::uint64_t, kBlocks> candidates;
};

}  // namespace record_token_search

/// The search for the tokens that can begin a record in the bytes of one buffer. It looks at
/// a buffer a stretch of 4 KiB at a time and keeps what it found there for the searches after,
/// so a buffer is looked at once however many records it holds.
class RecordTokenSearch {
 public:
  /// Searches the bytes [`begin`, `end`) from now on, which must not change while they are
  /// searched. Nothing before `begin` is taken into account, though the search reads the byte
  /// before `begin` and up to 63 bytes past `end` as well (TextReader::kSlack keeps them
  /// readable).
  void Start(const char* begin, const char* end) {
    begin_ = begin;
    end_ = end;
    stretch_.first_block = nullptr;
  }

  /// The first byte in [`from`, end) that starts a token and may begin a record ('*', or a 'U'
  /// whose next byte, CRs passed over, is 'p' or lies past the end, and whose eight bytes, where
  /// they stand in the bytes with no CR among them, are "Uploaded"), or the first Ctrl-Z; the
  /// end when there is none. `word` holds the count of the word that `from` stands in (0 where
  /// a token starts at `from`, whatever stands before it) and is carried on to the byte
  /// returned. `from` lies in [begin, end] of Start().
  const char* Find(const char* from, WordProgress& word);

  /// Find(), and the record of each token found read straight from the bytes into `state`, up to
  /// the first token whose record does not stand whole and plain in them, which is returned (or
  /// a Ctrl-Z, or the end, as Find() returns them).
  const char* Scan(const char* from, WordProgress& word, ScanState& state);

 private:
  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  record_token_search::Stretch stretch_;
};

/// Reads, token by token as the token loop does but passing over, unread, every token that
/// cannot begin a record, and reading straight from the buffer the records that stand there
/// whole and plain.
class RecordTokenFinder {
 public:
  /// Reads, into `LookFor`, the next token of `log` that may begin a record whose record the
  /// exact reads must read: one whose first character is '*', or a 'U' followed by a 'p' that
  /// may go on to "Uploaded" (where CRs or the end of the buffer keep that from being seen at
  /// once). The records of the tokens before it are read into `state` on the way. The buffer is
  /// searched for the bytes that may start a record, and a byte found counts only where it
  /// starts a token (at 0, 9, 18 ... characters into its word, CRs not counted). Returns 1, or
  /// -1 when the log ends first. `log` must stand where the token loop would read its next token.
  int ReadRecordToken(TextReader& log, char (&LookFor)[kTokenWidth + 1], ScanState& state);

 private:
  RecordTokenSearch search_;
  // The fill of the log's buffer that search_ was started on; none yet.
  std::uint64_t searched_fill_ = ~std::uint64_t{0};
};

}  // namespace skerrow
