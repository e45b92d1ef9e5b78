#include "text/marked_utf8_source.h"

#include <gtest/gtest.h>

#include <string>

namespace skerrow {
namespace {

// Everything `bytes` reads as, served `chunk` bytes a read and taken `capacity` a read.
std::string ReadAll(const std::string& bytes, std::size_t chunk, std::size_t capacity) {
  MemorySource memory(bytes, chunk);
  MarkedUtf8Source source(memory);
  std::string read;
  char buffer[64];
  for (long n; (n = source.Read(buffer, capacity)) > 0;)
    read.append(buffer, static_cast<std::size_t>(n));
  return read;
}

TEST(MarkedUtf8Source, UnmarkedBytesStayAndMarkedUtf8BecomesCodePage437) {
  struct Case {
    std::string bytes;
    std::string read;
  };
  const Case cases[] = {
      {"Caf\x82 BBS\r\n", "Caf\x82 BBS\r\n"},      // code page 437, as DOS wrote it
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // UTF-8 without the mark is taken as bytes
      {"", ""},
      {"\xef\xbb", "\xef\xbb"},
      {"\xef\xbb\xbf", ""},
      {"\xef\xbb\xbf"
       "Caf\xc3\xa9 \xe2\x89\xa1\r\nx.log",
       "Caf\x82 \xf0\r\nx.log"},
      {"\xef\xbb\xbf"
       "\xe2\x95\x94\xe2\x95\x90\xc2\xa0",
       "\xc9\xcd\xff"},  // lines, no-break space
      {"\xef\xbb\xbf"
       "tea \xe2\x98\x95 \xf0\x9f\x98\x80!",
       "tea ? ?!"},  // not in code page 437
      {"\xef\xbb\xbf"
       "\xe2\x98\xba\x01",
       "?\x01"},  // its graphics of 1 to 31 are no characters
      {"\xef\xbb\xbf"
       "a\xc3"
       "b\x80\xff\xe2\x89",
       "a?b????"},  // no UTF-8
  };
  for (const Case& c : cases) {
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{64}}) {
      for (const std::size_t capacity : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
        EXPECT_EQ(ReadAll(c.bytes, chunk, capacity), c.read)
            << "'" << c.bytes << "' in reads of " << chunk << ", taken " << capacity
            << " at a time";
      }
    }
  }
}

}  // namespace
}  // namespace skerrow
