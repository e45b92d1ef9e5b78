// libFuzzer target: arbitrary bytes as configuration and callers log, through reading,
// scanning, ordering and writing the bulletin. The scan must find exactly what the scanning
// rules, written out plainly, find, with every processor family.
//
// Input: one byte n, then n bytes of configuration file, then the callers log. The byte after
// the log's first one sets how the log is cut into reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "../scan/reference_scan.h"
#include "main/config.h"
#include "scan/callers_log_scanner.h"
#include "scan/processor_family.h"
#include "text/byte_stream.h"
#include "text/text_reader.h"
#include "text/text_writer.h"
#include "uploads/bulletin.h"
#include "uploads/bulletin_format.h"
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
  // The log by the rules, upload for upload: the last 15 of them, as the list keeps them.
  MemorySource rules_source(log_bytes, 1 + chunk % 5);
  TextReader rules_log(rules_source, 2);
  const std::vector<testing::ReferenceUpload> by_rules = testing::ReferenceScan(rules_log).Run();
  UploadList expected;
  for (const testing::ReferenceUpload& u : by_rules) {
    FileNameField file = {};
    UploaderField uploader = {};
    DateField date = {};
    u.file.copy(file, sizeof file - 1);
    u.uploader.copy(uploader, sizeof uploader - 1);
    u.date.copy(date, sizeof date - 1);
    expected.AddUpload(file, uploader, date, u.number);
  }
  // The scan with every processor family finds the same; the best one's list goes on.
  UploadList list;
  for (const ProcessorFamily* family : ProcessorFamiliesHere()) {
    UseProcessorFamily(*family);
    MemorySource log_source(log_bytes, chunk);
    TextReader log(log_source, chunk * 3);
    list = UploadList();
    ScanCallersLog(log, list);
    for (int p = 0; p < UploadList::kPlaces; ++p) {
      Check(std::string_view(list[p].FileName) == expected[p].FileName);
      Check(std::string_view(list[p].Uploader) == expected[p].Uploader);
      Check(std::string_view(list[p].Date) == expected[p].Date);
      Check(list[p].Filled == expected[p].Filled);
    }
  }

  list.Organize();

  StringSink sink;
  TextWriter out(sink);
  WriteBulletin(config.BBSname, list, out);
  Check(out.Flush());
  const std::string& bulletin = sink.bytes();
  Check(bulletin.starts_with("@MOREOFF@@X0D"));
  Check(bulletin.ends_with("\r\n\xf0\r\n"));
  Check(bulletin.find('\0') == std::string::npos);

  // The display formats carry no control byte but the line ends and their own SGR sequences.
  const std::string plain = FormatBulletin(bulletin, BulletinFormat::kPlain);
  const std::string ansi = FormatBulletin(bulletin, BulletinFormat::kAnsi);
  for (const std::string* each : {&plain, &ansi}) {
    const std::string& formatted = *each;
    for (std::size_t at = 0; at < formatted.size(); ++at) {
      const auto byte = static_cast<unsigned char>(formatted[at]);
      if (byte >= 32 && byte != 127) continue;
      if (byte == '\r' || byte == '\n') continue;
      Check(each == &ansi && byte == 27 && formatted.compare(at, 3, "\x1b[0") == 0);
      const std::size_t end = formatted.find('m', at);
      Check(end != std::string::npos &&
            formatted.find_first_not_of("0123456789;", at + 2) == end);
      at = end;
    }
  }
  Check(ansi.ends_with("\x1b[0m\r\n"));
  return 0;
}
