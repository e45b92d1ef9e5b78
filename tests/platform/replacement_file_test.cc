/*
 * Checks that a ReplacementFile swaps a file's contents in one step. Each test takes it through
 * Open, Create and Write, then ends in a commit, in destruction without one, or in a signal. The
 * fixture's private directory holds just the target, so its contents and the number of entries
 * show whether anything was changed or left behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/replacement_file.h"
#include "platform/interrupt.h"

namespace skerrow {
namespace {

namespace fs = std::filesystem;

class ReplacementFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "skerrow-replace-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
    // buffer.
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir_ = name;
    target_ = (dir_ / "bulletin.bbs").string();
    std::ofstream(target_, std::ios::binary) << "old";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Target() const {
    std::ifstream in(target_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }

  fs::path dir_;
  std::string target_;
};

TEST_F(ReplacementFileTest, TargetChangesOnlyAtCommit) {
  ReplacementFile file;
  std::string error;
  ASSERT_TRUE(file.Open(target_, {}, &error) && file.Create(&error)) << error;
  ASSERT_TRUE(file.Write("new", 3));
  EXPECT_EQ(Target(), "old");
  EXPECT_EQ(Entries(), 1u) << "the new file has no name until it is complete";
  ASSERT_TRUE(file.Commit(&error)) << error;
  EXPECT_EQ(Target(), "new");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplacementFileTest, NoCommitLeavesTheTargetAndNoTemporaryFile) {
  {
    ReplacementFile file;
    std::string error;
    ASSERT_TRUE(file.Open(target_, {}, &error) && file.Create(&error)) << error;
    ASSERT_TRUE(file.Write("half", 4));
  }
  EXPECT_EQ(Target(), "old");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplacementFileTest, InterruptWhileWritingRemovesTheTemporaryFile) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    // The signal has to kill a process, so a child takes it. The child leaves through _exit on
    // failure, which skips destructors and thus the parent's cleanup of the shared directory.
    const pid_t child = fork();
    if (child == 0) {
      // As a fresh run starts: an earlier commit in this process ignores interrupts from then on.
      signal(signal_number, SIG_DFL);
      InstallInterruptHandlers();
      ReplacementFile file;
      std::string error;
      if (!file.Open(target_, {}, &error) || !file.Create(&error) || !file.Write("new", 3)) {
        _exit(10);
      }
      raise(signal_number);
      _exit(11);  // not reached: the interrupt ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal_number;
    // The child must die of the signal itself; exit codes 10 and 11 would already have failed
    // WIFSIGNALED.
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(Target(), "old");
    EXPECT_EQ(Entries(), 1u) << "signal " << signal_number;
  }
}

}  // namespace
}  // namespace skerrow
