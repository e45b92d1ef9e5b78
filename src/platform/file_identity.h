// What tells files apart whatever their paths, and the files a bulletin must never be.
#pragma once

#include <cstdint>
#include <string_view>

namespace skerrow {

/// What tells files apart whatever their paths: the same identity is the same file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// A file of the run that the bulletin must never replace, and what it is, as "the callers log".
struct ProtectedFile {
  FileIdentity identity;
  std::string_view what;
};

}  // namespace skerrow
