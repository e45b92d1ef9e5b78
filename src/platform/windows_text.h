// Windows helpers shared by the platform files: texts and file names, the system's error texts.
#pragma once

#include <windows.h>

#include <string>

namespace skerrow {

/// UTF-8, the program's own texts and paths, and back to the system's wide ones.
std::string Utf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

/// `text` in the code page of the console (its OEM code page where there is none), as a
/// program reading a redirected stream takes it; '?' where it has no letter.
std::string InConsoleCodePage(const std::wstring& text);

/// Code page 437 bytes, as DOS wrote a configuration, in UTF-8.
std::string Cp437AsUtf8(const std::string& bytes);

/// The system's description of the error `code`, without its line end.
std::string SystemReason(DWORD code);

}  // namespace skerrow
