/*
 * Converts text between the system's UTF-16 and UTF-8 or a code page, and turns system error codes
 * into UTF-8 messages. Each conversion calls the system twice, first without a buffer to learn the
 * size, then to fill a string of exactly that size. Lengths are passed explicitly, so no
 * terminating null is counted in the result.
 */
#include "platform/windows_text.h"

namespace skerrow {

std::string Cp437AsUtf8(const std::string& bytes) {
  constexpr UINT kCodePage437 = 437;
  // The system call takes a length of 0 as an error, so empty text is answered before it.
  if (bytes.empty()) return {};
  const int size = MultiByteToWideChar(kCodePage437, 0, bytes.data(),
                                       static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(kCodePage437, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                      size);
  return Utf8(wide);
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

std::string InConsoleCodePage(const std::wstring& text) {
  if (text.empty()) return {};
  UINT code_page = GetConsoleOutputCP();
  if (code_page == 0) code_page = GetOEMCP();
  const int size = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::string SystemReason(DWORD code) {
  // In UTF-16, as every text of the program is UTF-8: the system's code page would garble a
  // reason in another language.
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores the address of its own buffer in `text`, hence the
  // cast, and LocalFree must release it once the text is copied. Inserts are ignored because no
  // arguments are passed for placeholders such as %1.
  const DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = size != 0 ? Utf8(std::wstring(text, size)) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  // Strips the full stop as well as the line end, so that a reason fits inside a longer message:
  // "Access is denied.\r\n" becomes "Access is denied".
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == '.' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return reason;
}

}  // namespace skerrow
