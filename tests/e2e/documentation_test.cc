// What the README and the manual page say about the program, checked against the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/skerrow_process.h"

namespace skerrow::testing {
namespace {

namespace fs = std::filesystem;

// Compares the documents in the source tree with what the built program does, so that neither can
// change without the other. Some tests run the program and look for its output in the README, the
// manual page or a fixture; others hand the manual page to groff, mandoc and man, and are skipped
// where the tool is missing. The last test takes shell lines out of the sysop guide and runs them
// between two runs of the program. Scratch directories hold what the runs read and write, and the
// source tree is only read.
const fs::path kSource = SKERROW_SOURCE;

// The long help text is the reference for the other forms: `-h` with a further argument, and
// `--help` after a configuration path, must print exactly the same.
TEST(Documentation, HelpAndVersionAnswerOnStandardOutput) {
  ScratchDirectory dir;
  const Finished help = RunSkerrow({{"--help"}, dir.path()});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.standard_output.starts_with("Usage: skerrow [OPTION]... CONFIG\n"));
  EXPECT_EQ(help.standard_error, "");
  EXPECT_EQ(RunSkerrow({{"-h", "more"}, dir.path()}).standard_output, help.standard_output);

  const Finished version = RunSkerrow({{"--version"}, dir.path()});
  EXPECT_EQ(version.status, 0);
  // The version macro has to be a string literal, as it is joined to its neighbours. The newline
  // right after it makes the match exact: a program that printed 1.2.1 would fail where 1.2 is
  // expected.
  EXPECT_TRUE(version.standard_output.starts_with("skerrow " SKERROW_VERSION "\nCopyright"));
  // The manual page in the source tree, as `man -l` shows it there, has the same version.
  EXPECT_NE(ReadBytes(kSource / "docs/skerrow.1").find("\"skerrow " SKERROW_VERSION "\""),
            std::string::npos);
  EXPECT_TRUE(dir.Names().empty()) << "help and version touch no file";

