// How often the scan's fast paths carried a record, and how often the rules had to read it
// instead: the tests hold each benchmark shape to its fast path with these, so that a fast path
// cannot stop being taken unnoticed.
#pragma once

#include <cstdint>

namespace skerrow {

struct FastPathCounts {
  std::uint64_t callers_in_window = 0;      // caller records read on their window's masks
  std::uint64_t callers_by_rules = 0;       // ... and word by word
  std::uint64_t marks_in_window = 0;        // upload records whose 'b' or ':' stood in their window
  std::uint64_t marks_by_search = 0;        // ... and whose marker search went on past it
  std::uint64_t names_in_window = 0;        // file names captured on their window's masks
  std::uint64_t names_by_rules = 0;         // ... and a piece at a time
  std::uint64_t near_misses_looked_at = 0;  // 'U's the first pass left that begin no mark
  std::uint64_t next_tokens_ahead = 0;      // records whose next token was found before their end
  std::uint64_t marks_past_crs = 0;         // upload tokens with CRs in them matched at once
};

}  // namespace skerrow
