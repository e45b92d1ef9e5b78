/*
 * Feeds configuration text from memory to ReadConfig and checks both the result code and the
 * fields it fills. ReadFrom does the joining work: it picks the encoding, strips a UTF-8 mark, and
 * passes the rest through a TextReader in small pieces. Most tests are tables of cases run through
 * it; the exception is a source without end, which has to drive the reader directly. Together they
 * follow a file from top to bottom: the name on line one, the log and bulletin paths, then the
 * optional settings lines.
 */
#include "main/config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace skerrow {
namespace {

// Keeps the result next to the configuration because a refused file still has something to check:
// after kBadSetting, bad_setting holds the reason.
struct Read {
  ConfigResult result;
  Config config;
};

// Reads `bytes` as a run reads a configuration file: in the encoding they are written in.
Read ReadFrom(std::string_view bytes, std::size_t max_path = 4095) {
  // The tiny sizes, 7 and 3, are meant to make names, paths and multi-byte characters straddle the
  // pieces that are read, so a parser relying on one full buffer would fail here.
  MemorySource source(WithoutUtf8Mark(bytes), 7);
  TextReader cfg(source, 3);
  Read read{ConfigResult::kReadFailed, {}};
  // EncodingOf is given the bytes with their mark, since the mark counts in the choice, while the
  // reader above gets them without it, or the mark would end up in the name.
  read.result = ReadConfig(cfg, max_path, EncodingOf(bytes), read.config);
  return read;
}

TEST(ReadConfig, LineOneLengthDecidesWhereThePathsAreRead) {
  // The name takes at most 30 characters. After 29 its read still reaches the LF; after 30 it
  // stops short of it, and the search for the log path has to step over the rest of the line.
  const std::string name29(29, 'N');
  const std::string name30(30, 'N');
  struct Case {
    std::string what;
    std::string file;
    std::string name;
    std::string log;
    std::string bulletin;
  };
  const std::vector<Case> cases = {
      {"empty line 1", "\nC:\\BBS\\CALLERS\nC:\\BBS\\UPLOADS.BBS\n", "", "C:\\BBS\\CALLERS",
       "C:\\BBS\\UPLOADS.BBS"},
      {"ordinary name", "My BBS\nlog\nout\n", "My BBS", "log", "out"},
      {"29 characters", name29 + "\nlog\nout\n", name29, "log", "out"},
      {"30 characters: the LF is skipped by the word read", name30 + "\nlog\nout\n", name30, "log",
       "out"},
      {"31 or more, one word after: line 2 is the bulletin", name30 + "XLOG\nout\nthird\n", name30,
       "XLOG", "out"},
      {"31 or more, two words after", name30 + " a b\nlog\nout\n", name30, "a", "b"},
      {"31 or more, only blanks after", name30 + "  \t \nlog\nout\n", name30, "log", "out"},
      {"CR LF line ends", "Name\r\nlog\r\nout\r\n", "Name", "log", "out"},
      {"leading and trailing blanks kept", "  Spaced Out \t\nlog\nout\n", "  Spaced Out \t", "log",
       "out"},
      {"both paths on one line", "N\n  log    out  \n", "N", "log", "out"},
      {"empty lines and blanks before the paths", "N\n\n\n   log\n\n\t out\n", "N", "log", "out"},
      {"nothing after the second word is read", "N\nlog\nout\n\x01garbage\xff", "N", "log", "out"},
      {"bulletin path last, no line end", "N\nlog\nout", "N", "log", "out"},
      {"Ctrl-Z after the bulletin path", "N\nlog\nout\x1a more words", "N", "log", "out"},
      {"NUL ends the name where it stands", std::string("Ab\0cd\nlog\nout\n", 14), "Ab", "log",
       "out"},
      {"NUL ends a path", std::string("N\nlo\0g\nout\n", 11), "N", "lo", "out"},
      {"tab in the name", "A\tB\nlog\nout\n", "A\tB", "log", "out"},
  };
  for (const Case& c : cases) {
    const Read read = ReadFrom(c.file);
    EXPECT_EQ(read.result, ConfigResult::kRead) << c.what;
    EXPECT_EQ(std::string(read.config.BBSname), c.name) << c.what;
    EXPECT_EQ(read.config.logname, c.log) << c.what;
    EXPECT_EQ(read.config.DisplayBBS, c.bulletin) << c.what;
  }
}

TEST(ReadConfig, TellsWhenTheLogPathCameFromLineOne) {
  const std::string name30(30, 'N');
  struct Case {
    std::string file;
    bool ran_into_paths;
  };
  const std::vector<Case> cases = {
      {name30 + "XLOG\nout\n", true},     {name30 + " \t a b\nlog\nout\n", true},
      {name30 + "\nlog\nout\n", false},   {name30 + "  \t \nlog\nout\n", false},
      {name30 + "\r\nlog\nout\n", false}, {"Short\nlog\nout\n", false},
  };
  for (const Case& c : cases) {
    const Read read = ReadFrom(c.file);
    EXPECT_EQ(read.config.name_ran_into_paths, c.ran_into_paths) << c.file;
  }
}

TEST(ReadConfig, RefusesFilesThatEndEarlyOrHoldOverlongPaths) {
  struct Case {
    std::string what;
    std::string file;
    ConfigResult expected;
  };
  // Run with a longest path of 10, so 11 characters are one too many. Once a log path is found the
  // result changes from kEndedEarly to kNoBulletin. NULs count towards the length although a NUL
  // ends the path's text.
  const std::vector<Case> cases = {
      {"empty file", "", ConfigResult::kEndedEarly},
      {"name without line end", "My BBS", ConfigResult::kEndedEarly},
      {"name only", "My BBS\n", ConfigResult::kEndedEarly},
      {"log path only", "My BBS\nlog\n", ConfigResult::kNoBulletin},
      {"Ctrl-Z before the bulletin path", "My BBS\nlog\n\x1aout\n", ConfigResult::kNoBulletin},
      {"log path too long", "N\n" + std::string(11, 'p') + "\nout\n", ConfigResult::kPathTooLong},
      {"bulletin path too long", "N\nlog\n" + std::string(11, 'p'), ConfigResult::kPathTooLong},
      {"a path of NULs too long", "N\n" + std::string(11, '\0') + "\nout\n",
       ConfigResult::kPathTooLong},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadFrom(c.file, 10).result, c.expected) << c.what;
  }
  // Exactly 10 characters is still accepted, which fixes the limit as inclusive.
  EXPECT_EQ(ReadFrom("N\n" + std::string(10, 'p') + " out", 10).result, ConfigResult::kRead);
}

