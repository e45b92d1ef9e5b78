/*
 * Picks the route afresh on each write, by content and by whether the handle is a console;
 * whichever route fails leaves its system code in error_ for Error().
 */
#include <windows.h>

#include "platform/standard_stream.h"
#include "platform/windows_files.h"
#include "platform/windows_text.h"

namespace skerrow {

bool StandardStream::Write(const char* bytes, std::size_t size) {
  DWORD code = 0;
  const HANDLE stream = GetStdHandle(which_ == kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  bool ok = true;
  if (content_ == Content::kBytes) {
    ok = WriteAll(stream, bytes, size, &code);
  } else if (DWORD mode = 0; GetConsoleMode(stream, &mode)) {
    // Each call is converted by itself, so a caller must not split a UTF-8 character between two
    // calls.
    const std::wstring wide = FromUtf8(std::string(bytes, size));
    DWORD written = 0;
    ok = wide.empty() ||
         WriteConsoleW(stream, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    if (!ok) code = GetLastError();
  } else {
    const std::string shown = InConsoleCodePage(FromUtf8(std::string(bytes, size)));
    ok = WriteAll(stream, shown.data(), shown.size(), &code);
  }
  // A later success does not clear the code of an earlier failure.
  if (!ok) error_ = static_cast<int>(code);
  return ok;
}

std::string StandardStream::Error() const { return SystemReason(static_cast<DWORD>(error_)); }

bool StandardStream::IsTerminal() const {
  // Only the call's success counts, since it fails for a file or pipe.
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which_ == kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE),
                        &mode) != 0;
}

}  // namespace skerrow
