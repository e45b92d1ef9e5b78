// The processor families the record search and the word classification are written for: the
// program picks the best the processor has at start, and the tests run every one of them.
#pragma once

#include <span>

#include "scan/record_token_finder.h"
#include "scan/word_bytes.h"

namespace skerrow {

/// One family's versions of the operations that differ by processor.
struct ProcessorFamily {
  const char* name;  ///< "portable", "SSE2", "AVX2"
  /// RecordTokenSearch::Find, on the search's stretch and bytes.
  const char* (*find)(record_token_search::Stretch& stretch, const char* begin, const char* end,
                      const char* from, WordProgress& word);
  /// RecordTokenSearch::Scan, on the search's stretch and bytes.
  const char* (*scan)(record_token_search::Stretch& stretch, const char* begin, const char* end,
                      const char* from, WordProgress& word, ScanState& state);
  /// ClassifyWordBytes.
  WordBytes (*classify)(const char* at);
};

/// The families this build holds that this processor can run, the best last: "portable"
/// everywhere, then "SSE2" and "AVX2" on x86-64 where the processor has them.
std::span<const ProcessorFamily* const> ProcessorFamiliesHere();

/// The family in use: the best one here, unless UseProcessorFamily() chose another.
const ProcessorFamily& CurrentProcessorFamily();

/// Uses `family`, one of ProcessorFamiliesHere(), from now on (for tests of every family).
void UseProcessorFamily(const ProcessorFamily& family);

namespace record_token_search {

/// The plain C++ family, eight bytes at a time, which every build holds.
extern const ProcessorFamily kPortable;

}  // namespace record_token_search
}  // namespace skerrow
