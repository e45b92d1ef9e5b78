// Finding, fast, the tokens of a callers log that can begin a record.
#pragma once

#include <cstddef>

#include "platform/text_reader.h"

namespace skerrow {

/// The characters of a token: the token loop reads the log as words of at most this many.
constexpr std::size_t kTokenWidth = 9;

/// Reads, into `LookFor`, the next token of `log` that can begin a record: one whose first
/// character is '*', or a 'U' followed by a 'p' (or by the end of the buffer, where the next
/// character cannot be seen yet). Every other token is passed over without
/// being read one by one: the buffer is searched for the bytes that may start a record, and a
/// byte found counts only where it starts a token (at 0, 9, 18 ... characters into its word,
/// CRs not counted). Returns 1, or -1 when the log ends first. `log` must stand where the
/// token loop would read its next token.
int ReadRecordToken(TextReader& log, char (&LookFor)[kTokenWidth + 1]);

/// How far the current word has come: `count` characters (CRs not counted) before
/// `counted_to`.
struct WordCount {
  const char* counted_to;
  std::size_t count;
};

/// The search in one buffer: the first byte in [`from`, `end`) that starts a token and may
/// begin a record ('*', or a 'U' whose next byte, CRs passed over, is 'p' or lies past `end`),
/// or the first Ctrl-Z; `end` when there is none. `word` holds the count of the word that `from`
/// stands in and is carried on to the byte returned. The search reads the byte before `from` and
/// up to 63 bytes past `end` as well (TextReader::kSlack keeps them readable), but takes no
/// account of them.
const char* FindRecordToken(const char* from, const char* end, WordCount& word);

}  // namespace skerrow
