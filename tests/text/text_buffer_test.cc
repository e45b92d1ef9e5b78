#include "text/text_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace skerrow {
namespace {

// The bytes read start a page, and the slack on both sides of them can be read (under
// AddressSanitizer a read outside the buffer fails the test).
TEST(TextBuffer, ReadsIntoAPageWithSlackAroundIt) {
  const std::string log(100, 'x');
  MemorySource source(log);
  TextBuffer bytes(source, 64);
  ASSERT_TRUE(bytes.Fill());
  const std::string_view rest = bytes.Unread();
  EXPECT_EQ(rest.size(), 64u);
  const char* const start = rest.data();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % 4096, 0u);
  int sum = 0;
  for (const char* p = start - TextBuffer::kSlack; p != start; ++p) sum += *p;
  for (std::size_t i = 0; i < TextBuffer::kSlack; ++i) sum += rest.data()[rest.size() + i];
  EXPECT_EQ(sum, 0) << "the slack starts out zero";
}

}  // namespace
}  // namespace skerrow
