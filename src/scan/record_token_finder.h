// Finding, fast, the tokens of a callers log that can begin a record.
#pragma once

#include <cstdint>

#include "platform/text_reader.h"

namespace skerrow {

/// Reads, into `LookFor`, the next token of `log` that can begin a record: one whose first
/// character is '*', or a 'U' followed by a 'p' (or by the end of the buffer, where the next
/// character cannot be seen yet). Every other token is passed over without
/// being read one by one: the buffer is searched for the bytes that may start a record, and a
/// byte found counts only where it starts a token (at 0, 9, 18 ... characters into its word,
/// CRs not counted). Returns 1, or -1 when the log ends first. `log` must stand where the
/// token loop would read its next token.
int ReadRecordToken(TextReader& log, char (&LookFor)[10]);

/// True for a byte that may start a record or ends the log: '*', 'U' or Ctrl-Z.
inline bool IsRecordStartByte(char c) { return c == '*' || c == 'U' || c == '\x1a'; }

/// The search for the bytes that may start a record or end the log ('*', 'U', Ctrl-Z), in
/// blocks of 64 bytes: from `block` on, in steps of 64 while 64 bytes are left before `end`,
/// the first block that holds such a byte, with a bit for each of them in `bits` (bit i for
/// byte i); or, where fewer than 64 bytes are left, that place with `bits` 0.
const char* FindRecordStartBlock(const char* block, const char* end, std::uint64_t& bits);

}  // namespace skerrow
