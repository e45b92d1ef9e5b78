/*
 * Hands the whole scan to the processor family in use.
 */
#include "scan/callers_log_scanner.h"

#include "scan/processor_family.h"

namespace skerrow {

void ScanCallersLog(TextBuffer& log, UploadSink& uploads, FastPathCounts* counts) {
  // Takes the counts where `counts` is null, and is dropped on return.
  FastPathCounts not_asked;
  CurrentProcessorFamily().scan(log, uploads, counts != nullptr ? *counts : not_asked);
}

}  // namespace skerrow
