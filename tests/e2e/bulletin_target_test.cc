// What stands at the bulletin path decides what a run may do there: only a regular file is
// replaced, and nothing else of the system is ever changed through it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/expected_bulletin.h"
#include "e2e/skerrow_process.h"

namespace skerrow::testing {
namespace {

namespace fs = std::filesystem;

// One caller with one upload, the smallest log that gives a bulletin with a row in it.
const std::string kLog =
    "*** Caller: Ada Brightwater logged on 19:04:12 12/01/26\r\n"
    "    Uploaded file: DOOMWAD.ZIP, 120388 bytes\r\n";
// The expected uploader ends in a space that the bulletin carries after the name.
const std::vector<Row> kLogRows = {{"DOOMWAD.ZIP", "Ada Brightwater ", "12/01/26"}};
// Any test that expects a refusal can look for this text to see that the file kept its contents.
const std::string kOld = "the old bulletin, which must survive\r\n";
// The usual uid of the user nobody on Linux; the refusals expected below print it by that name.
constexpr uid_t kNobody = 65534;

// A listing of a directory tree: each entry's name, type, size and, for a file, its bytes.
std::string Listing(const fs::path& root) {
  std::string listing;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // symlink_status describes the link itself; status would follow it and hide that a link had
    // been replaced by a file.
    const fs::file_status status = entry.symlink_status();
    listing += fs::relative(entry.path(), root).string() + " " +
               std::to_string(static_cast<int>(status.type()));
    // Only regular files are read, since opening a FIFO for reading would wait for a writer.
    if (status.type() == fs::file_type::regular) listing += " " + ReadBytes(entry.path());
    if (status.type() == fs::file_type::symlink)
      listing += " -> " + fs::read_symlink(entry).string();
    listing += "\n";
  }
  return listing;
}

void MakeSocket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure starts zeroed and one byte is held back, so the path always ends in a zero.
  path.string().copy(address.sun_path, sizeof address.sun_path - 1);
  // bind is what creates the entry in the file system, and the entry stays there after the
  // descriptor is closed.
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST(BulletinTarget, OnlyARegularFileIsReplaced) {
  struct Case {
    std::string what;
    std::function<void(const ScratchDirectory&)> make;  // makes "target" in the directory
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a FIFO", [](const ScratchDirectory& d) { mkfifo((d.path() / "target").c_str(), 0644); },
       "not a regular file"},
      {"a socket", [](const ScratchDirectory& d) { MakeSocket(d.path() / "target"); },
       "not a regular file"},
      {"a device",
       [](const ScratchDirectory& d) {
         mknod((d.path() / "target").c_str(), S_IFCHR | 0666, makedev(1, 3));
       },
       "not a regular file"},
      {"a directory", [](const ScratchDirectory& d) { fs::create_directory(d.path() / "target"); },
       "Is a directory"},
      {"the callers log",
       [](const ScratchDirectory& d) {
         // A hard link shares the log's inode under another name, so the two paths differ and only
         // the identity of the file shows that they are the same.
         fs::create_hard_link(d.path() / "callers.log", d.path() / "target");
       },
       "it is the callers log"},
      {"the configuration file",
       [](const ScratchDirectory& d) {
         fs::create_hard_link(d.path() / "bbs.cfg", d.path() / "target");
       },
       "it is the configuration file"},
  };
  for (const Case& c : cases) {
    // Each kind is tried directly and behind a symbolic link, which must lead to the same refusal
    // under the name the configuration gives.
    for (const bool through_a_link : {false, true}) {
      const std::string what = c.what + (through_a_link ? ", through a link" : "");
      // A plain continue skips this one kind; GTEST_SKIP would end the test and drop the cases
      // after it.
      if (c.what == "a device" && geteuid() != 0) {
        std::cout << "skipped: " << what << " (mknod needs root)\n";
        continue;
      }
      ScratchDirectory dir;
      const std::string bulletin = through_a_link ? "link.bbs" : "target";
      // The configuration has one item a line: the board's name, the callers log and the bulletin.
      dir.Write("bbs.cfg", "BBS\ncallers.log\n" + bulletin + "\n");
      dir.Write("callers.log", kLog);
      c.make(dir);
      if (through_a_link) fs::create_symlink("target", dir.path() / "link.bbs");
      // The listing is taken once everything is in place, so any difference after the run was made
      // by the run.
      const std::string before = Listing(dir.path());
      const Finished run = RunSkerrow({{"bbs.cfg"}, dir.path()});
      EXPECT_EQ(run.status, 4) << what;
      EXPECT_EQ(run.standard_error,
                "skerrow: cannot write bulletin '" + bulletin + "': " + c.reason + "\n")
          << what;
      EXPECT_EQ(Listing(dir.path()), before) << what << ": nothing changed";
    }
  }
}