  // No missing.cfg exists, so status 0 also shows that help is answered without needing the
  // configuration.
  const Finished later = RunSkerrow({{"missing.cfg", "--help"}, dir.path()});
  EXPECT_EQ(later.status, 0) << "an option after the configuration path is an option";
  EXPECT_EQ(later.standard_output, help.standard_output);
}

TEST(Documentation, ReadmeShowsTheUsageTextAsTheProgramPrintsIt) {
  ScratchDirectory dir;
  const std::string usage = RunSkerrow({{"--help"}, dir.path()}).standard_output;
  std::string indented;
  std::istringstream lines(usage);
  // Empty lines get no blanks, so the README needs no trailing ones: "a", "" and "b" become "
  // a", "" and "    b". The text is then searched for as one block, so a line that is missing,
  // added or out of order fails.
  for (std::string line; std::getline(lines, line);)
    indented += line.empty() ? "\n" : "    " + line + "\n";
  EXPECT_NE(ReadBytes(kSource / "README.md").find(indented), std::string::npos)
      << "README.md must show, indented by four blanks:\n"
      << indented;
}

TEST(Documentation, ReadmeShowsThePreviewOfTheExampleAsTheProgramPrintsIt) {
  ScratchDirectory dir;
  for (const char* name : {"skerrow.cfg", "callers.log"}) {
    fs::copy_file(kSource / "examples" / name, dir.path() / name);
  }
  // Colour is turned off so that the output is plain text, as the README shows it.
  const Finished run = RunSkerrow({{"--preview", "--color=never", "skerrow.cfg"}, dir.path()});
  // This has to stop the test: a failed run might print nothing, and an empty string is found in
  // any README.
  ASSERT_EQ(run.status, 0);
  std::string indented;
  std::istringstream lines(run.standard_output);
  for (std::string line; std::getline(lines, line);)
    indented += line.empty() ? "\n" : "    " + line + "\n";
  EXPECT_NE(ReadBytes(kSource / "README.md").find(indented), std::string::npos)
      << "README.md must show, indented by four blanks:\n"
      << indented;
  // A preview must not write the bulletin, so just the two copied files may be there.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"callers.log", "skerrow.cfg"}));
}

TEST(Documentation, EveryExitStatusIsInTheReadmeAndTheManualPage) {
  const std::string readme = ReadBytes(kSource / "README.md");
  const std::string manual = ReadBytes(kSource / "docs/skerrow.1");
  // The upper bound is the highest documented status and has to grow with a new one. For 4 the
  // README needs the table cell "| 4 |" and the manual page a .TP entry whose tag line is ".B 4".
  for (int status = 0; status <= 5; ++status) {
    EXPECT_NE(readme.find("| " + std::to_string(status) + " |"), std::string::npos) << status;
    EXPECT_NE(manual.find(".TP\n.B " + std::to_string(status) + "\n"), std::string::npos) << status;
  }
}

// What the shell command `command` prints, standard error with it, and whether it exited 0.
std::pair<std::string, bool> Output(const std::string& command) {
  // The redirection is added at the end, so in a pipeline it would cover only the last command.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {"", false};
  std::string output;
  char buffer[512];
  // The buffer is not terminated, so the count from fread says how much to append. Zero means the
  // end of the output or a read error.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  // pclose waits for the command and returns its wait status, which is 0 only after a normal exit
  // with 0. It comes after the reading, since closing early could end the command while it still
  // writes.
  return {output, pclose(pipe) == 0};
}

TEST(Documentation, ManualPageFormatsWithoutWarnings) {
  if (std::system("command -v groff >/dev/null 2>&1") != 0) GTEST_SKIP() << "groff missing";
  // `-z` suppresses the formatted page and `-ww` turns on all warnings, so whatever is printed is
  // a complaint.
  const auto [warnings, formatted] =
      Output("groff -man -Tutf8 -ww -z '" + (kSource / "docs/skerrow.1").string() + "'");
  EXPECT_TRUE(formatted);
  EXPECT_EQ(warnings, "");
}

TEST(Documentation, ManualPageLintsCleanAndReadsWholeInEightyColumns) {
  const std::string page = "'" + (kSource / "docs/skerrow.1").string() + "'";
  if (std::system("command -v mandoc >/dev/null 2>&1") != 0) GTEST_SKIP() << "mandoc missing";
  const auto [lint, lint_clean] = Output("mandoc -T lint " + page);
  EXPECT_TRUE(lint_clean);
  EXPECT_EQ(lint, "");
  // This skip comes after the lint checks, so their failures still count where man is missing.
  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man missing";
  const auto [shown, shown_fine] = Output("MANWIDTH=80 man -l " + page);
  ASSERT_TRUE(shown_fine) << shown;
  std::size_t start = 0;
  for (std::size_t end = shown.find('\n'); end != std::string::npos;
       start = end + 1, end = shown.find('\n', start)) {
    const std::string line = shown.substr(start, end - start);
    std::size_t columns = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the top bits 10 and are left
    // out. The hyphen looked for below is e2 80 90, three bytes but one column.
    for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    EXPECT_LE(columns, 80u) << line;
    // A command split over two lines with a hyphen in it cannot be copied.
    EXPECT_FALSE(line.ends_with("\xe2\x80\x90")) << "hyphenated: " << line;
  }
}

TEST(Documentation, ExampleRunWritesTheExampleBulletin) {
  ScratchDirectory dir;
  for (const char* name : {"skerrow.cfg", "callers.log"}) {
    fs::copy_file(kSource / "examples" / name, dir.path() / name);
  }
  const Finished run = RunSkerrow({{"skerrow.cfg"}, dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.standard_output, "") << "the example log has 15 good uploads, but no bell rings";
  // The comparison is byte for byte, so a change to the example's log or configuration needs a new
  // fixture too.
  EXPECT_EQ(dir.Read("uploads.bbs"),
            ReadBytes(kSource / "tests/e2e/fixtures/example-bulletin.bbs"));
}

// The sysop guide's shell lines that start a new log after a rotation: the indented block
// after the line that mentions callers.log.1.
std::string RotationRecipe() {
  std::istringstream guide(ReadBytes(kSource / "docs/sysop-guide.md"));
  std::string recipe;
  bool found = false;
  // Lines are skipped up to the one with the phrase, then up to the first indented one. The block
  // ends at the next line without four leading blanks, an empty one included. If the phrase is no
  // longer in the guide the result is empty, which the caller's first assertion catches.
  for (std::string line; std::getline(guide, line);) {
    if (!found) {
      found = line.find("old log in `callers.log.1`") != std::string::npos;
    } else if (line.starts_with("    ")) {
      recipe += line.substr(4) + "\n";
    } else if (!recipe.empty()) {
      break;
    }
  }
  return recipe;
}

TEST(Documentation, TheGuidesRotationKeepsTheBulletinAsItWasAndTheLogTheBbss) {
  std::string recipe = RotationRecipe();
  ASSERT_NE(recipe.find("callers.log.1"), std::string::npos) << recipe;
  // Run as root, as logrotate runs it, with nobody for the BBS's user; as that user itself,
  // without runuser.
  const std::string as_bbs = "runuser -u bbs -- ";
  const std::size_t at = recipe.find(as_bbs);
  // Replacing at npos would throw, so a guide without this prefix has to end the test here. Only
  // its first occurrence is changed.
  ASSERT_NE(at, std::string::npos) << recipe;
  const bool root = geteuid() == 0;
  recipe.replace(at, as_bbs.size(), root ? "runuser -u nobody -- " : "");
  for (const fs::path& log :
       {kSource / "examples/callers.log", fs::path(SKERROW_FIXTURES) / "uploads-40.log",
        fs::path(SKERROW_FIXTURES) / "uploads-3.log"}) {
    ScratchDirectory dir;
    dir.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
    fs::copy_file(log, dir.path() / "callers.log");
    // This first run comes while the directory still belongs to the user of the test; its bulletin
    // is what the run after the rotation must reproduce.
    ASSERT_EQ(RunSkerrow({{"bbs.cfg"}, dir.path()}).status, 0);
    const std::string before = dir.Read("uploads.bbs");
    fs::rename(dir.path() / "callers.log", dir.path() / "callers.log.1");
    // The BBS's directory, which its user may write.
    constexpr uid_t kNobody = 65534;
    if (root) {
      fs::permissions(dir.path(), fs::perms(0755));
      ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
    }
    dir.Write("recipe.sh", recipe);
    ASSERT_EQ(std::system(("cd '" + dir.path().string() + "' && sh recipe.sh").c_str()), 0);
    struct stat started {};
    ASSERT_EQ(stat((dir.path() / "callers.log").c_str(), &started), 0);
    EXPECT_EQ(started.st_uid, root ? kNobody : geteuid()) << log << ": the new log is the BBS's";
    // Emptied so that a match below can only come from the next run, and not from the bulletin
    // that the first one left.
    dir.Write("uploads.bbs", "");
    Start next{{"bbs.cfg"}, dir.path()};
    // Root could not do this run: bbs.cfg is now root's file in a directory owned by nobody, and a
    // run as root refuses such a configuration.
    if (root) next.user = kNobody;  // the BBS's own run, in its own directory
    ASSERT_EQ(RunSkerrow(next).status, 0);
    EXPECT_EQ(dir.Read("uploads.bbs"), before) << log;
    EXPECT_TRUE(dir.Read("callers.log").starts_with("*") ||
                dir.Read("callers.log") == dir.Read("callers.log.1"))
        << log << ": a caller's entry first, or the whole log where it holds fewer than 15";
  }
}

}  // namespace
}  // namespace skerrow::testing
