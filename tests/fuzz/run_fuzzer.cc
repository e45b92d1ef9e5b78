// libFuzzer target: arbitrary bytes as configuration and callers log, through reading,
// scanning, ordering and writing the bulletin.
//
// Input: one byte n, then n bytes of configuration file, then the callers log. The byte after
// the log's first one sets how the log is cut into reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "main/config.h"
#include "platform/byte_stream.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"
#include "scan/callers_log_scanner.h"
#include "uploads/bulletin.h"
#include "uploads/upload_list.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skerrow;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t config_size = std::min<std::size_t>(data[0], size - 1);
  const std::string_view config_bytes = input.substr(1, config_size);
  const std::string_view log_bytes = input.substr(1 + config_size);

  Config config;
  MemorySource config_source(config_bytes, 5);
  TextReader cfg(config_source, 3);
  ReadConfig(cfg, 64, config);
  Check(config.logname.size() <= 65 && config.DisplayBBS.size() <= 65);

  const std::size_t chunk =
      log_bytes.empty() ? 1 : 1 + static_cast<unsigned char>(log_bytes[0]) % 17;
  MemorySource log_source(log_bytes, chunk);
  TextReader log(log_source, chunk * 3);
  UploadList list;
  ScanCallersLog(log, list);

  list.Organize();

  StringSink sink;
  TextWriter out(sink);
  WriteBulletin(config.BBSname, list, out);
  Check(out.Flush());
  const std::string& bulletin = sink.bytes();
  Check(bulletin.starts_with("@MOREOFF@@X0D"));
  Check(bulletin.ends_with("\r\n\xf0\r\n"));
  Check(bulletin.find('\0') == std::string::npos);
  return 0;
}