// A file that never ends, as /dev/zero: the same byte for ever.
class EndlessSource final : public ByteSource {
 public:
  explicit EndlessSource(char byte) : byte_(byte) {}
  // Fills the whole buffer each time and never returns 0 or an error, so only the parser's own
  // limit can stop the reading.
  long Read(char* buffer, std::size_t capacity) override {
    bytes_read += capacity;
    std::memset(buffer, byte_, capacity);
    return static_cast<long>(capacity);
  }
  std::string Error() const override { return {}; }
  std::size_t bytes_read = 0;

 private:
  char byte_;
};

TEST(ReadConfig, WordThatNeverEndsStopsPastTheLongestPath) {
  // NUL is the harder byte: it ends a path's text but not the word, so a limit applied only to the
  // characters kept would never be reached.
  for (const char byte : {'\0', 'z'}) {
    EndlessSource source(byte);
    TextReader cfg(source, 4096);
    Config config;
    EXPECT_EQ(ReadConfig(cfg, 4095, TextEncoding::kCp437, config), ConfigResult::kPathTooLong)
        << int{byte};
    // Thirty name characters and a word of 4096 come to 4126 bytes, which two reads of 4096 cover;
    // the bound of 12288 allows one more.
    EXPECT_LE(source.bytes_read, 3u * 4096) << "read no further than it must";
  }
}

// One configuration as editors save it: the name is code page 437 in the bulletin whatever the
// file's encoding, 30 characters counted as characters; the paths are the bytes as written.
TEST(ReadConfig, NameIsCodePage437AndPathsAreBytesAsWrittenInEveryEncoding) {
  struct Case {
    std::string what;
    std::string file;
    std::string name;
    std::string log;
  };
  // The literal is split before "cher" because a hex escape takes every hex digit that follows,
  // and 'c' is one.
  const std::string utf8_path = "/srv/bbs/B\xc3\xbc" "cher/callers.log";
  // The name is converted, so the UTF-8 bytes c3 a9 become the single byte 82, while the paths
  // keep their bytes. Counting bytes would break the case of 29 x and one accented letter: it is
  // 31 bytes but 30 characters. After a mark the text stays UTF-8 even when damaged, and each bad
  // byte turns into '?'.
  const std::vector<Case> cases = {
      {"UTF-8 with the mark",
       "\xef\xbb\xbf"
       "Caf\xc3\xa9 Node\n" +
           utf8_path + "\nout\n",
       "Caf\x82 Node", utf8_path},
      {"UTF-8 without the mark", "Caf\xc3\xa9 Node\n" + utf8_path + "\nout\n", "Caf\x82 Node",
       utf8_path},
      {"code page 437",
       "Caf\x82 Node\nC:\\B\x81"
       "cher\\CALLERS.LOG\nout\n",
       "Caf\x82 Node",
       "C:\\B\x81"
       "cher\\CALLERS.LOG"},
      // Windows-1252, ASCII paths: not UTF-8, so its bytes stand as code page 437 ones.
      {"code page 1252", "Caf\xe9 Node\nC:\\BBS\\CALLERS.LOG\nout\n", "Caf\xe9 Node",
       "C:\\BBS\\CALLERS.LOG"},
      {"a character without a letter in code page 437", "tea \xe2\x98\x95\nlog\nout\n", "tea ?",
       "log"},
      {"30 UTF-8 characters are 30 characters",
       "\xef\xbb\xbf" + std::string(29, 'x') + "\xc3\xa9\nlog\nout\n",
       std::string(29, 'x') + "\x82", "log"},
      {"a mark before bytes that are no UTF-8",
       "\xef\xbb\xbf"
       "a\xc3"
       "b\x80\nlog\nout\n",
       "a?b?", "log"},
  };
  for (const Case& c : cases) {
    const Read read = ReadFrom(c.file);
    EXPECT_EQ(read.result, ConfigResult::kRead) << c.what;
    EXPECT_EQ(std::string(read.config.BBSname), c.name) << c.what;
    EXPECT_EQ(read.config.logname, c.log) << c.what;
    EXPECT_FALSE(read.config.name_ran_into_paths) << c.what;
  }
}

TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
  // The bytes e9 and 84 lie outside ASCII and must survive unchanged, or the path would name
  // another file.
  std::string path = "c:\\bbs/Gen\xe9ral_\x84t\xe9 2.bbs~";
  UpperCase(path);
  EXPECT_EQ(path, "C:\\BBS/GEN\xe9RAL_\x84T\xe9 2.BBS~");
}

}  // namespace
}  // namespace skerrow

namespace skerrow {
namespace {

TEST(ReadConfig, SettingsAfterThePathsSetTheFormatsAndMoreLogs) {
  // Blanks around keys and values go, along with the CR, but those inside "my logs" stay. Each
  // "log" line adds a path instead of replacing the one before. An unknown key or a line without
  // '=' is collected in `ignored` and does not fail the read; the empty line is not collected.
  const Read read = ReadFrom(
      "BBS\nlogs/*.log\nuploads.ans\n"
      "log-format = synchronet\n"
      "  format=ansi  \r\n"
      "log = node*/node.log\n"
      "log =   /srv/bbs/my logs/extra [1].log  \n"
      "colour = blue\n"
      "just words\n"
      "\n");
  ASSERT_EQ(read.result, ConfigResult::kRead) << read.config.bad_setting;
  EXPECT_EQ(read.config.log_format, LogFormat::kSynchronet);
  EXPECT_EQ(read.config.format, BulletinFormat::kAnsi);
  EXPECT_EQ(read.config.more_logs,
            (std::vector<std::string>{"node*/node.log", "/srv/bbs/my logs/extra [1].log"}));
  EXPECT_EQ(read.config.ignored, (std::vector<std::string>{"colour = blue", "just words"}));
}

TEST(ReadConfig, ASettingsValueItCannotTakeIsNamed) {
  struct Case {
    std::string line;
    std::string why;
  };
  // Values are compared with their case, so "ANSI" is refused where "ansi" is taken. The message
  // quotes the line, then gives the reason.
  const std::vector<Case> cases = {
      {"log-format = pcboard",
       "'log-format = pcboard': the log's format is one of callers, synchronet, mystic, wwiv, "
       "renegade, icyboard or enigma"},
      {"format = ANSI",
       "'format = ANSI': the format is one of codes, pcboard, ansi, plain, pipe "
       "or json"},
      {"log =", "'log =': a log needs a path"},
      {"log = " + std::string(20, 'p'),
       "'log = " + std::string(20, 'p') + "': the path is longer than the system accepts"},
  };
  for (const Case& c : cases) {
    // The limit of 10 lets the three-letter paths through and makes the 20 characters of the last
    // case too long.
    const Read read = ReadFrom("BBS\nlog\nout\n" + c.line + "\n", 10);
    EXPECT_EQ(read.result, ConfigResult::kBadSetting) << c.line;
    EXPECT_EQ(read.config.bad_setting, c.why);
  }
}

TEST(ReadConfig, TheBulletinPathsOwnLineSetsNothing) {
  // The rest of the line after "out" is dropped: its "format = ansi" neither takes effect nor
  // appears in `ignored`. The final line counts although no LF ends it.
  const Read read = ReadFrom("BBS\nlog out format = ansi\nformat = pipe");
  ASSERT_EQ(read.result, ConfigResult::kRead);
  EXPECT_EQ(read.config.format, BulletinFormat::kPipe);
  EXPECT_TRUE(read.config.ignored.empty());
}

}  // namespace
}  // namespace skerrow
