/*
 * Checks that TextWriter stores LF as CR LF in a ByteSink and that Flush reports whether the
 * writing succeeded. The tests flush before they look at the sink or the error.
 */
#include "text/text_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace skerrow {
namespace {

TEST(TextWriter, StoresEachLineFeedAsCarriageReturnLineFeed) {
  struct Case {
    std::string written;
    std::string stored;
  };
  // A CR already in the text is kept and gets no special treatment: "\r\n" is stored as "\r\r\n".
  const Case cases[] = {
      {"", ""},           {"abc", "abc"},       {"a\n", "a\r\n"},           {"\n\r", "\r\n\r"},
      {"\r\n", "\r\r\n"}, {"\n\n", "\r\n\r\n"}, {"x\n\r\n", "x\r\n\r\r\n"},
  };
  for (const Case& c : cases) {
    StringSink sink;
    TextWriter out(sink);
    out.Write(c.written);
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(sink.bytes(), c.stored) << "written '" << c.written << "'";
  }
}

// 9000 characters written become 12000 stored bytes, handed over in many small writes whose order
// must survive.
TEST(TextWriter, HandsOnLongOutputWhole) {
  StringSink sink;
  TextWriter out(sink);
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    out.Write("ab\n");
    expected += "ab\r\n";
  }
  EXPECT_TRUE(out.Flush());
  EXPECT_EQ(sink.bytes(), expected);
}

class FullDisk final : public ByteSink {
 public:
  bool Write(const char*, std::size_t) override { return false; }
  std::string Error() const override { return "No space left on device"; }
};

// Write returns nothing that is checked here; the failure shows at Flush.
TEST(TextWriter, ReportsAFailedWriteAtFlush) {
  FullDisk sink;
  TextWriter out(sink);
  out.Write("text\n");
  EXPECT_FALSE(out.Flush());
  EXPECT_EQ(out.error(), "No space left on device");
}

}  // namespace
}  // namespace skerrow
