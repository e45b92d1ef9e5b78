// A run as root in directories another user owns (the BBS's own user, here nobody) reads and
// writes nothing that user pointed it at, and still follows what a sysop sets up on purpose.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/expected_bulletin.h"
#include "e2e/skerrow_process.h"

namespace skerrow::testing {
namespace {

namespace fs = std::filesystem;

// Builds small trees whose entries belong to root or to nobody, runs the program on them and
// compares status and message with a table. The rule under test looks at who owns each link, file
// and directory on the way to a path, and who else could have put it there. `Check` serves both
// the refused and the accepted paths; the tests for the configuration file and for the mode of the
// new bulletin have loops of their own. The tests skip without root, since giving entries away
// needs it.
constexpr uid_t kNobody = 65534;
constexpr uid_t kRoot = 0;
const std::string kLog =
    "*** Caller: Ada Brightwater logged on 19:04:12 12/01/26\r\n"
    "    Uploaded file: DOOMWAD.ZIP, 120388 bytes\r\n";
// One real row and 14 placeholder rows. The uploader carries a trailing blank because the row
// format puts none between the name and "on".
const std::string kBulletin =
    ExpectedBulletin("BBS", {{"DOOMWAD.ZIP", "Ada Brightwater ", "12/01/26"}});
// The text must survive the cases that `Check` runs, and it is no callers log, so reading it as
// one could not look like a good run.
const std::string kPrecious = "root's own file\n";

// A scratch tree that both users can enter, with entries of either owner.
class Tree {
 public:
  // Lets nobody pass through the top directory, while only root may add or rename entries there.
  Tree() { fs::permissions(dir_.path(), fs::perms(0755)); }
  fs::path Path(const std::string& name) const { return dir_.path() / name; }
  // chmod sets the mode exactly, the setgid and sticky bits included, whereas create_directory is
  // subject to the umask.
  void Directory(const std::string& name, uid_t owner, mode_t mode = 0755) const {
    fs::create_directory(Path(name));
    Own(name, owner);
    chmod(Path(name).c_str(), mode);
  }
  // The mode comes last because a change of owner can clear the setuid and setgid bits of a file,
  // and an old mode such as 06754 would then not be what the test set up.
  void File(const std::string& name, uid_t owner, const std::string& bytes,
            mode_t mode = 0644) const {
    dir_.Write(name, bytes);
    Own(name, owner);
    chmod(Path(name).c_str(), mode);
  }
  // A link at `name` to `target` (relative to the tree when it starts with "@").
  void Link(const std::string& target, const std::string& name, uid_t owner) const {
    // "@precious" becomes the absolute path of that file in the tree. "../precious" is stored as
    // written, and the system resolves it from the directory that holds the link.
    const fs::path to = target.starts_with('@') ? Path(target.substr(1)) : fs::path(target);
    fs::create_symlink(to, Path(name));
    Own(name, owner);
  }
  std::string Read(const std::string& name) const { return dir_.Read(name); }
  // Runs as the user of the test, root in the tests that call it, with the tree as the working
  // directory, so the relative paths in the cases start there.
  Finished Run() const { return RunSkerrow({{"bbs.cfg"}, dir_.path()}); }
  std::string Root() const { return dir_.path().string(); }

