/*
 * Opens a file with CreateFileW and reads it front to back through the handle that Open() stores.
 * Read() keeps the code of a failure in error_ for Error() to put into words, while Open() reports
 * its own through `error`.
 */
#include <windows.h>

#include "platform/input_file.h"
#include "platform/windows_files.h"
#include "platform/windows_text.h"

namespace skerrow {

struct InputFile::Handle {
  WindowsHandle file;
};

InputFile::InputFile() : handle_(std::make_unique<Handle>()) {}

InputFile::~InputFile() = default;

bool InputFile::Open(const std::string& path, std::string* error) {
  const std::wstring name = FromUtf8(path);
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = SystemReason(GetLastError());
    return false;
  }
  handle_->file = WindowsHandle(file);
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(file, &information)) identity_ = IdentityFrom(information);
  return true;
}

std::string InputFile::WhyRootMayNotTrustIt(const std::string&) const { return {}; }

long InputFile::Read(char* buffer, std::size_t capacity) {
  // One call asks for at most 1 GiB, so the count fits both a DWORD and the 32-bit long of
  // Windows.
  const DWORD wanted = capacity > (1u << 30) ? (1u << 30) : static_cast<DWORD>(capacity);
  DWORD got = 0;
  if (!ReadFile(handle_->file.get(), buffer, wanted, &got, nullptr)) {
    const DWORD code = GetLastError();
    // A pipe whose writer has closed it reads as the end of the input, not as a failure.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
    error_ = static_cast<int>(code);
    return -1;
  }
  return static_cast<long>(got);
}

std::string InputFile::Error() const { return SystemReason(static_cast<DWORD>(error_)); }

}  // namespace skerrow
