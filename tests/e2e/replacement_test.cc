// Replacing the bulletin where the system offers less: no /proc, no linking of unnamed files, a
// few descriptors, an old bulletin the run may not read, leftovers of killed runs.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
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
  put32(2);                                    // the format's version
  entry(0x01, 6, kUndefined);                  // owner rw
  entry(0x02, named_permissions, named_user);  // the named user
  entry(0x04, 4, kUndefined);                  // group r
  entry(0x10, 4, kUndefined);                  // mask r
  entry(0x20, 0, kUndefined);                  // others nothing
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
  start.wrapper = {"env",
                   "ASAN_OPTIONS=detect_leaks=0",
                   "strace",
                   "-f",
                   "-qq",
                   "-o",
                   "/dev/null",
                   "-e",
                   "trace=linkat",
                   "-e",
                   "inject=linkat:error=ENOENT"};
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
      {".skerrow-my.cfg", false},   // the sysop's: the pattern's length, not its letters
  };
  for (const Leftover& file : files) dir_.Write(file.name, "part of a bulletin");
  fs::create_hard_link(dir_.path() / ".skerrow-linked", dir_.path() / "keep-linked");
  const int held = open((dir_.path() / ".skerrow-held01").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::vector<Leftover> expected = files;
  if (geteuid() == 0) {
    // In a directory the run may write that is not sticky, whoever was given it.
    dir_.Write(".skerrow-others", "another user's");
    ASSERT_EQ(chown((dir_.path() / ".skerrow-others").c_str(), kNobody, kNobody), 0);
    expected.push_back({".skerrow-others", true});
  }

  const Finished run = RunSkerrow({{"bbs.cfg"}, dir_.path()});
  close(held);
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(dir_.Read("uploads.bbs"), kBulletin);
  for (const Leftover& file : expected) {
    EXPECT_EQ(fs::exists(dir_.path() / file.name), !file.removed) << file.name;
  }
}

TEST_F(Replacement, ManyRunsAtOnceAllSucceedAndLeaveOneWholeBulletin) {
  // Each run's new file stays locked until it has taken the bulletin's place, so that no other
  // run takes it for a killed run's leftover.
  // Two BBS names by turns, so that every run has a new bulletin to write.
  dir_.Write("other.cfg", "Other BBS\ncallers.log\nuploads.bbs\n");
  const std::string other =
      ExpectedBulletin("Other BBS", {{"DOOMWAD.ZIP", "Ada Brightwater ", "12/01/26"}});
  const int rounds = kSanitized ? 40 : 200;
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::unique_ptr<SkerrowProcess>> runs;
    for (int i = 0; i < 10; ++i) {
      runs.push_back(std::make_unique<SkerrowProcess>(
          Start{{i % 2 == 0 ? "bbs.cfg" : "other.cfg"}, dir_.path()}));
    }
    for (const std::unique_ptr<SkerrowProcess>& run : runs) {
      const Finished finished = run->Wait();
      ASSERT_EQ(finished.status, 0) << "round " << round << ": " << finished.standard_error;
    }
    const std::string bulletin = dir_.Read("uploads.bbs");
    ASSERT_TRUE(bulletin == kBulletin || bulletin == other) << "round " << round;
    ASSERT_TRUE(Leftovers().empty()) << "round " << round;
  }
}

