// Files on Windows, shared by the platform's files: an open handle, and what is done with one.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "platform/file_identity.h"

namespace skerrow {

/// Open for others to read, write and delete meanwhile: a BBS keeps its files open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

/// An open handle, closed with it; INVALID_HANDLE_VALUE when none.
class WindowsHandle {
 public:
  WindowsHandle() = default;
  explicit WindowsHandle(HANDLE handle) : handle_(handle) {}
  WindowsHandle(WindowsHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  WindowsHandle& operator=(WindowsHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~WindowsHandle() {
    if (valid()) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

/// Writes all `size` bytes to `file`; on failure false with the system's code in `error`.
bool WriteAll(HANDLE file, const char* bytes, std::size_t size, DWORD* error);

FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& information);

/// The identity of the file at `path`, when there is one.
std::optional<FileIdentity> IdentityOf(const std::wstring& path);

}  // namespace skerrow