TEST(BulletinTarget, LinkInASharedStickyDirectoryLeadsNowhereItsOwnerCouldNotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the link another owner";
  struct Case {
    uid_t link_owner;
    uid_t directory_owner;
    std::string refusal;
  };
  // The first two links are refused because their owner is not the directory's owner. In the third
  // the owners agree, but the link leads to a file of root's. In the last, link, directory and
  // file all belong to root, and the bulletin is written.
  const Case cases[] = {
      {kNobody, 0, "'uploads.bbs' is a link owned by nobody in a sticky directory owned by root"},
      {0, kNobody, "'uploads.bbs' is a link owned by root in a directory owned by nobody"},
      {kNobody, kNobody, "'uploads.bbs' is a link owned by nobody to a file owned by root"},
      {0, 0, ""},
  };
  for (const Case& c : cases) {
    const std::string what = "link of " + std::to_string(c.link_owner) + " in a directory of " +
                             std::to_string(c.directory_owner);
    ScratchDirectory dir;
    dir.Write("bbs.cfg", "BBS\ncallers.log\nshared/uploads.bbs\n");
    dir.Write("callers.log", kLog);
    // The test runs as root here, so this file belongs to root, which the third case relies on.
    dir.Write("precious", kOld);
    const fs::path shared = dir.path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chown(shared.c_str(), c.directory_owner, c.directory_owner), 0);
    // Mode 01777 is that of a shared temporary directory: anyone may add entries, and the sticky
    // bit limits who may remove them.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    fs::create_symlink(dir.path() / "precious", shared / "uploads.bbs");
    // lchown changes the link's own owner; chown would follow it and give away the file it points
    // to.
    ASSERT_EQ(lchown((shared / "uploads.bbs").c_str(), c.link_owner, c.link_owner), 0);

    const Finished run = RunSkerrow({{"bbs.cfg"}, dir.path()});
    if (c.refusal.empty()) {
      EXPECT_EQ(run.status, 0) << what << ": " << run.standard_error;
      // An accepted run writes through the link, so the new bulletin appears in the file the link
      // names.
      EXPECT_EQ(dir.Read("precious"), ExpectedBulletin("BBS", kLogRows)) << what;
    } else {
      EXPECT_EQ(run.status, 4) << what;
      EXPECT_EQ(run.standard_error,
                "skerrow: cannot write bulletin 'shared/uploads.bbs': " + c.refusal + "; refused\n")
          << what;
      EXPECT_EQ(dir.Read("precious"), kOld) << what;
    }
    // The link survives in every case, the accepted one included: its target gets the new
    // contents, not the link's own place.
    EXPECT_TRUE(fs::is_symlink(shared / "uploads.bbs")) << what;
    // Counting the entries finds a temporary file left behind; the link should be the only one.
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 1) << what << ": no leftovers";
  }
}