TEST_F(Replacement, AFailedLookAtANewNamedFileLeavesNothingBehind) {
  if (!HasStrace()) GTEST_SKIP() << "strace is not installed";
  // Without linking an unnamed file, the bytes go into a named one; the look at it after its
  // creation (the first newfstatat after the openat that makes it) fails.
  const std::vector<std::string> strace = {
      "env", "ASAN_OPTIONS=detect_leaks=0",    "strace", "-qq",
      "-e",  "trace=openat,newfstatat,linkat", "-e",     "inject=linkat:error=ENOENT"};
  Start traced{{"bbs.cfg"}, dir_.path()};
  traced.wrapper = strace;
  traced.wrapper.insert(traced.wrapper.end(), {"-o", (dir_.path() / "trace").string(), "--"});
  ASSERT_EQ(RunSkerrow(traced).status, 0);
  int looks = 0;
  int nth = 0;
  bool created = false;
  std::istringstream lines(dir_.Read("trace"));
  for (std::string line; nth == 0 && std::getline(lines, line);) {
    if (line.starts_with("openat(") && line.find("O_EXCL") != std::string::npos) created = true;
    if (line.starts_with("newfstatat(")) {
      ++looks;
      if (created) nth = looks;
    }
  }
  fs::remove(dir_.path() / "trace");
  ASSERT_GT(nth, 0) << "no named file was made";
  dir_.Write("uploads.bbs", kOld);

  Start start{{"bbs.cfg"}, dir_.path()};
  start.wrapper = strace;
  start.wrapper.insert(
      start.wrapper.end(),
      {"-o", "/dev/null", "-e", "inject=newfstatat:error=EIO:when=" + std::to_string(nth), "--"});
  const Finished run = RunSkerrow(start);
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.standard_error,
            "skerrow: cannot write bulletin 'uploads.bbs': cannot create a file in '.': "
            "Input/output error\n");
  EXPECT_EQ(dir_.Read("uploads.bbs"), kOld);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(Replacement, ARunHeldAtItsRenameKeepsItsNewFileFromASecondRun) {
  if (!HasStrace()) GTEST_SKIP() << "needs strace, to hold a run at its rename";
  dir_.Write("other.cfg", "Other BBS\ncallers.log\nuploads.bbs\n");
  Start held{{"bbs.cfg"}, dir_.path()};
  // LeakSanitizer, where the build has it, cannot work under a tracer.
  held.wrapper = {"env",
                  "ASAN_OPTIONS=detect_leaks=0",
                  "strace",
                  "-o",
                  "/dev/null",
                  "-e",
                  "trace=renameat,renameat2",
                  "-e",
                  "inject=renameat,renameat2:delay_enter=3000000",
                  "--"};
  SkerrowProcess first(held);
  const int run = ChildRunning(first.pid(), SKERROW_BINARY);
  ASSERT_NE(run, 0);
#ifdef SYS_renameat
  ASSERT_TRUE(first.WaitUntilBlockedIn(SYS_renameat, run));
#else
  ASSERT_TRUE(first.WaitUntilBlockedIn(SYS_renameat2, run));
#endif
  // Its new file has its name now, and is still locked: a second run leaves it alone.
  ASSERT_EQ(Leftovers().size(), 1u);
  const Finished second = RunSkerrow({{"other.cfg"}, dir_.path()});
  EXPECT_EQ(second.status, 0) << second.standard_error;
  const Finished held_run = first.Wait();
  EXPECT_EQ(held_run.status, 0) << held_run.standard_error;
  EXPECT_EQ(dir_.Read("uploads.bbs"), kBulletin) << "the held run's, renamed last";
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(Replacement, AnOwnerThatCannotBeKeptEndsTheRunAndKeepsTheOldBulletin) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the old bulletin another owner";
  ASSERT_EQ(chown(bulletin_.c_str(), kNobody, kNobody), 0);
  struct Case {
    std::string what;
    std::vector<std::string> wrapper;
  };
  // LeakSanitizer, where the build has it, cannot work under a tracer.
  const std::vector<Case> cases = {
      {"fchown refused, as a system call filter does",
       {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq", "-o", "/dev/null", "-e",
        "trace=fchown", "-e", "inject=fchown:error=EPERM"}},
      {"root without the capability to change owners, as a unit may leave it",
       {"setpriv", "--bounding-set", "-chown", "--inh-caps", "-chown"}},
  };
  for (const Case& c : cases) {
    if (c.wrapper.front() == "env" && !HasStrace()) continue;
    Start start{{"bbs.cfg"}, dir_.path()};
    start.wrapper = c.wrapper;
    const Finished run = RunSkerrow(start);
    EXPECT_EQ(run.status, 4) << c.what;
    EXPECT_EQ(run.standard_error,
              "skerrow: cannot write bulletin 'uploads.bbs': cannot keep the old bulletin's owner "
              "and group: Operation not permitted\n")
        << c.what;
    EXPECT_EQ(dir_.Read("uploads.bbs"), kOld) << c.what;
    EXPECT_TRUE(Leftovers().empty()) << c.what;
  }
}

