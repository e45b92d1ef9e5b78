/*
 * Gets a regular file's size through WalkPath(), where only a refused walk fills in `refused`, and
 * passes configured paths on as raw bytes.
 */
#include <limits.h>
#include <sys/stat.h>

#include "platform/file_lookup.h"
#include "platform/safe_path-posix.h"

namespace skerrow {

std::optional<std::uint64_t> FindOrdinaryFile(const std::string& path, std::string* refused) {
  PathEnd end;
  std::string failure;
  switch (WalkPath(path, WalkFor::kReading, &end, &failure)) {
    case Walked::kToTheEnd:
      break;
    case Walked::kRefused:
      *refused = failure;
      return std::nullopt;
    case Walked::kFailed:
      return std::nullopt;  // the open that follows says what it finds
  }
  if (!end.exists || !S_ISREG(end.status.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(end.status.st_size);
}

// PATH_MAX counts the terminating null, which a path's length leaves out.
std::size_t MaxPathLength() { return PATH_MAX - 1; }

std::string SystemPathOf(const std::string& written, TextEncoding) { return written; }

}  // namespace skerrow
