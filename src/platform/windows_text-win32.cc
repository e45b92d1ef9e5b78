/*
 * Converts text between byte strings and the wide strings of Windows, and turns error codes into
 * messages. Each conversion calls the system twice, first without a buffer to learn the size, then
 * to fill a string of that size. Lengths are passed explicitly, so no terminating NUL is counted
 * in the result.
 */
#include "platform/windows_text.h"

namespace skerrow {

std::wstring WideFileName(const std::string& path) {
  constexpr UINT kCodePage437 = 437;
  // The system call rejects a length of 0 as an error, so empty text is answered here.
  if (path.empty()) return {};
  const int size =
      MultiByteToWideChar(kCodePage437, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(kCodePage437, 0, path.data(), static_cast<int>(path.size()), wide.data(),
                      size);
  return wide;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string SystemReason(DWORD code) {
  char* text = nullptr;
  // The system allocates the text, hence LocalFree below. No arguments are passed, so placeholders
  // such as %1 must be left as they are.
  const DWORD size = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // A code the system has no text for still gives a reason: 99999 would read "error 99999".
  std::string reason = size != 0 ? std::string(text, size) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  // System messages usually end in ".\r\n"; stripping it lets the reason stand inside a longer
  // line.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == '.' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return reason;
}

}  // namespace skerrow
