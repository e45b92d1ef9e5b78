// What an interrupt does to a Windows console besides writing bytes to it.
#pragma once

#include <windows.h>

namespace skerrow {

/// Before it writes the restore bytes, an interrupt gives `console` back its `mode` (line
/// wrapping among its bits) and sets its colours to `attribute`.
void SetInterruptConsoleState(HANDLE console, WORD attribute, DWORD mode);

}  // namespace skerrow
