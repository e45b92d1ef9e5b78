// Replacing the bulletin where the system offers less: no /proc, no linking of unnamed files, a
// few descriptors, an old bulletin the run may not read, leftovers of killed runs.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/expected_bulletin.h"
#include "e2e/skerrow_process.h"

namespace skerrow::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
const std::string kLog =
    "*** Caller: Ada Brightwater logged on 19:04:12 12/01/26\r\n"
    "    Uploaded file: DOOMWAD.ZIP, 120388 bytes\r\n";
const std::string kBulletin =
    ExpectedBulletin("BBS", {{"DOOMWAD.ZIP", "Ada Brightwater ", "12/01/26"}});
const std::string kOld = "the old bulletin, which must survive\r\n";

bool HasStrace() { return std::system("command -v strace >/dev/null 2>&1") == 0; }

// The sanitizers' own runtime needs /proc and descriptors of its own.
constexpr bool kSanitized = SKERROW_SANITIZED;
constexpr const char* kSanitizersNeedMore =
    "the sanitizers' runtime cannot start without /proc or with few descriptors";

// A POSIX access list as the kernel stores it: the owner's, a named user's, the group's, the
// mask and the others' permissions.
std::string AccessList(uid_t named_user, std::uint16_t named_permissions) {
  std::string bytes;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i) & 0xff);
  };
  auto entry = [&](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
    bytes += static_cast<char>(tag & 0xff);
    bytes += static_cast<char>(tag >> 8);
    bytes += static_cast<char>(permissions & 0xff);
    bytes += static_cast<char>(permissions >> 8);
    put32(id);
  };
  constexpr std::uint32_t kUndefined = 0xffffffff;
  put32(2);  // the format's version
  entry(0x01, 6, kUndefined);                 // owner rw
  entry(0x02, named_permissions, named_user);  // the named user
  entry(0x04, 4, kUndefined);                 // group r
  entry(0x10, 4, kUndefined);                 // mask r
  entry(0x20, 0, kUndefined);                 // others nothing
  return bytes;
}

std::string Attribute(const fs::path& file, const char* name) {
  char value[256];
  const ssize_t n = getxattr(file.c_str(), name, value, sizeof value);
  return n < 0 ? std::string() : std::string(value, static_cast<std::size_t>(n));
}

class Replacement : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(dir_.path(), fs::perms(0755));
    dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
    dir_.Write("callers.log", kLog);
    bulletin_ = dir_.Write("uploads.bbs", kOld);
  }
  // Gives the old bulletin a user attribute; false where the file system takes none.
  bool MarkOldBulletin() const {
    return setxattr(bulletin_.c_str(), "user.skerrow-test", "kept", 4, 0) == 0;
  }
  // The run wrote the new bulletin, with the old one's attribute when it had one, and left
  // nothing beside it.
  void ExpectNewBulletin(const Finished& run, bool marked) const {
    EXPECT_EQ(run.status, 0) << run.standard_error;
    EXPECT_EQ(dir_.Read("uploads.bbs"), kBulletin);
    if (marked) {
      EXPECT_EQ(Attribute(bulletin_, "user.skerrow-test"), "kept");
    }
    EXPECT_TRUE(Leftovers().empty());
  }
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const std::string& name : dir_.Names()) {
      if (name.starts_with(".skerrow-")) names.push_back(name);
    }
    return names;
  }

  ScratchDirectory dir_;
  fs::path bulletin_;
};

TEST_F(Replacement, WithoutLinkingAnUnnamedFileANamedOneTakesItsPlace) {
  if (!HasStrace()) GTEST_SKIP() << "strace is not installed";
  const bool marked = MarkOldBulletin();
  Start start{{"bbs.cfg"}, dir_.path()};
  // Neither linkat(AT_EMPTY_PATH) nor the one through /proc: as on a kernel before 6.10 for an
  // unprivileged user, without /proc mounted. LeakSanitizer, where the build has it, cannot
  // work under a tracer.
  start.wrapper = {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq", "-o",
                   "/dev/null", "-e", "trace=linkat", "-e", "inject=linkat:error=ENOENT"};
  ExpectNewBulletin(RunSkerrow(start), marked);
}

TEST_F(Replacement, WithoutProcTheBulletinIsWrittenWithItsAttributes) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, for a mount namespace without /proc";
  if (kSanitized) GTEST_SKIP() << kSanitizersNeedMore;
  // The BBS user's run, in its own directory, on its own bulletin.
  for (const std::string& name : {std::string(), std::string("uploads.bbs")}) {
    ASSERT_EQ(chown((dir_.path() / name).c_str(), kNobody, kNobody), 0);
  }
  const bool marked = MarkOldBulletin();
  Start start{{"bbs.cfg"}, dir_.path()};
  start.without_proc = true;
  start.user = kNobody;
  ExpectNewBulletin(RunSkerrow(start), marked);
}