 private:
  // lchown changes the link itself. chown would follow it and give the target away, and root's
  // file behind the link of another user, which many cases rest on, would be gone. The owner's
  // number serves as the group too.
  void Own(const std::string& name, uid_t owner) const {
    EXPECT_EQ(lchown(Path(name).c_str(), owner, owner), 0) << name;
  }
  ScratchDirectory dir_;
};

// Status 3 goes with a refused callers log and 4 with a refused bulletin. An empty error means
// that standard error must be empty, not that it is left unchecked.
struct Case {
  std::string what;
  std::string log;       // the callers log's path in the configuration
  std::string bulletin;  // the bulletin's path in the configuration
  std::function<void(const Tree&)> make;
  int status;
  std::string error;  // standard error after "skerrow: "
};

// The configuration and root's file exist before make runs, because the cases link to that file,
// move it or copy it. Its content is compared at the end whether or not the run was refused.
void Check(const Case& c) {
  Tree tree;
  tree.File("bbs.cfg", kRoot, "BBS\n" + c.log + "\n" + c.bulletin + "\n");
  tree.File("precious", kRoot, kPrecious, 0600);
  c.make(tree);
  const Finished run = tree.Run();
  EXPECT_EQ(run.status, c.status) << c.what << ": " << run.standard_error;
  EXPECT_EQ(run.standard_error, c.error.empty() ? "" : "skerrow: " + c.error + "\n") << c.what;
  EXPECT_EQ(tree.Read("precious"), kPrecious) << c.what;
}

// In each case one entry is out of place and the rest of the tree is acceptable, so the message
// can name the exact step that stopped the run.
TEST(ForeignPaths, StepsAnotherUserCouldHavePlantedAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give entries another owner";
  const std::vector<Case> cases = {
      {"the bulletin a link of the BBS user to root's file", "bbs/callers.log", "bbs/uploads.bbs",
       [](const Tree& t) {
         // Nobody may have the log and the directory; what is refused is that its link leads to a
         // file that is not its own.
         t.Directory("bbs", kNobody);
         t.File("bbs/callers.log", kNobody, kLog);
         t.Link("@precious", "bbs/uploads.bbs", kNobody);
       },
       4,
       "cannot write bulletin 'bbs/uploads.bbs': 'uploads.bbs' is a link owned by nobody to a "
       "file owned by root; refused"},
      {"the bulletin's directory a link of the BBS user to root's directory", "bbs/callers.log",
       "bbs/gen/uploads.bbs",
       [](const Tree& t) {
         // The link is a directory in the middle of the path here. It is refused although rootdir
         // holds no bulletin yet, since the run would otherwise create one in root's directory.
         t.Directory("bbs", kNobody);
         t.Directory("rootdir", kRoot);
         t.File("bbs/callers.log", kNobody, kLog);
         t.Link("@rootdir", "bbs/gen", kNobody);
       },
       4,
       "cannot write bulletin 'bbs/gen/uploads.bbs': 'gen' is a link owned by nobody into a "
       "directory owned by root; refused"},
      {"a relative link of the BBS user up and out to root's file", "bbs/callers.log",
       "bbs/uploads.bbs",
       [](const Tree& t) {
         // From bbs, "../precious" leads to the same file as the absolute link of the first case,
         // so the answer has to be the same.
         t.Directory("bbs", kNobody);
         t.File("bbs/callers.log", kNobody, kLog);
         t.Link("../precious", "bbs/uploads.bbs", kNobody);
       },
       4,
       "cannot write bulletin 'bbs/uploads.bbs': 'uploads.bbs' is a link owned by nobody to a "
       "file owned by root; refused"},
      {"a directory of root's in the BBS user's directory", "callers.log", "bbs/sub/uploads.bbs",
       [](const Tree& t) {
         // No link is involved. The owner of a directory can rename the entries in it whoever owns
         // them, so root's `sub` inside nobody's directory may not be the one that root put at
         // that name.
         t.File("callers.log", kRoot, kLog);
         t.Directory("bbs", kNobody);
         t.Directory("bbs/sub", kRoot);
       },
       4,
       "cannot write bulletin 'bbs/sub/uploads.bbs': 'sub' is a directory owned by root in a "
       "directory owned by nobody; refused"},
      {"a link of another user on the way, in a sticky directory", "callers.log",
       "tmp/evil/uploads.bbs",
       [](const Tree& t) {
         // Others may add names to a sticky directory, so a link there counts only if its owner is
         // one the run can rely on. Here the link is nobody's and the directory root's.
         t.File("callers.log", kRoot, kLog);
         t.Directory("tmp", kRoot, 01777);
         t.Directory("somewhere", kRoot);
         t.Link("@somewhere", "tmp/evil", kNobody);
       },
       4,
       "cannot write bulletin 'tmp/evil/uploads.bbs': 'evil' is a link owned by nobody in a "
       "sticky directory owned by root; refused"},
      {"the callers log a link of the BBS user to root's file", "bbs/callers.log", "uploads.bbs",
       [](const Tree& t) {
         // The file has mode 0600, so nobody could not read it directly; a run as root that
         // followed the link would read it on that user's behalf.
         t.Directory("bbs", kNobody);
         t.Link("@precious", "bbs/callers.log", kNobody);
       },
       3,
       "cannot open callers log 'bbs/callers.log': 'callers.log' is a link owned by nobody to a "
       "file owned by root; refused"},
      {"root's file moved into root's directory that the BBS group may write", "bbs/callers.log",
       "uploads.bbs",
       [](const Tree& t) {
         // The rename makes root's file itself the callers log. The copy then puts a file with the
         // same bytes back at the old name, which `Check` reads at the end.
         t.Directory("bbs", kRoot, 02775);
         fs::rename(t.Path("precious"), t.Path("bbs/callers.log"));
         fs::copy_file(t.Path("bbs/callers.log"), t.Path("precious"));
       },
       3,
       "cannot open callers log 'bbs/callers.log': 'callers.log' is a file owned by root in a "
       "directory of root's that its group or others may write; refused"},
      {"the callers log root's file, linked into the BBS user's directory", "bbs/callers.log",
       "uploads.bbs",
       [](const Tree& t) {
         // A hard link is a second name for the same file, so there is no link to look at. The
         // owner of the file, set against the owner of the directory, is what gives it away.
         t.Directory("bbs", kNobody);
         fs::create_hard_link(t.Path("precious"), t.Path("bbs/callers.log"));
       },
       3,
       "cannot open callers log 'bbs/callers.log': 'callers.log' is a file owned by root in a "
       "directory owned by nobody; refused"},
      {"the bulletin a hard link of a third user's file, which root would hand its new file to",
       "bbs/callers.log", "bbs/uploads.bbs",
       [](const Tree& t) {
         // The new bulletin takes over the owner of the old one, so replacing this name would hand
         // a file to user 12345. The link count of 2 shows that the file also has a name
         // elsewhere.
         t.Directory("bbs", kNobody);
         t.File("bbs/callers.log", kNobody, kLog);
         t.File("third.txt", 12345, "a third user's file\n");
         fs::create_hard_link(t.Path("third.txt"), t.Path("bbs/uploads.bbs"));
       },
       4,
       "cannot write bulletin 'bbs/uploads.bbs': 'uploads.bbs' is one of 2 links to a file "
       "owned by 12345, neither the running user nor the directory's owner; refused"},
  };
  for (const Case& c : cases) Check(c);
}

// These trees resemble the refused ones but differ in who owns the deciding entry. Passing means
// status 0 and an empty standard error.
TEST(ForeignPaths, WhatASysopSetsUpOnPurposeIsFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give entries another owner";
  const std::vector<Case> cases = {
      {"root's link to a file of the BBS user", "callers.log", "uploads.bbs",
       [](const Tree& t) {
         // Root made this link in a directory that only root may write, so it is followed even
         // though the file behind it is nobody's.
         t.File("callers.log", kRoot, kLog);
         t.Directory("bbs", kNobody);
         t.File("bbs/uploads.bbs", kNobody, "old");
         t.Link("@bbs/uploads.bbs", "uploads.bbs", kRoot);
       },
       0, ""},
      {"the BBS user's links to its own files, absolute and relative", "bbs/log", "bbs/out",
       [](const Tree& t) {
         // Link and target have the same owner, so nothing is reached that nobody could not reach
         // itself. bbs/out points to a file that does not exist yet: the run has to create it in
         // gen.
         t.Directory("bbs", kNobody);
         t.Directory("bbs/logs", kNobody);
         t.Directory("bbs/gen", kNobody);
         t.File("bbs/logs/callers.log", kNobody, kLog);
         t.Link("@bbs/logs/callers.log", "bbs/log", kNobody);
         t.Link("gen/uploads.bbs", "bbs/out", kNobody);
       },
       0, ""},
      {"a bulletin an earlier root run left in the BBS user's directory", "callers.log",
       "bbs/uploads.bbs",
       [](const Tree& t) {
         // As a callers log, root's file in nobody's directory is refused; as the old bulletin it
         // is accepted, since the running user owns it. Otherwise a second run as root would fail
         // on what the first one left.
         t.File("callers.log", kRoot, kLog);
         t.Directory("bbs", kNobody);
         t.File("bbs/uploads.bbs", kRoot, "old", 0640);
       },
       0, ""},
      {"the BBS user's log and bulletin in root's directory that the BBS group may write",
       "bbs/callers.log", "bbs/uploads.bbs",
       [](const Tree& t) {
         // The directory has the mode of the refused case above, 02775. The difference is that the
         // log belongs to nobody, so it cannot be a file of root's moved there.
         t.Directory("bbs", kRoot, 02775);
         t.File("bbs/callers.log", kNobody, kLog);
         t.File("bbs/uploads.bbs", kRoot, "old");
       },
       0, ""},
      {"root's link in a sticky directory of root's", "callers.log", "tmp/uploads.bbs",
       [](const Tree& t) {
         // The counterpart of the refused link in a sticky directory: this one belongs to root, as
         // the directory does. Its target does not exist before the run.
         t.File("callers.log", kRoot, kLog);
         t.Directory("tmp", kRoot, 01777);
         t.Directory("bbs", kNobody);
         t.Link("@bbs/uploads.bbs", "tmp/uploads.bbs", kRoot);
       },
       0, ""},
  };
  for (const Case& c : cases) Check(c);
}

// The configuration decides what is read and written, so it is held to a stricter rule than the
// log: root must own it and nobody else may be able to change or swap it. Wrong owner or mode
// gives the "settings only" message, while a wrong step on the way gives "cannot open".
TEST(ForeignPaths, ARunAsRootTakesItsSettingsOnlyFromAFileRootAloneMayChange) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give entries another owner";
  const std::string config = "BBS\ncallers.log\nuploads.bbs\n";
  const std::string untrusted =
      "; a run as root takes its settings only from a file that root "
      "alone may change";
  struct TrustCase {
    std::string what;
    std::string path;
    std::function<void(const Tree&)> make;
    std::string error;  // standard error after "skerrow: ", "{root}" the tree; empty: it runs
  };
  const std::vector<TrustCase> cases = {
      {"owned by the BBS user", "bbs.cfg",
       [&](const Tree& t) { t.File("bbs.cfg", kNobody, config); },
       "configuration file 'bbs.cfg': it is owned by nobody, not root" + untrusted},
      {"writable by anybody", "bbs.cfg",
       [&](const Tree& t) { t.File("bbs.cfg", kRoot, config, 0666); },
       "configuration file 'bbs.cfg': its group or others may write it" + untrusted},
      {"writable by its group", "bbs.cfg",
       [&](const Tree& t) { t.File("bbs.cfg", kRoot, config, 0664); },
       "configuration file 'bbs.cfg': its group or others may write it" + untrusted},
      {"in the BBS user's directory", "bbs/bbs.cfg",
       [&](const Tree& t) {
         // Owner and mode of the file are fine here. It is refused because nobody, who owns the
         // directory, could put another file in its place.
         t.Directory("bbs", kNobody);
         t.File("bbs/bbs.cfg", kRoot, config);
       },
       "cannot open configuration file 'bbs/bbs.cfg': 'bbs.cfg' is a file owned by root in a "
       "directory owned by nobody; refused"},
      {"in root's directory that its group may write", "etc/bbs.cfg",
       [&](const Tree& t) {
         // Group write on the directory is enough for a refusal, for the same reason: its members
         // could swap the file without being able to write to it.
         t.Directory("etc", kRoot, 0775);
         t.File("etc/bbs.cfg", kRoot, config);
       },
       "cannot open configuration file 'etc/bbs.cfg': 'bbs.cfg' is a file owned by root in a "
       "directory of root's that its group or others may write; refused"},
      {"the BBS user's link to another configuration of root's", "bbs/bbs.cfg",
       [&](const Tree& t) {
         // This configuration is valid and root's own, but nobody chose it. Its different BBS name
         // would show in the bulletin if the run followed the link.
         t.Directory("bbs", kNobody);
         t.Directory("etc", kRoot);
         t.File("etc/other.cfg", kRoot, "OTHER NODE\ncallers.log\nuploads.bbs\n");
         t.Link("@etc/other.cfg", "bbs/bbs.cfg", kNobody);
       },
       "cannot open configuration file 'bbs/bbs.cfg': 'bbs.cfg' is a link owned by nobody to a "
       "file owned by root; refused"},
      {"a directory of the BBS user's swapped for its link to root's", "bbs/node/bbs.cfg",
       [&](const Tree& t) {
         // The file at the end is root's and lies in root's directory, so only a look at each step
         // of the path finds the link.
         t.Directory("bbs", kNobody);
         t.Directory("etc", kRoot);
         t.File("etc/bbs.cfg", kRoot, config);
         t.Link("@etc", "bbs/node", kNobody);
       },
       "cannot open configuration file 'bbs/node/bbs.cfg': 'node' is a link owned by nobody to a "
       "file owned by root; refused"},
      {"root's 0644 file in root's own directory", "etc/bbs.cfg",
       [&](const Tree& t) {
         t.Directory("etc", kRoot, 0755);
         t.File("etc/bbs.cfg", kRoot, config);
       },
       ""},
      {"root's 0644 file in a sticky directory", "tmp/bbs.cfg",
       [&](const Tree& t) {
         // Others may add files here, but the sticky bit keeps them from renaming or removing
         // root's, so the directory is accepted although one with mode 0775 is not.
         t.Directory("tmp", kRoot, 01777);
         t.File("tmp/bbs.cfg", kRoot, config);
       },
       ""},
  };
  for (const TrustCase& c : cases) {
    Tree tree;
    // A good log is there in each case, so a refusal can only be about the configuration.
    tree.File("callers.log", kRoot, kLog);
    c.make(tree);
    const Finished run = RunSkerrow({{c.path}, tree.Root()});
    if (c.error.empty()) {
      EXPECT_EQ(run.status, 0) << c.what << ": " << run.standard_error;
      // The bulletin is at the top of the tree even for etc/bbs.cfg, as the paths in the
      // configuration start from the working directory and not from the directory of the file.
      EXPECT_EQ(tree.Read("uploads.bbs"), kBulletin) << c.what;
      continue;
    }
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_EQ(run.standard_error, "skerrow: " + c.error + "\n") << c.what;
    EXPECT_EQ(run.standard_output, "") << c.what << ": nothing drawn";
    // Status 2 has to come before any output: not even an empty bulletin may be left.
    EXPECT_FALSE(fs::exists(tree.Path("uploads.bbs"))) << c.what;
  }
}

TEST(ForeignPaths, TheReplacedBulletinKeepsItsOwnerAndModeButNeverSetuidOrSetgid) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give entries another owner";
  struct ModeCase {
    mode_t old_mode;
    mode_t new_mode;
  };
  // The new mode is the old one without setuid (04000) and setgid (02000): 06754 becomes 0754 and
  // 02644 becomes 0644. 0640 has neither and shows that the other bits stay as they were.
  for (const ModeCase c : {ModeCase{06754, 0754}, ModeCase{02644, 0644}, ModeCase{04755, 0755},
                           ModeCase{0640, 0640}}) {
    // As root, and as the BBS's user itself.
    for (const uid_t user : {static_cast<uid_t>(-1), kNobody}) {
      Tree tree;
      // The configuration and the log are root's with mode 0644, so both users can read them and
      // root's run accepts them. The bulletin lies in nobody's directory, where nobody can replace
      // it without root's help.
      tree.File("bbs.cfg", kRoot, "BBS\ncallers.log\nbbs/uploads.bbs\n");
      tree.File("callers.log", kRoot, kLog);
      tree.Directory("bbs", kNobody);
      tree.File("bbs/uploads.bbs", kNobody, "old", c.old_mode);
      Start start{{"bbs.cfg"}, tree.Root()};
      start.user = user;
      const Finished run = RunSkerrow(start);
      char what[64];
      // Says which of the eight combinations failed. The run as root shows up as user -1.
      std::snprintf(what, sizeof what, "mode %04o as user %d", static_cast<unsigned>(c.old_mode),
                    static_cast<int>(user));
      ASSERT_EQ(run.status, 0) << what << ": " << run.standard_error;
      EXPECT_EQ(tree.Read("bbs/uploads.bbs"), kBulletin) << what;
      struct stat status {};
      ASSERT_EQ(stat(tree.Path("bbs/uploads.bbs").c_str(), &status), 0);
      // In the run as root a new file would belong to root by default, so this shows that it was
      // handed to the old owner. The group is compared for the same reason.
      EXPECT_EQ(status.st_uid, kNobody) << what;
      EXPECT_EQ(status.st_gid, kNobody) << what;
      // The mask drops the file type but keeps setuid, setgid and sticky. With 0777 a setuid bit
      // left behind would go unnoticed.
      EXPECT_EQ(status.st_mode & 07777, c.new_mode) << what;
    }
  }
}

}  // namespace
}  // namespace skerrow::testing
