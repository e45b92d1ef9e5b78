#include "console/message_line.h"

#include <gtest/gtest.h>

#include <string>

namespace skerrow {
namespace {

TEST(MessageLine, ControlBytesAreEscapedSoTheLineStaysOneLineOfText) {
  struct Case {
    std::string text;
    std::string to_file;
    std::string to_terminal;
  };
  const Case cases[] = {
      {"callers.log", "callers.log", "callers.log"},
      {"a\nb", "a\\nb", "a\\nb"},
      {"\x1b]0;owned\a", "\\033]0;owned\\a", "\\033]0;owned\\a"},
      {"\x1b[2J", "\\033[2J", "\\033[2J"},
      {std::string("\0\t\r\x7f", 4), "\\000\\t\\r\\177", "\\000\\t\\r\\177"},
      {"\b\v\f\x1f", "\\b\\v\\f\\037", "\\b\\v\\f\\037"},
      // A C1 control in UTF-8 (CSI, U+009B): escaped for a terminal; a file keeps the bytes,
      // which in code page 437 are the letters of a path.
      {"x\xc2\x9b"
       "2J",
       "x\xc2\x9b"
       "2J",
       "x\\302\\2332J"},
      {"\xc2\xa0\xc2", "\xc2\xa0\xc2", "\xc2\xa0\xc2"},
      {"C:\\BBS\\UPLOADS.BBS", "C:\\BBS\\UPLOADS.BBS", "C:\\BBS\\UPLOADS.BBS"},
      // A byte of 128 to 159 outside UTF-8 is a C1 control to an 8-bit terminal (155: CSI).
      {"\xe2\x89\xa1 \x80\x9b", "\xe2\x89\xa1 \x80\x9b", "\xe2\x89\xa1 \\200\\233"},
      {"a\x9b"
       "2J",
       "a\x9b"
       "2J",
       "a\\2332J"},
      {"\xe2\x9b", "\xe2\x9b", "\xe2\\233"},
      {"\xe2\x9b\x84 \xe9t\xe9", "\xe2\x9b\x84 \xe9t\xe9", "\xe2\x9b\x84 \xe9t\xe9"},
      {"\xf0\x9f\x98\x80\xed\x9f\xbf", "\xf0\x9f\x98\x80\xed\x9f\xbf",
       "\xf0\x9f\x98\x80\xed\x9f\xbf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeControls(c.text, false), c.to_file) << c.text;
    EXPECT_EQ(EscapeControls(c.text, true), c.to_terminal) << c.text;
  }
}

TEST(MessageLine, EachMessageIsOnePrefixedLine) {
  StringSink sink;
  MessageLines messages(sink, true);
  messages.Write("cannot open configuration file 'a\nb': No such file or directory");
  messages.WriteHint("Try 'skerrow --help'.");
  EXPECT_EQ(sink.bytes(),
            "skerrow: cannot open configuration file 'a\\nb': No such file or directory\n"
            "Try 'skerrow --help'.\n");
}

}  // namespace
}  // namespace skerrow
