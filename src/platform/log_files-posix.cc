#include <glob.h>
#include <sys/stat.h>

#include <ctime>

#include "platform/log_files.h"
#include "platform/safe_path-posix.h"

namespace skerrow {
namespace {

// Adds `path` to `found` where the walk there ends at a regular file; false where a step on
// the way is refused.
bool AddIfRegular(const std::string& path, std::vector<FoundLog>& found, std::string* refused) {
  PathEnd end;
  std::string failure;
  switch (WalkPath(path, WalkFor::kReading, &end, &failure)) {
    case Walked::kRefused:
      *refused = failure;
      return false;
    case Walked::kFailed:
      return true;
    case Walked::kToTheEnd:
      break;
  }
  if (!end.exists || !S_ISREG(end.status.st_mode)) return true;
  found.push_back({{path, static_cast<std::int64_t>(end.status.st_mtime)},
                   {static_cast<std::uint64_t>(end.status.st_dev),
                    static_cast<std::uint64_t>(end.status.st_ino)}});
  return true;
}

}  // namespace

bool IsPattern(const std::string& path) { return path.find_first_of("*?[") != std::string::npos; }

bool FindLogFiles(const std::string& pattern, std::vector<FoundLog>& found, std::string* refused) {
  struct stat named {};
  if (!IsPattern(pattern) || lstat(pattern.c_str(), &named) == 0) {
    return AddIfRegular(pattern, found, refused);
  }
  // The matches are only names: each is then walked as any path of the configuration is.
  glob_t matches{};
  const int result = glob(pattern.c_str(), GLOB_NOSORT, nullptr, &matches);
  bool walked = true;
  for (std::size_t i = 0; result == 0 && walked && i < matches.gl_pathc; ++i) {
    walked = AddIfRegular(matches.gl_pathv[i], found, refused);
  }
  globfree(&matches);
  return walked;
}

std::optional<LogDate> LocalDateOf(std::int64_t utc_seconds) {
  const std::time_t moment = static_cast<std::time_t>(utc_seconds);
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
  return LogDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace skerrow
