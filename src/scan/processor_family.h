// The processor families the scan is compiled for: the program picks the best the processor
// has at start, and the tests run every one of them.
#pragma once

#include <span>

#include "scan/fast_path_counts.h"
#include "text/text_buffer.h"
#include "uploads/upload_record.h"

namespace skerrow {

/// One family's scan: the same rules over its vector of bytes.
struct ProcessorFamily {
  const char* name;  ///< "portable", "SSE2", "AVX2"
  void (*scan)(TextBuffer& log, UploadSink& uploads, FastPathCounts& counts);
};

/// The families this build holds that this processor can run, the best last: "portable"
/// everywhere, then "SSE2" and "AVX2" on x86-64 where the processor has them.
std::span<const ProcessorFamily* const> ProcessorFamiliesHere();

/// The family in use: the best one here, unless UseProcessorFamily() chose another.
const ProcessorFamily& CurrentProcessorFamily();

/// Uses `family`, one of ProcessorFamiliesHere(), from now on (for tests of every family).
void UseProcessorFamily(const ProcessorFamily& family);

/// The plain C++ family, eight bytes at a time, which every build holds.
extern const ProcessorFamily kPortableFamily;

}  // namespace skerrow