TEST_F(Replacement, AnUnprivilegedRunKeepsAGroupItIsAMemberOf) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as another user";
  constexpr gid_t kReaders = 100;  // a group the run's user is a member of, not its own
  const fs::path bbs = dir_.path() / "bbs";
  fs::create_directory(bbs);
  ASSERT_EQ(chown(bbs.c_str(), kNobody, kNobody), 0);
  fs::rename(bulletin_, bbs / "uploads.bbs");
  ASSERT_EQ(chown((bbs / "uploads.bbs").c_str(), 0, kReaders), 0);
  ASSERT_EQ(chmod((bbs / "uploads.bbs").c_str(), 0640), 0);
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nbbs/uploads.bbs\n");
  Start start{{"bbs.cfg"}, dir_.path()};
  start.user = kNobody;
  start.groups = {kReaders};
  const Finished run = RunSkerrow(start);
  ASSERT_EQ(run.status, 0) << run.standard_error;
  struct stat status {};
  ASSERT_EQ(stat((bbs / "uploads.bbs").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kNobody) << "the owner cannot be given away without privilege";
  EXPECT_EQ(status.st_gid, kReaders) << "the group's readers keep the bulletin";
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// What `command` prints, or "failed" when it fails.
std::string Output(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return "failed";
  std::string output;
  char buffer[512];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  return pclose(pipe) == 0 ? output : "failed";
}

TEST_F(Replacement, TheNewBulletinHasTheOldOnesAccessNoMoreNoLess) {
  const fs::path acl = dir_.path() / "acl";
  fs::create_directory(acl);
  if (Output("setfacl -d -m u:" + std::to_string(kNobody) + ":r '" + acl.string() + "'") ==
      "failed") {
    GTEST_SKIP() << "needs setfacl (Debian's acl) and a file system with access lists";
  }
  const auto list = [&](const std::string& name) {
    return Output("getfacl -c -n '" + (acl / name).string() + "'");
  };
  // Made after the default: the two old bulletins, one with the directory's list and one
  // whose list the sysop removed.
  dir_.Write("acl/listed.bbs", kOld);
  ASSERT_EQ(Output("setfacl -m u:" + std::to_string(kNobody) + ":rw '" +
                   (acl / "listed.bbs").string() + "'"),
            "");
  dir_.Write("acl/unlisted.bbs", kOld);
  ASSERT_EQ(Output("setfacl -b '" + (acl / "unlisted.bbs").string() + "'"), "");
  const std::string listed_before = list("listed.bbs");
  const std::string unlisted_before = list("unlisted.bbs");
  ASSERT_NE(listed_before.find("user:65534:rw-"), std::string::npos) << listed_before;
  ASSERT_EQ(unlisted_before.find("user:65534"), std::string::npos) << unlisted_before;

  for (const char* name : {"listed.bbs", "unlisted.bbs", "first.bbs"}) {
    dir_.Write("bbs.cfg", std::string("BBS\ncallers.log\nacl/") + name + "\n");
    Start start{{"bbs.cfg"}, dir_.path()};
    // A strict umask, which the directory's default list overrides for a new file.
    start.wrapper = {"sh", "-c", "umask 077 && exec \"$0\" \"$@\""};
    const Finished run = RunSkerrow(start);
    ASSERT_EQ(run.status, 0) << name << ": " << run.standard_error;
    EXPECT_EQ(dir_.Read(std::string("acl/") + name), kBulletin) << name;
  }
  EXPECT_EQ(list("listed.bbs"), listed_before);
  EXPECT_EQ(list("unlisted.bbs"), unlisted_before) << "no list where the old bulletin had none";
  // A first bulletin gets what touch would: the default list, its mask not cut by the umask.
  const std::string first = list("first.bbs");
  EXPECT_NE(first.find("user:65534:r--"), std::string::npos) << first;
  EXPECT_NE(first.find("mask::r"), std::string::npos) << first;
}

TEST_F(Replacement, ALeftoverIsRemovedWhoeverOwnsItUnlessTheDirectoryIsAnotherUsersStickyOne) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give entries another owner";
  struct Case {
    std::string what;
    mode_t directory_mode;
    uid_t run_as;  // -1: root
    std::vector<std::pair<std::string, uid_t>> leftovers;
    std::vector<std::string> kept;
  };
  const uid_t root = 0;
  const uid_t as_root = static_cast<uid_t>(-1);
  const std::vector<Case> cases = {
      {"a root run in the BBS user's directory",
       0755,
       as_root,
       {{".skerrow-Qw3rty", kNobody}, {".skerrow-Zx9abc", 12345}},
       {}},
      {"the BBS user's run after a killed root run's",
       0755,
       kNobody,
       {{".skerrow-Rt0Abc", root}},
       {}},
      {"a root run in the BBS user's sticky directory",
       01777,
       as_root,
       {{".skerrow-Qw3rty", kNobody}, {".skerrow-Zx9abc", 12345}},
       {".skerrow-Zx9abc"}},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const fs::path bbs = dir.path() / "bbs";
    fs::create_directory(bbs);
    ASSERT_EQ(chown(bbs.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(bbs.c_str(), c.directory_mode), 0);
    dir.Write("callers.log", kLog);
    dir.Write("bbs.cfg", "BBS\ncallers.log\nbbs/uploads.bbs\n");
    dir.Write("bbs/uploads.bbs", kOld);
    ASSERT_EQ(chown((bbs / "uploads.bbs").c_str(), kNobody, kNobody), 0);
    for (const auto& [name, owner] : c.leftovers) {
      dir.Write("bbs/" + name, "a killed run's");
      ASSERT_EQ(chown((bbs / name).c_str(), owner, owner), 0) << name;
      ASSERT_EQ(chmod((bbs / name).c_str(), 0600), 0) << name;
    }
    Start start{{"bbs.cfg"}, dir.path()};
    start.user = c.run_as;
    const Finished run = RunSkerrow(start);
    ASSERT_EQ(run.status, 0) << c.what << ": " << run.standard_error;
    for (const auto& [name, owner] : c.leftovers) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), name) != c.kept.end();
      EXPECT_EQ(fs::exists(bbs / name), kept) << c.what << ": " << name;
    }
  }
}

