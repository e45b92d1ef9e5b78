// What an interrupt does to a Windows console besides writing bytes to it.
#pragma once

#include <windows.h>

namespace skerrow {

/// Before it writes the restore bytes, an interrupt sets `console`'s colours to `attribute`.
void SetInterruptConsoleAttribute(HANDLE console, WORD attribute);

}  // namespace skerrow
