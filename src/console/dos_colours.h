// The colours of the PC text palette as ANSI numbers them.
#pragma once

namespace skerrow {

/// ANSI's number (30 + n for a foreground, 40 + n for a background) of each of the eight DOS
/// colours: 1 is blue, 4 red, 6 brown.
inline constexpr int kAnsiColourOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace skerrow