TEST(BulletinTarget, AnyPathTheSystemAcceptsIsWritable) {
  ScratchDirectory dir;
  // A directory whose path, with the bulletin's name of 7 characters, just fits the system's
  // limit; a temporary name beside it would not.
  fs::path deep = dir.path();
  // Each step adds a slash and up to 200 characters, well below the usual limit of 255 for one
  // name. The last step is cut to fit: at 4000 characters, room is 81, and 4000 + 1 + 81 = 4082.
  // With a slash and the 7 characters of the name the bulletin's path is 4090 long, under Linux's
  // limit of 4096.
  while (deep.string().size() < 4082) {
    const std::size_t room = 4082 - deep.string().size() - 1;
    deep /= std::string(std::min<std::size_t>(room, 200), 'd');
  }
  ASSERT_EQ(deep.string().size(), 4082u);
  fs::create_directories(deep);
  const std::string bulletin = (deep / "new.bbs").string();
  dir.Write("bbs.cfg", "BBS\ncallers.log\n" + bulletin + "\n");
  dir.Write("callers.log", kLog);
  const Finished run = RunSkerrow({{"bbs.cfg"}, dir.path()});
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(ReadBytes(bulletin), ExpectedBulletin("BBS", kLogRows));
  EXPECT_EQ(std::distance(fs::directory_iterator(deep), {}), 1);
}

TEST(BulletinTarget, ExtendedAttributesOfTheOldBulletinAreKept) {
  ScratchDirectory dir;
  dir.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir.Write("callers.log", kLog);
  const fs::path bulletin = dir.Write("uploads.bbs", kOld);
  // Changing a bulletin puts a new file in the old one's place, so an attribute set here lasts
  // only if the run carries it over.
  if (setxattr(bulletin.c_str(), "user.skerrow-test", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "the file system here takes no user attributes";
  }
  const Finished run = RunSkerrow({{"bbs.cfg"}, dir.path()});
  ASSERT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(dir.Read("uploads.bbs"), ExpectedBulletin("BBS", kLogRows));
  // The attribute is stored as four bytes with no closing zero; the zeroed buffer supplies it for
  // the string comparison.
  char value[16] = {};
  EXPECT_EQ(getxattr(bulletin.c_str(), "user.skerrow-test", value, sizeof value), 4);
  EXPECT_STREQ(value, "kept");
}

TEST(BulletinTarget, UnwritableDirectoryIsNamedAsTheCause) {
  ScratchDirectory dir;
  // The run may be made as another user below, who has to be able to enter this directory and read
  // the files in it.
  fs::permissions(dir.path(), fs::perms(0755));
  dir.Write("bbs.cfg", "BBS\ncallers.log\nsub/uploads.bbs\n");
  dir.Write("callers.log", kLog);
  fs::create_directory(dir.path() / "sub");
  const fs::path bulletin = dir.Write("sub/uploads.bbs", kOld);
  fs::permissions(dir.path() / "sub", fs::perms(0555));
  // The bulletin itself may be written, only its directory not.
  Start start{{"bbs.cfg"}, dir.path()};
  // Root is not held back by permission bits, so the run is given to an ordinary user, who also
  // gets the old bulletin and so may write the file itself.
  if (geteuid() == 0) {
    start.user = kNobody;
    ASSERT_EQ(chown(bulletin.c_str(), kNobody, kNobody), 0);
  }
  const Finished run = RunSkerrow(start);
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.standard_error,
            "skerrow: cannot write bulletin 'sub/uploads.bbs': cannot create a file in 'sub': "
            "Permission denied\n");
  EXPECT_EQ(dir.Read("sub/uploads.bbs"), kOld);
  // Write permission comes back so that the file inside can be removed with the scratch directory.
  fs::permissions(dir.path() / "sub", fs::perms(0755));
}

TEST(BulletinTarget, PathEndingInASlashIsADirectory) {
  ScratchDirectory dir;
  // The slash is kept as written, and the message must show it.
  dir.Write("bbs.cfg", "BBS\ncallers.log\nsub/\n");
  dir.Write("callers.log", kLog);
  fs::create_directory(dir.path() / "sub");
  const Finished run = RunSkerrow({{"bbs.cfg"}, dir.path()});
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.standard_error, "skerrow: cannot write bulletin 'sub/': Is a directory\n");
  // An empty directory shows that no bulletin or temporary file was put into it.
  EXPECT_TRUE(fs::is_empty(dir.path() / "sub"));
}

}  // namespace
}  // namespace skerrow::testing