TEST_F(Replacement, AnOldBulletinTheRunMayNotReadHandsOnItsAccessListOrNothingIsReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as another user";
  // Left by an earlier run as root: 0640 root's, in a directory of the BBS user's.
  ASSERT_EQ(chown(dir_.path().c_str(), kNobody, kNobody), 0);
  const std::string acl = AccessList(1, 4);  // daemon may read it
  if (setxattr(bulletin_.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "the file system here takes no access lists";
  }
  Start start{{"bbs.cfg"}, dir_.path()};
  start.user = kNobody;
  Finished run = RunSkerrow(start);
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(dir_.Read("uploads.bbs"), kBulletin);
  EXPECT_EQ(Attribute(bulletin_, "system.posix_acl_access"), acl);

  // An attribute the BBS user may not read: the old bulletin stays, and the run says why.
  dir_.Write("uploads.bbs", kOld);
  ASSERT_EQ(chown(bulletin_.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(bulletin_.c_str(), 0640), 0);
  if (!MarkOldBulletin()) GTEST_SKIP() << "the file system here takes no user attributes";
  run = RunSkerrow(start);
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.standard_error,
            "skerrow: cannot write bulletin 'uploads.bbs': cannot read the extended attribute "
            "'user.skerrow-test' of the old bulletin: Permission denied\n");
  EXPECT_EQ(dir_.Read("uploads.bbs"), kOld);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(Replacement, TooFewDescriptorsEndTheRunWithAMessageNeverWithALoss) {
  if (kSanitized) GTEST_SKIP() << kSanitizersNeedMore;
  const bool marked = MarkOldBulletin();
  int completed = 0;
  // Below 5 the dynamic loader itself cannot start the program.
  for (rlim_t limit = 5; limit <= 12; ++limit) {
    dir_.Write("uploads.bbs", kOld);
    Start start{{"bbs.cfg"}, dir_.path()};
    start.open_files_limit = limit;
    const Finished run = RunSkerrow(start);
    const std::string what = "at most " + std::to_string(limit) + " descriptors";
    ASSERT_EQ(run.signal, 0) << what;
    if (run.status == 0) {
      ++completed;
      EXPECT_EQ(run.standard_error, "") << what;
      EXPECT_EQ(dir_.Read("uploads.bbs"), kBulletin) << what;
    } else {
      EXPECT_GE(run.status, 2) << what;
      EXPECT_LE(run.status, 4) << what;
      EXPECT_TRUE(run.standard_error.starts_with("skerrow: ")) << what;
      EXPECT_NE(run.standard_error.find("Too many open files"), std::string::npos)
          << what << ": " << run.standard_error;
      EXPECT_EQ(dir_.Read("uploads.bbs"), kOld) << what;
    }
    if (marked) {
      EXPECT_EQ(Attribute(bulletin_, "user.skerrow-test"), "kept") << what;
    }
    EXPECT_TRUE(Leftovers().empty()) << what;
  }
  EXPECT_GT(completed, 0) << "enough descriptors for a whole run";
}

TEST_F(Replacement, OnlyCertainLeftoversOfKilledRunsAreRemoved) {
  struct Leftover {
    std::string name;
    bool removed;
  };
  const std::vector<Leftover> files = {
      {".skerrow-Ab3xY9", true},    // a killed run's
      {".skerrow-held01", false},   // a live run's, locked
      {".skerrow-linked", false},   // with a second link
      {".skerrow-short", false},    // not the pattern
      {".skerrow-Ab3xY9~", false},  // not the pattern
  };
  for (const Leftover& file : files) dir_.Write(file.name, "part of a bulletin");
  fs::create_hard_link(dir_.path() / ".skerrow-linked", dir_.path() / "keep-linked");
  const int held = open((dir_.path() / ".skerrow-held01").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::vector<Leftover> expected = files;
  if (geteuid() == 0) {
    dir_.Write(".skerrow-others", "another user's");
    ASSERT_EQ(chown((dir_.path() / ".skerrow-others").c_str(), kNobody, kNobody), 0);
    expected.push_back({".skerrow-others", false});
  }

  const Finished run = RunSkerrow({{"bbs.cfg"}, dir_.path()});
  close(held);
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(dir_.Read("uploads.bbs"), kBulletin);
  for (const Leftover& file : expected) {
    EXPECT_EQ(fs::exists(dir_.path() / file.name), !file.removed) << file.name;
  }
}

}  // namespace
}  // namespace skerrow::testing
