/*
 * Writes whole buffers through an open handle, and identifies a file by its volume serial number
 * and file index.
 */
#include "platform/windows_files.h"

namespace skerrow {

bool WriteAll(HANDLE file, const char* bytes, std::size_t size, DWORD* error) {
  while (size != 0) {
    // WriteFile takes its count as a DWORD, so a larger size goes out in pieces of at most 1 GiB:
    // 2.5 GiB needs at least three calls.
    const DWORD part = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, bytes, part, &written, nullptr)) {
      *error = GetLastError();
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& information) {
  // Widened before the shift, as shifting a 32-bit value by 32 is undefined.
  return {information.dwVolumeSerialNumber,
          static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

std::optional<FileIdentity> IdentityOf(const std::wstring& path) {
  // An access of 0 is enough to query a file's information, and the backup flag lets a directory
  // be opened too.
  const WindowsHandle file(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(file.get(), &information) != 0;
  if (!known) return std::nullopt;
  return IdentityFrom(information);
}

}  // namespace skerrow
