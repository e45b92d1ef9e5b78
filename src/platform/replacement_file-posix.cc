#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#ifdef __linux__
#include <linux/fs.h>
#endif
#include <sys/stat.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string_view>

#include "platform/file_metadata-posix.h"
#include "platform/interrupt.h"
#include "platform/posix_io.h"
#include "platform/privileges-posix.h"
#include "platform/replacement_file.h"
#include "platform/safe_path-posix.h"

namespace skerrow {
namespace {

constexpr std::string_view kTemporaryPrefix = ".skerrow-";
constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNameLetterCount = 6;
constexpr int kAttempts = 100;

// ".skerrow-" and six letters that differ from call to call: a name for a new file beside
// the bulletin. The file is made only where no file of that name is, so the name need not be
// hard to guess, only unlikely to be taken.
std::string FreshName() {
  static std::uint64_t state = 0;
  if (state == 0) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    state = static_cast<std::uint64_t>(now.tv_nsec) * 0x9e3779b97f4a7c15u ^
            static_cast<std::uint64_t>(getpid()) << 32 ^ static_cast<std::uint64_t>(now.tv_sec);
  }
  std::string name(kTemporaryPrefix);
  for (int i = 0; i < kNameLetterCount; ++i) {
    state ^= state << 13;  // xorshift64
    state ^= state >> 7;
    state ^= state << 17;
    name += kNameLetters[state % (sizeof kNameLetters - 1)];
  }
  return name;
}

bool IsTemporaryName(std::string_view name) {
  return name.size() == kTemporaryPrefix.size() + kNameLetterCount &&
         name.starts_with(kTemporaryPrefix) &&
         name.find_first_not_of(kNameLetters, kTemporaryPrefix.size()) == std::string_view::npos;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A run holds an exclusive lock on its new file from its creation to the rename, so that no
// other run takes the file for a leftover. Where the file system has no locks, there is none.
bool Lock(int fd) {
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Whether a program holds a lock on `file`, as the kernel lists the locks in /proc/locks
// ("1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"); true where that cannot be told.
bool LockedByAnyProgram(const struct stat& file) {
#ifndef __linux__
  (void)file;
  return true;
#else
  FILE* locks = std::fopen("/proc/locks", "re");
  if (locks == nullptr) return true;
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, " %02x:%02x:%llu ", major(file.st_dev), minor(file.st_dev),
                static_cast<unsigned long long>(file.st_ino));
  bool locked = false;
  char line[256];
  while (!locked && std::fgets(line, sizeof line, locks) != nullptr) {
    locked = std::strstr(line, wanted) != nullptr;
  }
  std::fclose(locks);
  return locked;
#endif
}

// Removes what runs killed between naming their new file and renaming it left in `directory`
// (only possible where the file system has no unnamed files, or for the instant between the
// two steps): files named ".skerrow-" and six letters, regular, with no other link, and not
// locked, so that no live run is writing them; in a sticky directory of another user's only
// those of `owners` (the running user, the directory's owner, and the bulletin's, which a root
// run hands its new file to), elsewhere whoever owns them. A leftover the run cannot open (a
// killed root run's, for the BBS's user) is looked up among the system's locks instead; a live
// run that had not locked its new file yet makes another when it finds it gone. Housekeeping
// only: what cannot be looked at is left alone.
void RemoveLeftovers(int directory, const struct stat& directory_status,
                     std::initializer_list<uid_t> owners) {
  const bool any_owner =
      (directory_status.st_mode & S_ISVTX) == 0 || directory_status.st_uid == geteuid();
  const int listing_fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return;
  DIR* listing = fdopendir(listing_fd);
  if (listing == nullptr) {
    close(listing_fd);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    struct stat named {};
    if (fstatat(directory, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(named.st_mode) || named.st_nlink != 1 ||
        (!any_owner && std::find(owners.begin(), owners.end(), named.st_uid) == owners.end())) {
      continue;
    }
    const Descriptor file(openat(directory, entry->d_name,
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (file.valid()) {
      if (fstat(file.fd(), &opened) != 0 || !SameFile(opened, named) ||
          flock(file.fd(), LOCK_EX | LOCK_NB) != 0) {
        continue;
      }
    } else if (errno != EACCES || LockedByAnyProgram(named)) {
      continue;
    } else {
      opened = named;
    }
    struct stat still {};
    if (fstatat(directory, entry->d_name, &still, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(still, opened)) {
      unlinkat(directory, entry->d_name, 0);
    }
  }
  closedir(listing);
}

// Removes the new file `name` that a failure left in `directory`; -1, with the failure's errno.
int RemovedAfterFailure(int directory, const std::string& name) {
  const int failure = errno;
  unlinkat(directory, name.c_str(), 0);
  errno = failure;
  return -1;
}

// A new file of `mode` under a fresh name in `directory`, locked; its name in `name`. -1 with
// errno on failure.
int CreateNamedFile(int directory, mode_t mode, std::string* name) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    *name = FreshName();
    Descriptor fd(
        openat(directory, name->c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.valid()) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // A file system without locks has no leftovers removed either.
    if (!Lock(fd.fd())) return fd.release();
    struct stat opened {};
    struct stat named {};
    if (fstat(fd.fd(), &opened) != 0) return RemovedAfterFailure(directory, *name);
    if (fstatat(directory, name->c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
      // Another run took it for a leftover before the lock, and removed it: a new one is made.
      if (errno == ENOENT) continue;
      return RemovedAfterFailure(directory, *name);
    }
    if (!SameFile(opened, named)) continue;
    return fd.release();
  }
  errno = EEXIST;
  return -1;
}

// A new file of `mode` in `directory` with no name, which goes when it is closed; -1 with errno
// where the system has none or refuses it.
int CreateUnnamedFile(int directory, mode_t mode) {
#ifdef O_TMPFILE
  return openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
#else
  (void)directory;
  (void)mode;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

// Whether a failure to make a file was for want of room or of access (a named file would be
// refused just the same), not for want of unnamed files.
bool RefusedForRoomOrAccess(int error) {
  return error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT ||
         error == EMFILE || error == ENFILE || error == EROFS;
}

// A new file of `mode` in `directory`: unnamed where the system allows, so that nothing is
// left even when the process is killed, otherwise named (`name`). -1 with errno on failure.
int CreateTemporaryFile(int directory, mode_t mode, std::string* name) {
  Descriptor unnamed(CreateUnnamedFile(directory, mode));
  if (unnamed.valid()) {
    name->clear();
    Lock(unnamed.fd());
    return unnamed.release();
  }
  if (RefusedForRoomOrAccess(errno)) return -1;
  return CreateNamedFile(directory, mode, name);
}

// Whether the file open as `fd` is append-only or immutable.
bool StaysForever(int fd) {
#ifdef FS_IOC_GETFLAGS
  int flags = 0;
  return ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
#else
  (void)fd;
  return false;
#endif
}

// Whether the directory open as `directory` lets no entry be removed or replaced (append-only
// or immutable), so that a new file in it could never take the bulletin's place, nor go again.
bool EntriesStayForever(int directory) {
  const Descriptor opened(openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return opened.valid() && StaysForever(opened.fd());
}

// Whether the old file `name` in `directory` (of `status`) is append-only or immutable, so that
// nothing can take its place; false also where it cannot be opened to ask.
bool OldFileStaysForever(int directory, const std::string& name, const struct stat& status) {
  const Descriptor opened(
      openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat still {};
  return opened.valid() && fstat(opened.fd(), &still) == 0 && SameFile(still, status) &&
         StaysForever(opened.fd());
}

// Gives the unnamed file `fd` the name `name` in `directory`.
bool LinkUnnamedFile(int fd, int directory, const std::string& name) {
#ifdef AT_EMPTY_PATH
  if (linkat(fd, "", directory, name.c_str(), AT_EMPTY_PATH) == 0) return true;
#endif
  // Without the privilege the call above may need, through the process's file table.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Copies the `size` bytes of `from` into `to`.
bool CopyBytes(int from, int to, off_t size, int* error) {
  char buffer[1 << 14];
  for (off_t at = 0; at < size;) {
    const ssize_t n = pread(from, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? errno : EIO;
      return false;
    }
    if (!WriteAll(to, buffer, static_cast<std::size_t>(n), error)) return false;
    at += n;
  }
  return true;
}

}  // namespace

// The target is `target` in the directory open as `directory` (shown in messages as
// `shown_directory`); the old file is open as `old_entry` (a descriptor that does not read,
// none when there is no old file); `temporary` is empty while the new file has no name.
struct ReplacementFile::State {
  std::string target;
  std::string temporary;
  std::string shown_directory;
  Descriptor directory;
  Descriptor old_entry;
  Descriptor file;
  int write_error = 0;

  // The new file's mode, attributes and owner, and its bytes on disk.
  bool Seal(std::string* error);
  // A name for the unnamed file, for the rename.
  bool Name(std::string* error);
  // Why no new file can be made in the directory, for the system's `error`.
  std::string CannotCreateFile(int error) const;
};

ReplacementFile::ReplacementFile() : state_(std::make_unique<State>()) {}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
  InterruptGuard guard;
  State& s = *state_;
  // Removed while its lock is held, so that no other run is looking at it as a leftover.
  if (!s.temporary.empty()) unlinkat(s.directory.fd(), s.temporary.c_str(), 0);
  s.temporary.clear();
  s.file = Descriptor();
  ForgetPendingFile();
}

bool ReplacementFile::Open(const std::string& path,
                           const std::vector<ProtectedFile>& protected_files, std::string* error,
                           Intent intent) {
  PathEnd end;
  if (WalkPath(path, WalkFor::kReplacing, &end, error) != Walked::kToTheEnd) return false;
  if (end.name.empty() || (end.exists && S_ISDIR(end.status.st_mode))) {
    *error = Reason(EISDIR);
    return false;
  }
  if (end.exists) {
    if (!S_ISREG(end.status.st_mode)) {
      *error = "not a regular file";
      return false;
    }
    // A root run hands its new file to the old one's owner: never to a third user's file that
    // the directory's owner linked here.
    const uid_t owner = end.status.st_uid;
    if (end.status.st_nlink > 1 && owner != geteuid() && owner != end.directory_status.st_uid) {
      *error = "'" + end.name + "' is one of " + std::to_string(end.status.st_nlink) +
               " links to a file owned by " + UserName(owner) +
               ", neither the running user nor the directory's owner; refused";
      return false;
    }
    const FileIdentity identity{static_cast<std::uint64_t>(end.status.st_dev),
                                static_cast<std::uint64_t>(end.status.st_ino)};
    for (const ProtectedFile& file : protected_files) {
      if (file.identity == identity) {
        *error = "it is " + std::string(file.what);
        return false;
      }
    }
  }
  if (end.exists && OldFileStaysForever(end.directory.fd(), end.name, end.status)) {
    *error = "'" + end.name + "' is append-only or immutable: it cannot be replaced";
    return false;
  }
  // In a sticky directory only the file's owner or the directory's may rename over it.
  const uid_t directory_owner = end.directory_status.st_uid;
  if (end.exists && (end.directory_status.st_mode & S_ISVTX) != 0 &&
      end.status.st_uid != geteuid() && directory_owner != geteuid() &&
      !Holds(Privilege::kActAsOwner)) {
    *error = "'" + end.name + "' is owned by " + UserName(end.status.st_uid) +
             " in a sticky directory of " + UserName(directory_owner) +
             "'s: only they may replace it";
    return false;
  }
  if (EntriesStayForever(end.directory.fd())) {
    *error =
        "'" + end.shown_directory + "' is append-only or immutable: no file in it can be replaced";
    return false;
  }
  if (intent == Intent::kReplace) {
    RemoveLeftovers(
        end.directory.fd(), end.directory_status,
        {geteuid(), end.directory_status.st_uid, end.exists ? end.status.st_uid : geteuid()});
  }
  State& s = *state_;
  s.target = end.name;
  s.shown_directory = end.shown_directory;
  s.directory = std::move(end.directory);
  s.old_entry = std::move(end.entry);
  return true;
}

bool ReplacementFile::AlreadyHolds(std::string_view bytes) const {
  const State& s = *state_;
  struct stat old {};
  if (!s.old_entry.valid() || fstat(s.old_entry.fd(), &old) != 0 ||
      static_cast<std::uint64_t>(old.st_size) != bytes.size()) {
    return false;
  }
  // The descriptor of the old file does not read: it is opened again, and must be the same.
  const Descriptor file(openat(s.directory.fd(), s.target.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (!file.valid() || fstat(file.fd(), &opened) != 0 || !SameFile(opened, old)) return false;
  char buffer[1 << 14];
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = pread(file.fd(), buffer, sizeof buffer, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || static_cast<std::size_t>(n) > bytes.size() - at ||
        bytes.compare(at, static_cast<std::size_t>(n), buffer, static_cast<std::size_t>(n)) != 0) {
      return false;
    }
    at += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReplacementFile::CouldReplace(std::string* error) const {
  const State& s = *state_;
  if (faccessat(s.directory.fd(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
    *error = s.CannotCreateFile(errno);
    return false;
  }
  struct stat old {};
  if (!s.old_entry.valid()) return true;
  if (fstat(s.old_entry.fd(), &old) != 0) {
    *error = Reason(errno);
    return false;
  }
  const ReplacedFile replaced{s.directory.fd(), s.target, s.old_entry.fd(), old};
  // What the run would do, done on a file with no name, which goes when it is closed: what the
  // old file hands on, set as the run would set it.
  const Descriptor trial(CreateUnnamedFile(s.directory.fd(), 0600));
  if (trial.valid()) return HandOnMetadata(replaced, trial.fd(), error);
  if (RefusedForRoomOrAccess(errno)) {
    *error = s.CannotCreateFile(errno);
    return false;
  }
  return CanReadMetadata(replaced, error);
}

std::string ReplacementFile::State::CannotCreateFile(int error) const {
  std::string why = "cannot create a file in '" + shown_directory + "': " + Reason(error);
  // A systemd unit sets up the file systems it runs the program on.
  if (error == EROFS && std::getenv("INVOCATION_ID") != nullptr) {
    std::string real(PATH_MAX, '\0');
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(directory.fd())).c_str(),
                               real.data(), real.size());
    real = n > 0 ? real.substr(0, static_cast<std::size_t>(n)) : shown_directory;
    why += " (the unit may make it read-only: ReadWritePaths=" + real + " in the unit opens it)";
  }
  return why;
}

bool ReplacementFile::Create(std::string* error) {
  InterruptGuard guard;
  State& s = *state_;
  std::string name;
  // A first bulletin gets what the directory gives any new file (its default ACL, or the
  // umask); one that replaces another starts private and then gets the old one's access.
  const mode_t mode = s.old_entry.valid() ? 0600 : 0666;
  const int fd = CreateTemporaryFile(s.directory.fd(), mode, &name);
  if (fd < 0) {
    *error = s.CannotCreateFile(errno);
    return false;
  }
  s.file = Descriptor(fd);
  s.temporary = name;
  if (!s.temporary.empty()) RememberPendingFile(s.directory.fd(), s.temporary.c_str());
  return true;
}

bool ReplacementFile::Write(const char* bytes, std::size_t size) {
  return WriteAll(state_->file.fd(), bytes, size, &state_->write_error);
}

std::string ReplacementFile::Error() const { return Reason(state_->write_error); }

bool ReplacementFile::State::Seal(std::string* error) {
  const int fd = file.fd();
  struct stat old {};
  if (old_entry.valid()) {
    if (fstat(old_entry.fd(), &old) != 0) {
      *error = Reason(errno);
      return false;
    }
    if (!HandOnMetadata({directory.fd(), target, old_entry.fd(), old}, fd, error)) return false;
  }
  if (fsync(fd) != 0) {
    *error = Reason(errno);
    return false;
  }
  return true;
}

bool ReplacementFile::State::Name(std::string* error) {
  if (!temporary.empty()) return true;
  const int unnamed = file.fd();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string name = FreshName();
    if (LinkUnnamedFile(unnamed, directory.fd(), name)) {
      temporary = name;
      RememberPendingFile(directory.fd(), temporary.c_str());
      return true;
    }
    if (errno != EEXIST) break;
  }
  // No /proc, and a kernel that lets only the privileged link a file by its descriptor: the
  // bytes go into a named file instead.
  std::string name;
  const int named = CreateNamedFile(directory.fd(), old_entry.valid() ? 0600 : 0666, &name);
  if (named < 0) {
    *error = CannotCreateFile(errno);
    return false;
  }
  Descriptor unnamed_file(std::move(file));
  file = Descriptor(named);
  temporary = name;
  RememberPendingFile(directory.fd(), temporary.c_str());
  struct stat written {};
  int failure = 0;
  const bool copied =
      fstat(unnamed, &written) == 0 && CopyBytes(unnamed, named, written.st_size, &failure);
  unnamed_file = Descriptor();
  if (!copied) {
    *error = Reason(failure != 0 ? failure : errno);
    return false;
  }
  return Seal(error);
}

bool ReplacementFile::Commit(std::string* error) {
  State& s = *state_;
  if (!s.Seal(error)) {
    Discard();
    return false;
  }
  InterruptGuard guard;
  if (!s.Name(error)) {
    Discard();
    return false;
  }
  // Renamed while the new file is still open and locked, so that no other run can take it for
  // a leftover in between.
  if (renameat(s.directory.fd(), s.temporary.c_str(), s.directory.fd(), s.target.c_str()) != 0) {
    *error = Reason(errno);
    Discard();
    return false;
  }
  // The new bulletin is in place: from here on the run finishes whatever comes. Its bytes are
  // on disk already (Seal), so closing it has nothing left to report.
  IgnoreInterrupts();
  s.temporary.clear();
  ForgetPendingFile();
  s.file = Descriptor();
  // Make the rename itself durable; a directory that cannot be synced changes nothing.
  const Descriptor synced(openat(s.directory.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (synced.valid()) fsync(synced.fd());
  return true;
}

}  // namespace skerrow
