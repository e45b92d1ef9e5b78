#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/input_file.h"
#include "platform/posix_io.h"
#include "platform/safe_path-posix.h"

namespace skerrow {

struct InputFile::Handle {
  Descriptor fd;
};

namespace {

FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Opens `name` in `directory` for reading without blocking in the open for a writer of a FIFO
// (InputFile::Open waits for one, for a while), and leaves the descriptor's reads blocking as
// usual.
int OpenForReading(int directory, const char* name, int flags) {
  const int fd = openat(directory, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
  if (fd < 0) return -1;
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int failure = errno;
    close(fd);
    errno = failure;
    return -1;
  }
  return fd;
}

// How long a run waits for the writer of a FIFO: one started just before the run (`zcat
// log.gz > fifo &`) may come a moment after it, on one busy core.
constexpr std::chrono::seconds kFifoWriterWait{10};

// Waits until the FIFO open as `fd` has bytes to read, or a writer came and went; false with
// the reason in `error` when no writer came in time.
bool WaitForWriter(int fd, std::string* error) {
  const auto deadline = std::chrono::steady_clock::now() + kFifoWriterWait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd fifo{fd, POLLIN, 0};
    const int ready = poll(&fifo, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready > 0) return true;
    if (ready == 0) {
      *error = "no program writes to it";
      return false;
    }
    if (errno != EINTR) {
      *error = Reason(errno);
      return false;
    }
  }
}

// Opens the file a path of the configuration leads to, for reading; -1 with the reason in
// `error`. The file opened is the one the walk checked, or the open is refused.
int OpenWalkedFile(const std::string& path, std::string* error) {
  PathEnd end;
  if (WalkPath(path, WalkFor::kReading, &end, error) != Walked::kToTheEnd) return -1;
  if (end.name.empty() || (end.exists && S_ISDIR(end.status.st_mode))) {
    *error = Reason(EISDIR);
    return -1;
  }
  if (!end.exists) {
    *error = Reason(ENOENT);
    return -1;
  }
  int fd = OpenForReading(end.directory.fd(), end.name.c_str(), O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) {
    // A link of /proc that the walk followed (/dev/stdin to a pipe): what it named is opened
    // through the walk's descriptor of it.
    fd = OpenForReading(AT_FDCWD, ("/proc/self/fd/" + std::to_string(end.entry.fd())).c_str(), 0);
  }
  struct stat opened {};
  if (fd < 0 || fstat(fd, &opened) != 0) {
    *error = Reason(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  if (IdentityOf(opened) != IdentityOf(end.status)) {
    close(fd);
    *error = "'" + end.name + "' was replaced while it was opened; refused";
    return -1;
  }
  return fd;
}

}  // namespace

InputFile::InputFile() : handle_(std::make_unique<Handle>()) {}

InputFile::~InputFile() = default;

bool InputFile::Open(const std::string& path, std::string* error) {
  // A path's bytes are the system's names either way; a typed one is walked too, so that a
  // run as root is steered by no link or directory of another user's on the way.
  const int fd = OpenWalkedFile(path, error);
  if (fd < 0) return false;
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    *error = Reason(S_ISDIR(status.st_mode) ? EISDIR : errno);
    close(fd);
    return false;
  }
  if (S_ISFIFO(status.st_mode) && !WaitForWriter(fd, error)) {
    close(fd);
    return false;
  }
  handle_->fd = Descriptor(fd);
  identity_ = IdentityOf(status);
  return true;
}

std::string InputFile::WhyRootMayNotTrustIt(const std::string& path) const {
  if (geteuid() != 0) return {};
  struct stat file {};
  if (fstat(handle_->fd.fd(), &file) != 0) return Reason(errno);
  if (file.st_uid != 0) return "it is owned by " + UserName(file.st_uid) + ", not root";
  if ((file.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "its group or others may write it";
  // The directory the file really stands in: through /proc, after every link.
  std::string real(PATH_MAX, '\0');
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(handle_->fd.fd())).c_str(),
                             real.data(), real.size());
  real = n > 0 && real.front() == '/' ? real.substr(0, static_cast<std::size_t>(n)) : path;
  const std::size_t slash = real.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : real.substr(0, slash);
  struct stat parent {};
  if (stat(directory.c_str(), &parent) != 0) return Reason(errno);
  if (parent.st_uid != 0) {
    return "it is in '" + directory + "', a directory owned by " + UserName(parent.st_uid);
  }
  if ((parent.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (parent.st_mode & S_ISVTX) == 0) {
    return "it is in '" + directory + "', a directory its group or others may write";
  }
  return {};
}

long InputFile::Read(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t n = read(handle_->fd.fd(), buffer, capacity);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) {
      error_ = errno;
      return -1;
    }
  }
}

std::string InputFile::Error() const { return Reason(error_); }

}  // namespace skerrow
