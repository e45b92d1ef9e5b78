// libFuzzer target: arbitrary bytes as configuration and callers log, through reading,
// scanning, ordering and writing the bulletin. The scan must find exactly what the scanning
// rules, written out plainly, find, with every processor family.
//
// Input: one byte n, then n bytes of configuration file, then the callers log. The byte after
// the log's first one sets how the log is cut into reads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "../scan/reference_scan.h"
#include "../uploads/foreign_codes.h"
#include "main/config.h"
#include "readers/collected_uploads.h"
#include "readers/enigma_log.h"
#include "readers/icyboard_log.h"
#include "readers/line_source.h"
#include "readers/mystic_log.h"
#include "readers/renegade_log.h"
#include "readers/synchronet_log.h"
#include "readers/wwiv_log.h"
#include "scan/callers_log_scanner.h"
#include "scan/processor_family.h"
#include "text/byte_stream.h"
#include "text/text_reader.h"
#include "uploads/bulletin.h"
#include "uploads/bulletin_format.h"
#include "uploads/upload_list.h"

namespace {

// Ends the run where `condition` fails, saying which check it was.
void CheckAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "check failed: run_fuzzer.cc:%d\n", line);
  std::abort();
}
#define Check(condition) CheckAt((condition), __LINE__)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skerrow;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t config_size = std::min<std::size_t>(data[0], size - 1);
  const std::string_view config_bytes = input.substr(1, config_size);
  const std::string_view log_bytes = input.substr(1 + config_size);

  Config config;
  MemorySource config_source(WithoutUtf8Mark(config_bytes), 5);
  TextReader cfg(config_source, 3);
  ReadConfig(cfg, 64, EncodingOf(config_bytes), config);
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
    TextBuffer log(log_source, chunk * 3);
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

  // The BBS's own format: the sysop's name as written, the program's lines around it.
  const std::string bulletin =
      WriteBulletin(BuildBulletin(config.BBSname, list), BulletinFormat::kCodes);
  Check(bulletin.starts_with("@MOREOFF@@X0D"));
  Check(bulletin.ends_with("\r\n\xf0\r\n"));
  Check(bulletin.find('\0') == std::string::npos);

  // With a name of the sysop's that holds no code, nothing in any display format but the
  // writer's own codes may act on a terminal or a BBS, and no line starts with a caller's byte.
  const Bulletin safe_named = BuildBulletin("BBS", list);
  const struct {
    BulletinFormat format;
    const char* name;
  } displays[] = {{BulletinFormat::kCodes, "codes"},
                  {BulletinFormat::kPcboard, "pcboard"},
                  {BulletinFormat::kAnsi, "ansi"},
                  {BulletinFormat::kPipe, "pipe"},
                  {BulletinFormat::kPlain, "plain"}};
  for (const auto& display : displays) {
    const std::string bytes = WriteBulletin(safe_named, display.format);
    Check(testing::FirstForeignCode(display.name, bytes).empty());
    Check(std::count(bytes.begin(), bytes.end(), '\n') == 20);
    if (display.format == BulletinFormat::kAnsi) Check(bytes.ends_with("\x1b[0m\r\n"));
    if (display.format == BulletinFormat::kPipe) Check(bytes.ends_with("|16|07\r\n"));
  }

  // Every other package's reader on the same bytes: no text it finds acts as a code in any
  // display format, and the rows stay 15.
  using Reader = void (*)(LineSource&, CollectedUploads&);
  const Reader readers[] = {
      ReadSynchronetLog,
      ReadWwivLog,
      ReadRenegadeLog,
      ReadIcyBoardLog,
      [](LineSource& lines, CollectedUploads& uploads) { ReadMysticLog(lines, 1, uploads); },
      [](LineSource& lines, CollectedUploads& uploads) {
        ReadEnigmaLog(
            lines,
            [](std::int64_t) {
              return std::optional<LogDate>(LogDate{2027, 1, 1});
            },
            uploads);
      }};
  const auto found_by = [&](Reader read, std::size_t reads, LineSkipping skipping) {
    MemorySource other_source(log_bytes, reads);
    LineSource lines(other_source, skipping);
    CollectedUploads found;
    read(lines, found);
    return found;
  };
  // The same newest uploads, as many as a bulletin shows: a file read as its lines come keeps
  // its last ones, and those taken back after that leave it fewer, where one read newest first
  // keeps the ones before them.
  const auto same = [](const CollectedUploads& one, const CollectedUploads& other) {
    const std::vector<CollectedUpload> ones = one.uploads();
    const std::vector<CollectedUpload> others = other.uploads();
    const auto size = std::min(ones.size(), others.size());
    // As many as a bulletin shows, where either holds them.
    if (size < std::min<std::size_t>(std::max(ones.size(), others.size()), 15)) return false;
    return std::equal(ones.rbegin(), ones.rbegin() + static_cast<std::ptrdiff_t>(size),
                      others.rbegin(), [](const CollectedUpload& a, const CollectedUpload& b) {
                        return a.file == b.file && a.uploader == b.uploader && a.date == b.date;
                      });
  };
  for (const Reader read : readers) {
    // The lines a reader passes over, and the order it reads a fill in, change nothing of the
    // newest uploads it finds.
    const CollectedUploads found = found_by(read, chunk, LineSkipping::kPassOver);
    Check(same(found, found_by(read, chunk, LineSkipping::kNone)));
    Check(same(found, found_by(read, log_bytes.size() + 1, LineSkipping::kPassOver)));
    UploadList other;
    HandOn(found.uploads(), other, 0);
    other.Organize();
    const Bulletin other_bulletin = BuildBulletin("BBS", other);
    for (const auto& display : displays) {
      const std::string bytes = WriteBulletin(other_bulletin, display.format);
      Check(testing::FirstForeignCode(display.name, bytes).empty());
      Check(std::count(bytes.begin(), bytes.end(), '\n') == 20);
    }
    for (const char c : WriteBulletin(other_bulletin, BulletinFormat::kJson)) {
      Check(static_cast<unsigned char>(c) >= 32 || c == '\n');
    }
  }

  // The JSON holds no raw control byte and one upload for each kept.
  const std::string json = WriteBulletin(safe_named, BulletinFormat::kJson);
  Check(json.starts_with("{\"bbs\": \"BBS\", \"uploads\": [") && json.ends_with("\n]}\n"));
  std::size_t objects = 0;
  for (std::size_t at = 0; at < json.size(); ++at) {
    const auto byte = static_cast<unsigned char>(json[at]);
    Check(byte >= 32 || byte == '\n');
    Check(byte != 127 && byte != '<' && byte != '>' && byte != '&');
    if (json.compare(at, 9, "{\"file\": ") == 0) ++objects;
  }
  Check(objects == static_cast<std::size_t>(list.Kept()));
  return 0;
}
