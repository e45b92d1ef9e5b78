/*
 * Turns a path or wildcard pattern into the ordinary files it names, and a moment into a local
 * date. FindLogFiles() first tries the pattern as a plain name, then splits it into root and
 * components and widens a list of candidate paths one component at a time. What cannot be listed
 * or does not exist drops out silently, so the search returns true whatever it finds.
 */
#include <windows.h>

#include <ctime>
#include <vector>

#include "platform/log_files.h"
#include "platform/windows_files.h"
#include "platform/windows_text.h"
#include "text/wildcard.h"

namespace skerrow {

bool IsPattern(const std::string& path) { return path.find_first_of("*?[") != std::string::npos; }

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the components of `path` start: past "C:", "C:\", "\\server\share\" or "\".
std::size_t RootLength(const std::string& path) {
  // Skips the server and the share: "\\server\share\a.log" gives 15, the index of "a.log". Below,
  // "C:\logs" gives 3 and "C:logs" gives 2.
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t at = 2;
    for (int part = 0; part < 2 && at < path.size(); ++part) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  std::size_t at = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  if (at < path.size() && IsSeparator(path[at])) ++at;
  return at;
}

// The components of `path` after its root, by either separator.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> components;
  std::size_t at = RootLength(path);
  while (at < path.size()) {
    std::size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    // Doubled or trailing separators leave empty pieces, which are dropped.
    if (end > at) components.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return components;
}

}  // namespace

bool FindLogFiles(const std::string& pattern, std::vector<FoundLog>& found, std::string*) {
  constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
  const auto add = [&](const std::string& path, const FILETIME& written) {
    const std::optional<FileIdentity> identity = IdentityOf(FromUtf8(path));
    // The time of change stays in FILETIME's own unit, 100 ns ticks since 1601, where POSIX stores
    // seconds.
    const std::int64_t ticks = static_cast<std::int64_t>(
        static_cast<std::uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime);
    found.push_back({{path, ticks}, identity.value_or(FileIdentity{})});
  };
  WIN32_FILE_ATTRIBUTE_DATA named{};
  if (GetFileAttributesExW(FromUtf8(pattern).c_str(), GetFileExInfoStandard, &named) ||
      !IsPattern(pattern)) {
    if (GetFileAttributesExW(FromUtf8(pattern).c_str(), GetFileExInfoStandard, &named) &&
        (named.dwFileAttributes & kNotOrdinary) == 0) {
      add(pattern, named.ftLastWriteTime);
    }
    return true;
  }
  // Component by component: a name as written, or the entries a wildcard matches, as the
  // system compares names (whatever their case); folders on the way, files at the end.
  const std::vector<std::string> components = Components(pattern);
  std::vector<std::string> ways = {pattern.substr(0, RootLength(pattern))};
  for (std::size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    std::vector<std::string> next;
    for (const std::string& way : ways) {
      // No separator goes after a bare "C:", since "C:\" would mean the drive's root instead of
      // its current folder.
      const std::string joined =
          way.empty() || IsSeparator(way.back()) || way.back() == ':' ? way : way + "\\";
      if (!IsPattern(components[i])) {
        // A plain component is not looked up here: if it is missing, a later listing or the final
        // check drops the path.
        next.push_back(joined + components[i]);
        continue;
      }
      WIN32_FIND_DATAW entry{};
      // Lists every entry and leaves the matching to WildcardMatches(), as the system's own search
      // knows no "[...]".
      const HANDLE search = FindFirstFileW(FromUtf8(joined + "*").c_str(), &entry);
      if (search == INVALID_HANDLE_VALUE) continue;
      do {
        const std::string name = Utf8(entry.cFileName);
        const bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // `folder == last` drops folders at the last component and files at the ones before it.
        if (name == "." || name == ".." || folder == last ||
            !WildcardMatches(components[i], name, true)) {
          continue;
        }
        next.push_back(joined + name);
      } while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    ways = std::move(next);
  }
  for (const std::string& way : ways) {
    // A path ending in a plain component may name nothing or a folder, so each is checked before
    // it is added.
    if (GetFileAttributesExW(FromUtf8(way).c_str(), GetFileExInfoStandard, &named) &&
        (named.dwFileAttributes & kNotOrdinary) == 0) {
      add(way, named.ftLastWriteTime);
    }
  }
  return true;
}

std::optional<LogDate> LocalDateOf(std::int64_t utc_seconds) {
  const __time64_t moment = utc_seconds;
  std::tm local{};
  if (_localtime64_s(&local, &moment) != 0) return std::nullopt;
  return LogDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace skerrow
