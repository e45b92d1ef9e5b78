// Turning changes of the screen model into ANSI/VT bytes for a real terminal.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen.h"

namespace skerrow {

/// The bytes that turn a terminal showing `shown` into one showing `now`, in its top-left
/// 80 x 25 cells, and leave its cursor on the model's cursor. With no `shown` (a terminal in a
/// state not known) the terminal is cleared first. A terminal of fewer than 80 `columns` or 25
/// `rows` gets the cells that fit it and nothing beyond, so it never wraps or scrolls; the
/// cursor goes to the nearest cell it has.
std::string RenderChanges(const Screen* shown, const Screen& now, int columns = Screen::kColumns,
                          int rows = Screen::kRows);

/// The bytes that hand the terminal back: its own colours, and the cursor at the start of the
/// line below the screen's cursor, where the shell's prompt then begins.
inline constexpr const char* kHandBackTerminal = "\x1b[0m\r\n";

}  // namespace skerrow
