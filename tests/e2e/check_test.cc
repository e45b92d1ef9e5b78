// What --check answers: the status and message the run then gives, found without changing
// anything, and what it reports when everything is in order.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/skerrow_process.h"

namespace skerrow::testing {
namespace {

namespace fs = std::filesystem;

// Holds `--check` against the real run: a table of obstacles is built one by one in fresh scratch
// directories, and both runs must end with status 4 and the same message. A snapshot of the tree
// from before the check is compared with one taken straight after it, before the real run starts.
// Each obstacle is undone before the old bulletin is read back. A second table covers checks that
// pass, where the report goes to standard output and the status is 0.
constexpr uid_t kNobody = 65534;
const std::string kLog =
    "*** Caller: Ada Brightwater logged on 19:04:12 12/01/26\r\n"
    "    Uploaded file: DOOMWAD.ZIP, 120388 bytes\r\n";
const std::string kOld = "the old bulletin, which must survive\r\n";

// True only when chattr exits 0, so a file system that does not know the flag gives false rather
// than an error on the terminal. The path goes between single quotes and so must not hold one
// itself.
bool Chattr(const std::string& flags, const fs::path& path) {
  return std::system(("chattr " + flags + " '" + path.string() + "' 2>/dev/null").c_str()) == 0;
}

// The table fills this struct by position, so a new field has to go where the initializers expect
// it. A case that leaves out the last one gets an undo that does nothing.
struct Case {
  std::string what;
  std::string bulletin;  // the bulletin's path in the configuration
  // Makes the tree; false where this system cannot make it (the case is then skipped).
  std::function<bool(const ScratchDirectory&)> make;
  // The root cases give -1 converted to uid_t, which is no ordinary account's id, so it cannot be
  // mistaken for a user to switch to.
  uid_t user;                        // run as this user, or as root
  std::vector<std::string> wrapper;  // what the runs go under
  std::string error;                 // standard error after "skerrow: ", "{dir}" the scratch one
  std::function<void(const ScratchDirectory&)> undo = [](const ScratchDirectory&) {};
};

// Root is needed to set the immutable and append-only flags, to give files away with chown and to
// write an attribute in the security namespace.
TEST(Check, AnswersWithTheStatusAndMessageOfTheRunThatFollows) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give entries other owners and flags";
  const uid_t root = static_cast<uid_t>(-1);
  // The returned lambda keeps its own copy of the name, as it runs long after this call has ended.
  // It clears both flags at once, so one undo serves the immutable and the append-only case.
  const auto undo_flags = [](const std::string& name) {
    return [name](const ScratchDirectory& d) { Chattr("-ia", d.path() / name); };
  };
  // The directory "ro" bound read-only in a mount namespace of the runs' own.
  const std::vector<std::string> read_only = {"unshare", "-m", "sh", "-c",
                                              "mount --bind -o ro ro ro && exec \"$0\" \"$@\""};
  // systemd sets INVOCATION_ID for the processes of a unit. Setting it here makes the run look
  // like one under a unit, which adds the ReadWritePaths hint to the message.
  std::vector<std::string> read_only_in_a_unit = {"env", "INVOCATION_ID=0123"};
  // env runs the words after the assignment as a command, so they become "env INVOCATION_ID=0123
  // unshare -m sh -c ...". The first word after the sh script becomes $0 and the rest "$@", so
  // exec starts the program with its arguments unchanged, inside the namespace that has the
  // read-only mount.
  read_only_in_a_unit.insert(read_only_in_a_unit.end(), read_only.begin(), read_only.end());
  // The two flag cases mark the uploads.bbs that the loop has already written at the top of the
  // tree. The others make a directory with an old bulletin of its own.
  const std::vector<Case> cases = {
      {"an immutable old bulletin",
       "uploads.bbs",
       [](const ScratchDirectory& d) { return Chattr("+i", d.path() / "uploads.bbs"); },
       root,
       {},
       "cannot write bulletin 'uploads.bbs': 'uploads.bbs' is append-only or immutable: it "
       "cannot be replaced",
       undo_flags("uploads.bbs")},
      {"an append-only old bulletin",
       "uploads.bbs",
       [](const ScratchDirectory& d) { return Chattr("+a", d.path() / "uploads.bbs"); },
       root,
       {},
       "cannot write bulletin 'uploads.bbs': 'uploads.bbs' is append-only or immutable: it "
       "cannot be replaced",
       undo_flags("uploads.bbs")},
      {"another user's bulletin in a sticky directory",
       "pub/uploads.bbs",
       [](const ScratchDirectory& d) {
         // The directory stays root's and anybody may create files in it, but the sticky bit lets
         // only the owner of an entry, the owner of the directory or root replace that entry. The
         // mode is set separately because the umask limits what create_directory gives.
         fs::create_directory(d.path() / "pub");
         fs::permissions(d.path() / "pub", fs::perms(01777));
         d.Write("pub/uploads.bbs", kOld);
         return chown((d.path() / "pub/uploads.bbs").c_str(), 12345, 12345) == 0;
       },
       kNobody,
       {},
       "cannot write bulletin 'pub/uploads.bbs': 'uploads.bbs' is owned by 12345 in a sticky "
       "directory of root's: only they may replace it"},
      {"an old bulletin's security attribute, which the BBS's user cannot set",
       "bbs/uploads.bbs",
       [](const ScratchDirectory& d) {
         fs::create_directory(d.path() / "bbs");
         d.Write("bbs/uploads.bbs", kOld);
         const fs::path old = d.path() / "bbs/uploads.bbs";
         // Nobody gets both the directory and the file, so ownership does not stand in the way and
         // the attribute alone makes the run fail. Root can set it here; an ordinary user may not
         // write to the security namespace.
         return chown((d.path() / "bbs").c_str(), kNobody, kNobody) == 0 &&
                chown(old.c_str(), kNobody, kNobody) == 0 &&
                setxattr(old.c_str(), "security.skerrow-test", "1", 1, 0) == 0;
       },
       kNobody,
       {},
       "cannot write bulletin 'bbs/uploads.bbs': cannot keep the extended attribute "
       "'security.skerrow-test' of the old bulletin: Operation not permitted"},
      {"a read-only file system", "ro/uploads.bbs",
       [](const ScratchDirectory& d) {
         fs::create_directory(d.path() / "ro");
         d.Write("ro/uploads.bbs", kOld);
         // This asks only whether unshare is installed. The directory itself stays writable here,
         // as the read-only mount is made later by the wrapper, for each run anew.
         return std::system("command -v unshare >/dev/null") == 0;
       },
       root, read_only,
       "cannot write bulletin 'ro/uploads.bbs': cannot create a file in 'ro': Read-only file "
       "system"},
      {"a read-only file system under a systemd unit", "ro/uploads.bbs",
       [](const ScratchDirectory& d) {
         fs::create_directory(d.path() / "ro");
         d.Write("ro/uploads.bbs", kOld);
         return std::system("command -v unshare >/dev/null") == 0;
       },
       root, read_only_in_a_unit,
       "cannot write bulletin 'ro/uploads.bbs': cannot create a file in 'ro': Read-only file "
       "system (the unit may make it read-only: ReadWritePaths={dir}/ro in the unit opens it)"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    // Runs as nobody must be able to enter the tree and read the configuration and the log, but
    // not to write at its top.
    fs::permissions(dir.path(), fs::perms(0755));
    dir.Write("callers.log", kLog);
    dir.Write("bbs.cfg", "BBS\ncallers.log\n" + c.bulletin + "\n");
    dir.Write("uploads.bbs", kOld);
    // A tree that cannot be made counts as a failure, and the loop goes on with the next case. The
    // undo runs here too, since make may have got part of the way.
    if (!c.make(dir)) {
      c.undo(dir);
      ADD_FAILURE() << c.what << ": cannot be made here";
      continue;
    }
    std::string error = "skerrow: " + c.error + "\n";
    // Only the systemd case holds the five characters "{dir}". The canonical path takes their
    // place, so a temporary directory reached through a link still matches the resolved path in
    // the message.
    if (const std::size_t at = error.find("{dir}"); at != std::string::npos) {
      error.replace(at, 5, fs::canonical(dir.path()).string());
    }
    Start start{{"--check", "bbs.cfg"}, dir.path()};
    start.user = c.user;
    start.wrapper = c.wrapper;
    // Taken after make, so that the obstacle is already part of the state that must not change.
    const std::string before = TreeState(dir.path());
    const Finished check = RunSkerrow(start);
    EXPECT_EQ(check.status, 4) << c.what;
    EXPECT_EQ(check.standard_error, error) << c.what;
    EXPECT_EQ(check.standard_output, "") << c.what;
    EXPECT_EQ(TreeState(dir.path()), before) << c.what << ": the check changed the tree";

    // Only the arguments change: user, wrapper and directory stay those of the check, so a
    // different answer could come only from `--check` itself.
    start.arguments = {"bbs.cfg"};
    const Finished run = RunSkerrow(start);
    EXPECT_EQ(run.status, 4) << c.what;
    EXPECT_EQ(run.standard_error, error) << c.what;
    // The flags must go before the scratch directory does, as even root cannot delete an immutable
    // file. For that reason the loop uses EXPECT and not ASSERT, which would return before this
    // line.
    c.undo(dir);
    EXPECT_EQ(dir.Read(c.bulletin), kOld) << c.what;
  }
}

TEST(Check, ReportsWhatItFoundOnStandardOutputEscapedAndNothingWhenQuiet) {
  // The options go in front of `--check`, and the report is the whole of standard output, so an
  // unexpected extra line fails the case as well.
  struct ReportCase {
    std::string what;
    std::string log;
    std::string bulletin;
    std::vector<std::string> options;
    std::string report;
  };
  // The question about the callers log comes only where no caller or upload record was found. A
  // caller alone, or a failed upload alone, counts 0 good uploads but is still a record, so those
  // cases expect one line. The escape byte 0x1b in a path must come out as the four characters
  // \033.
  const std::vector<ReportCase> cases = {
      {"a callers log",
       kLog,
       "uploads.bbs",
       {},
       "skerrow: check passed: 1 good uploads in 'callers.log'; 'uploads.bbs' can be replaced\n"},
      {"a log with no record of its kind",
       "ftp 21/tcp\nssh 22/tcp # SSH\n",
       "uploads.bbs",
       {},
       "skerrow: check passed: 0 good uploads in 'callers.log'; 'uploads.bbs' can be replaced\n"
       "skerrow: no caller or upload record in it: is this the callers log?\n"},
      {"a caller record alone",
       "*** Caller: Ada logged on 19:04:12 12/01/26\n",
       "uploads.bbs",
       {},
       "skerrow: check passed: 0 good uploads in 'callers.log'; 'uploads.bbs' can be replaced\n"},
      {"a failed upload alone",
       "    Uploaded (bad CRC): TETRIS.ZIP, 0 bytes\n",
       "uploads.bbs",
       {},
       "skerrow: check passed: 0 good uploads in 'callers.log'; 'uploads.bbs' can be replaced\n"},
      {"a path with an escape sequence",
       kLog,
       "up\x1b[2J.bbs",
       {},
       "skerrow: check passed: 1 good uploads in 'callers.log'; 'up\\033[2J.bbs' can be "
       "replaced\n"},
      {"another package's log",
       "@  09:00a  Fri Jan 01 2027  Node 1\r\n"
       "++ (0018)  Zed                        Logon 1 - 1\r\n"
       "U+ uploaded NEW.ZIP (77 bytes) to Main Uploads\r\n",
       "uploads.bbs",
       {},
       "skerrow: check passed: 0 good uploads in 'callers.log'; 'uploads.bbs' can be replaced\n"
       "skerrow: no caller or upload record in it: is this the callers log? It holds synchronet "
       "records: --log-format=synchronet?\n"},
      {"a callers log read as another package's",
       kLog,
       "uploads.bbs",
       {"--log-format=wwiv"},
       "skerrow: check passed: 0 good uploads in 1 wwiv log, the newest 'callers.log'; "
       "'uploads.bbs' can be replaced\n"
       "skerrow: no wwiv upload in it; it holds callers records: --log-format=callers?\n"},
      {"quiet", "ftp 21/tcp\n", "uploads.bbs", {"-q"}, ""},
  };
  for (const ReportCase& c : cases) {
    ScratchDirectory dir;
    dir.Write("callers.log", c.log);
    dir.Write("bbs.cfg", "BBS\ncallers.log\n" + c.bulletin + "\n");
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--check", "bbs.cfg"});
    // A killed run's leftover, which only a run removes.
    dir.Write(".skerrow-Ab3xY9", "part of a bulletin");
    // The leftover is already in this snapshot, so a check that cleaned it up would show as a
    // change.
    const std::string before = TreeState(dir.path());
    const Finished check = RunSkerrow({arguments, dir.path()});
    EXPECT_EQ(TreeState(dir.path()), before) << c.what << ": the check changed the tree";
    EXPECT_EQ(check.status, 0) << c.what << ": " << check.standard_error;
    EXPECT_EQ(check.standard_output, c.report) << c.what;
    // The hints about a wrong log belong to the report, so standard error stays empty even when
    // one is given.
    EXPECT_EQ(check.standard_error, "") << c.what;
  }
}

}  // namespace
}  // namespace skerrow::testing