TEST_F(Replacement, ALeftoverARunHoldsIsKeptAlsoWhereTheRunCannotOpenIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as another user";
  const fs::path bbs = dir_.path() / "bbs";
  fs::create_directory(bbs);
  ASSERT_EQ(chown(bbs.c_str(), kNobody, kNobody), 0);
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nbbs/uploads.bbs\n");
  dir_.Write("bbs/.skerrow-Rt0Abc", "a live root run's");
  ASSERT_EQ(chmod((bbs / ".skerrow-Rt0Abc").c_str(), 0600), 0);
  const int held = open((bbs / ".skerrow-Rt0Abc").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  Start start{{"bbs.cfg"}, dir_.path()};
  start.user = kNobody;
  const Finished run = RunSkerrow(start);
  close(held);
  ASSERT_EQ(run.status, 0) << run.standard_error;
  EXPECT_TRUE(fs::exists(bbs / ".skerrow-Rt0Abc"));
}

TEST_F(Replacement, AnAppendOnlyDirectoryIsRefusedBeforeAnythingIsMadeInIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to make a directory append-only";
  const fs::path fixed = dir_.path() / "fixed";
  fs::create_directory(fixed);
  dir_.Write("fixed/uploads.bbs", kOld);
  if (Output("chattr +a '" + fixed.string() + "'") == "failed") {
    GTEST_SKIP() << "needs chattr and a file system with append-only directories";
  }
  // Taken away again whatever happens, or the scratch directory could not be removed.
  const std::unique_ptr<const fs::path, void (*)(const fs::path*)> unfix(
      &fixed, [](const fs::path* path) { Output("chattr -a '" + path->string() + "'"); });
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nfixed/uploads.bbs\n");
  const Finished run = RunSkerrow({{"bbs.cfg"}, dir_.path()});
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.standard_error,
            "skerrow: cannot write bulletin 'fixed/uploads.bbs': 'fixed' is append-only or "
            "immutable: no file in it can be replaced\n");
  EXPECT_EQ(dir_.Read("fixed/uploads.bbs"), kOld);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fixed)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"uploads.bbs"});
}

}  // namespace
}  // namespace skerrow::testing
