#include "platform/terminal.h"

#include <gtest/gtest.h>

namespace skerrow {
namespace {

// TERM decides whether the screen is drawn and the preview coloured. A POSIX terminal says
// what it is only through TERM; a Windows console places the cursor unless TERM says "dumb".
TEST(CanPlaceCursor, OnlyADumbTerminalOrOneOfNoKnownTypeCannot) {
#ifdef _WIN32
  constexpr bool kWithoutType = true;
#else
  constexpr bool kWithoutType = false;
#endif
  EXPECT_TRUE(CanPlaceCursor("xterm-256color"));
  EXPECT_TRUE(CanPlaceCursor("linux"));
  EXPECT_FALSE(CanPlaceCursor("dumb"));
  EXPECT_EQ(CanPlaceCursor(nullptr), kWithoutType);
  EXPECT_EQ(CanPlaceCursor(""), kWithoutType);
}

}  // namespace
}  // namespace skerrow
