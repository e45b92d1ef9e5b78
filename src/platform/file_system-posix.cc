#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/file_system.h"
#include "platform/interrupt.h"
#include "platform/posix_io.h"

namespace skerrow {
namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

std::string Reason(int error) { return std::strerror(error); }

#ifdef O_PATH
constexpr int kLookUpOnly = O_PATH;
#else
constexpr int kLookUpOnly = O_RDONLY;
#endif

// The directory part of `path` ("." when it has none) and its last name ("" after a '/').
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A directory's descriptor, closed with it.
class Directory {
 public:
  Directory() = default;
  explicit Directory(int fd) : fd_(fd) {}
  Directory(Directory&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Directory& operator=(Directory&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Directory() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// Where a bulletin path leads, after its symbolic links: the name `name` in `directory`
// (shown as `shown_directory`), and what is there now.
struct Target {
  Directory directory;
  std::string shown_directory;
  std::string name;
  bool exists = false;
  struct stat status {};
};

// The kernel's rule for links in shared directories: in a sticky directory that everybody may
// write to, a link is followed only when it belongs to the follower or to the directory's owner.
bool MayFollow(const struct stat& link, const struct stat& directory) {
  const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == directory.st_uid;
}

// Opens the directory `path` (relative to `from`) and points `target` at `name` in it.
bool EnterDirectory(int from, const std::string& path, Target* target, std::string* error) {
  const std::string directory = DirectoryOf(path);
  const int fd = openat(from, directory.c_str(), kLookUpOnly | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = Reason(errno);
    return false;
  }
  target->directory = Directory(fd);
  target->name = NameOf(path);
  if (target->name.empty() || target->name == "." || target->name == "..") {
    *error = Reason(EISDIR);
    return false;
  }
  return true;
}

// Follows `path` to the file its links lead to, which need not exist yet. The directories are
// opened and every later step works relative to them, so what is checked is what is written.
bool ResolveTarget(const std::string& path, Target* target, std::string* error) {
  constexpr int kMaxLinks = 40;
  if (!EnterDirectory(AT_FDCWD, path, target, error)) return false;
  target->shown_directory = DirectoryOf(path);
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    if (fstatat(target->directory.fd(), target->name.c_str(), &target->status,
                AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) {
        *error = Reason(errno);
        return false;
      }
      target->exists = false;
      return true;
    }
    if (!S_ISLNK(target->status.st_mode)) {
      target->exists = true;
      return true;
    }
    struct stat directory {};
    if (fstat(target->directory.fd(), &directory) != 0) {
      *error = Reason(errno);
      return false;
    }
    if (!MayFollow(target->status, directory)) {
      *error = "a symbolic link in a shared sticky directory, owned by someone else: not followed";
      return false;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n =
        readlinkat(target->directory.fd(), target->name.c_str(), link.data(), link.size());
    if (n < 0) {
      *error = Reason(errno);
      return false;
    }
    link.resize(static_cast<std::size_t>(n));
    const int from = link.starts_with('/') ? AT_FDCWD : target->directory.fd();
    target->shown_directory = link.starts_with('/')
                                  ? DirectoryOf(link)
                                  : target->shown_directory + "/" + DirectoryOf(link);
    Directory previous = std::move(target->directory);
    if (!EnterDirectory(from, link, target, error)) return false;
  }
  *error = Reason(ELOOP);
  return false;
}

// ".skerrow-" and six characters that differ from call to call: a name for a new file beside
// the bulletin. The file is made only where no file of that name is, so the name need not be
// hard to guess, only unlikely to be taken.
std::string FreshName() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::uint64_t state = 0;
  if (state == 0) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    state = static_cast<std::uint64_t>(now.tv_nsec) * 0x9e3779b97f4a7c15u ^
            static_cast<std::uint64_t>(getpid()) << 32 ^ static_cast<std::uint64_t>(now.tv_sec);
  }
  std::string name = ".skerrow-";
  for (int i = 0; i < 6; ++i) {
    state ^= state << 13;  // xorshift64
    state ^= state >> 7;
    state ^= state << 17;
    name += kLetters[state % (sizeof kLetters - 1)];
  }
  return name;
}

// A new file in `directory`: unnamed where the system allows, otherwise under a fresh name
// FreshName(), which goes into `name`. -1 with errno on failure.
int CreateTemporaryFile(int directory, std::string* name) {
#ifdef O_TMPFILE
  const int unnamed = openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    name->clear();
    return unnamed;
  }
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = FreshName();
    const int fd = openat(directory, name->c_str(),
                          O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the unnamed file `fd` the name `name` in `directory`.
bool NameUnnamedFile(int fd, int directory, const std::string& name) {
#ifdef AT_EMPTY_PATH
  if (linkat(fd, "", directory, name.c_str(), AT_EMPTY_PATH) == 0) return true;
#endif
  // Without the privilege the call above needs, through the process's file table.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Copies the extended attributes of `from` (ACLs, security labels, user attributes) onto `to`,
// those the running user may set; the others are left out.
void CopyExtendedAttributes(int from, int to) {
#ifdef __linux__
  const ssize_t size = flistxattr(from, nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t got = flistxattr(from, names.data(), names.size());
  if (got <= 0) return;
  names.resize(static_cast<std::size_t>(got));
  std::string value;
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    const ssize_t length = fgetxattr(from, name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<std::size_t>(length));
    const ssize_t read = fgetxattr(from, name, value.data(), value.size());
    if (read < 0) continue;
    [[maybe_unused]] const int set =
        fsetxattr(to, name, value.data(), static_cast<std::size_t>(read), 0);
  }
#else
  (void)from;
  (void)to;
#endif
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

// write() may take only part of the bytes: if 4 of 10 go out, the loop continues with the other 6.
// An interrupted call is repeated. On false, `error` holds the errno and some bytes may already be
// written; on success it is left as it was.
bool WriteAll(int fd, const char* bytes, std::size_t size, int* error) {
  while (size != 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = errno;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::uint64_t> FindOrdinaryFile(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

// PATH_MAX counts the terminating NUL, so 4096 allows 4095 bytes.
std::size_t MaxPathLength() { return PATH_MAX - 1; }

InputFile::~InputFile() {
  // Descriptor 0 is a valid one, so only a negative handle means there is nothing to close.
  if (handle_ >= 0) close(Fd(handle_));
}

std::vector<std::string> CommandLineWords(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

bool InputFile::Open(const std::string& path, std::string* error, PathBytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = Reason(errno);
    return false;
  }
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd);
    *error = Reason(EISDIR);
    return false;
  }
  handle_ = fd;
  identity_ = {static_cast<std::uint64_t>(status.st_dev),
               static_cast<std::uint64_t>(status.st_ino)};
  return true;
}

// Returns the count read, which may be less than `capacity`, 0 at the end of the file, or -1 with
// the errno kept for Error(). A read interrupted by a signal is tried again.
long InputFile::Read(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t n = read(Fd(handle_), buffer, capacity);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) {
      error_ = errno;
      return -1;
    }
  }
}

std::string InputFile::Error() const { return Reason(error_); }

ReplacementFile::~ReplacementFile() {
  Discard();
  if (directory_ >= 0) close(Fd(directory_));
}

void ReplacementFile::Discard() {
  InterruptGuard guard;
  if (handle_ >= 0) close(Fd(handle_));
  handle_ = -1;
  if (!temporary_.empty()) unlinkat(Fd(directory_), temporary_.c_str(), 0);
  temporary_.clear();
  ForgetPendingFile();
}

bool ReplacementFile::Open(const std::string& path,
                           std::initializer_list<ProtectedFile> protected_files,
                           std::string* error) {
  Target target;
  if (!ResolveTarget(path, &target, error)) return false;
  if (target.exists) {
    if (S_ISDIR(target.status.st_mode)) {
      *error = Reason(EISDIR);
      return false;
    }
    if (!S_ISREG(target.status.st_mode)) {
      *error = "not a regular file";
      return false;
    }
    const FileIdentity identity{static_cast<std::uint64_t>(target.status.st_dev),
                                static_cast<std::uint64_t>(target.status.st_ino)};
    for (const ProtectedFile& file : protected_files) {
      if (file.identity == identity) {
        *error = "it is " + std::string(file.what);
        return false;
      }
    }
  }
  InterruptGuard guard;
  std::string name;
  const int fd = CreateTemporaryFile(target.directory.fd(), &name);
  if (fd < 0) {
    *error = "cannot create a file in '" + target.shown_directory + "': " + Reason(errno);
    return false;
  }
  handle_ = fd;
  temporary_ = name;
  target_ = target.name;
  directory_ = target.directory.release();
  if (!temporary_.empty()) RememberPendingFile(directory_, temporary_.c_str());
  return true;
}

bool ReplacementFile::Write(const char* bytes, std::size_t size) {
  return WriteAll(Fd(handle_), bytes, size, &error_);
}

std::string ReplacementFile::Error() const { return Reason(error_); }

bool ReplacementFile::Commit(std::string* error) {
  const int fd = Fd(handle_);
  const int directory = Fd(directory_);
  struct stat existing {};
  const bool replaces = fstatat(directory, target_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISREG(existing.st_mode);
  mode_t mode = 0666 & ~CurrentUmask();
  if (replaces) {
    // The old file's owner stays where the system allows it (it does for root).
    [[maybe_unused]] const int owner_kept = fchown(fd, existing.st_uid, existing.st_gid);
    mode = existing.st_mode & 07777;
  }
  bool written = fchmod(fd, mode) == 0;
  if (written && replaces) {
    // After the mode: an access list set last is kept as it was.
    const int old = openat(directory, target_.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (old >= 0) {
      CopyExtendedAttributes(old, fd);
      close(old);
    }
  }
  written = written && fsync(fd) == 0;
  if (!written) {
    *error = Reason(errno);
    Discard();
    return false;
  }
  InterruptGuard guard;
  if (temporary_.empty()) {
    // The unnamed file gets a name for the rename, which takes it away again.
    std::string name;
    int failure = EEXIST;
    for (int attempt = 0; attempt < 100 && failure == EEXIST; ++attempt) {
      name = FreshName();
      failure = NameUnnamedFile(fd, directory, name) ? 0 : errno;
    }
    if (failure != 0) {
      *error = Reason(failure);
      Discard();
      return false;
    }
    temporary_ = name;
  }
  handle_ = -1;
  if (close(fd) != 0) {
    *error = Reason(errno);
    Discard();
    return false;
  }
  if (renameat(directory, temporary_.c_str(), directory, target_.c_str()) != 0) {
    *error = Reason(errno);
    Discard();
    return false;
  }
  // The new bulletin is in place: from here on the run finishes whatever comes.
  IgnoreInterrupts();
  temporary_.clear();
  ForgetPendingFile();
  // Make the rename itself durable; a directory that cannot be synced changes nothing.
  const int synced = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (synced >= 0) {
    fsync(synced);
    close(synced);
  }
  return true;
}

// True only once all the bytes are written, since WriteAll() carries on after partial writes.
bool StandardStream::Write(const char* bytes, std::size_t size) {
  return WriteAll(which_ == kOutput ? STDOUT_FILENO : STDERR_FILENO, bytes, size, &error_);
}

std::string StandardStream::Error() const { return Reason(error_); }

bool StandardStream::IsTerminal() const {
  return isatty(which_ == kOutput ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

}  // namespace skerrow
