#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/file_system.h"
#include "platform/interrupt.h"
#include "platform/posix_io.h"

namespace skerrow {
namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

std::string Reason(int error) { return std::strerror(error); }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Follows symbolic links from `path` to the file they lead to, which need not exist yet.
bool ResolveLinks(const std::string& path, std::string* resolved, int* error) {
  constexpr int kMaxLinks = 40;
  std::string current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      *resolved = current;
      return true;
    }
    std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t n = readlink(current.c_str(), target.data(), target.size());
    if (n < 0) {
      *error = errno;
      return false;
    }
    target.resize(static_cast<std::size_t>(n));
    current = target.starts_with('/') ? target : DirectoryOf(current) + "/" + target;
  }
  *error = ELOOP;
  return false;
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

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

std::size_t MaxPathLength() { return PATH_MAX - 1; }

InputFile::~InputFile() {
  if (handle_ >= 0) close(Fd(handle_));
}

bool InputFile::Open(const std::string& path, std::string* error) {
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
  return true;
}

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

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
  InterruptGuard guard;
  if (handle_ >= 0) close(Fd(handle_));
  handle_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  ForgetPendingFile();
}

bool ReplacementFile::Open(const std::string& path, std::string* error) {
  int failure = 0;
  if (!ResolveLinks(path, &target_, &failure)) {
    *error = Reason(failure);
    return false;
  }
  std::string name = DirectoryOf(target_) + "/.skerrow-XXXXXX";
  InterruptGuard guard;
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    *error = Reason(errno);
    return false;
  }
  handle_ = fd;
  temporary_ = name;
  RememberPendingFile(temporary_.c_str());
  return true;
}

bool ReplacementFile::Write(const char* bytes, std::size_t size) {
  return WriteAll(Fd(handle_), bytes, size, &error_);
}

std::string ReplacementFile::Error() const { return Reason(error_); }

bool ReplacementFile::Commit(std::string* error) {
  const int fd = Fd(handle_);
  struct stat existing {};
  mode_t mode = 0666 & ~CurrentUmask();
  if (stat(target_.c_str(), &existing) == 0) {
    // The old file's owner stays where the system allows it (it does for root).
    [[maybe_unused]] const int owner_kept = fchown(fd, existing.st_uid, existing.st_gid);
    mode = existing.st_mode & 07777;
  }
  bool written = fchmod(fd, mode) == 0 && fsync(fd) == 0;
  int failure = written ? 0 : errno;
  if (close(fd) != 0 && written) {
    written = false;
    failure = errno;
  }
  handle_ = -1;
  if (!written) {
    *error = Reason(failure);
    Discard();
    return false;
  }
  {
    InterruptGuard guard;
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
      *error = Reason(errno);
      Discard();
      return false;
    }
    temporary_.clear();
    ForgetPendingFile();
  }
  // Make the rename itself durable; a directory that cannot be synced changes nothing.
  const int directory = open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
  return true;
}

bool StandardStream::Write(const char* bytes, std::size_t size) {
  return WriteAll(which_ == kOutput ? STDOUT_FILENO : STDERR_FILENO, bytes, size, &error_);
}

std::string StandardStream::Error() const { return Reason(error_); }

}  // namespace skerrow
