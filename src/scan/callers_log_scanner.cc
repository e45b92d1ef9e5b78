#include "scan/callers_log_scanner.h"

#include "scan/processor_family.h"

namespace skerrow {

void ScanCallersLog(TextReader& log, UploadSink& uploads) {
  CurrentProcessorFamily().scan(log, uploads);
}

}  // namespace skerrow
