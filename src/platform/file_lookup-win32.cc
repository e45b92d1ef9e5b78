/*
 * Answers from a file's attributes, without opening it, and turns UTF-8 paths into UTF-16 for the
 * system.
 */
#include <windows.h>

#include "platform/file_lookup.h"
#include "platform/windows_text.h"

namespace skerrow {

std::optional<std::uint64_t> FindOrdinaryFile(const std::string& path, std::string*) {
  // No wildcard search: the path names one file, whatever characters it holds.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(FromUtf8(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  // Hidden and system files count as not there, just as directories and devices do.
  constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  if ((data.dwFileAttributes & kNotOrdinary) != 0) return std::nullopt;
  // Widened before the shift, or the high half would be lost: high 1, low 0 is 4294967296 bytes.
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::size_t MaxPathLength() { return 32767; }

std::string SystemPathOf(const std::string& written, TextEncoding encoding) {
  return encoding == TextEncoding::kUtf8 ? written : Cp437AsUtf8(written);
}

}  // namespace skerrow
