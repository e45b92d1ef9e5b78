// Windows helpers shared by the platform files: file names and the system's error texts.
#pragma once

#include <windows.h>

#include <string>

namespace skerrow {

/// A path of code page 437 bytes, as every text of the system, as a wide Windows file name.
std::wstring WideFileName(const std::string& path);

/// UTF-8 and back, for file names the system hands out, which need not fit code page 437.
std::string Utf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

/// The system's description of the error `code`, without its line end.
std::string SystemReason(DWORD code);

}  // namespace skerrow
