#include "platform/file_metadata-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <cstring>
#include <optional>

#include "platform/posix_io.h"

namespace skerrow {
namespace {

std::string Reason(int error) { return std::strerror(error); }

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

#ifdef __linux__
bool Unsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// The old file's attributes, read through a path of /proc to its descriptor (a descriptor
// that does not read cannot be asked directly), or, without /proc, through the file opened
// for reading.
class AttributeReader {
 public:
  explicit AttributeReader(const ReplacedFile& old) {
    proc_path_ = "/proc/self/fd/" + std::to_string(old.entry);
    if (access(proc_path_.c_str(), F_OK) == 0) return;
    proc_path_.clear();
    opened_ = Descriptor(openat(old.directory, old.name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (opened_.valid() &&
        (fstat(opened_.fd(), &status) != 0 || status.st_ino != old.status.st_ino ||
         status.st_dev != old.status.st_dev)) {
      opened_ = Descriptor();
      errno = ESTALE;  // another file stands there now
    }
  }

  // The attributes' names, NUL after each; nothing, with errno, when they cannot be read.
  std::optional<std::string> Names() const {
    for (;;) {
      const ssize_t size = List(nullptr, 0);
      if (size < 0) return Unsupported(errno) ? std::optional<std::string>("") : std::nullopt;
      std::string names(static_cast<std::size_t>(size), '\0');
      const ssize_t got = List(names.data(), names.size());
      if (got >= 0) return names.substr(0, static_cast<std::size_t>(got));
      if (errno != ERANGE) return std::nullopt;  // grown meanwhile: asked again
    }
  }

  std::optional<std::string> Value(const char* name) const {
    for (;;) {
      const ssize_t size = Get(name, nullptr, 0);
      if (size < 0) return std::nullopt;
      std::string value(static_cast<std::size_t>(size), '\0');
      const ssize_t got = Get(name, value.data(), value.size());
      if (got >= 0) return value.substr(0, static_cast<std::size_t>(got));
      if (errno != ERANGE) return std::nullopt;
    }
  }

 private:
  ssize_t List(char* names, std::size_t size) const {
    if (!proc_path_.empty()) return listxattr(proc_path_.c_str(), names, size);
    if (!opened_.valid()) return -1;
    return flistxattr(opened_.fd(), names, size);
  }
  ssize_t Get(const char* name, char* value, std::size_t size) const {
    if (!proc_path_.empty()) return getxattr(proc_path_.c_str(), name, value, size);
    if (!opened_.valid()) return -1;
    return fgetxattr(opened_.fd(), name, value, size);
  }

  std::string proc_path_;
  Descriptor opened_;
};

// Sets `value` for `name` on `to`; a value it has already (a security label the directory
// gives every new file, say) needs no setting.
bool SetAttribute(int to, const char* name, const std::string& value) {
  if (fsetxattr(to, name, value.data(), value.size(), 0) == 0) return true;
  const int failure = errno;
  std::string present(value.size() + 1, '\0');
  const ssize_t got = fgetxattr(to, name, present.data(), present.size());
  if (got >= 0 && present.compare(0, static_cast<std::size_t>(got), value) == 0 &&
      static_cast<std::size_t>(got) == value.size()) {
    return true;
  }
  errno = failure;
  return false;
}

bool CopyExtendedAttributes(const ReplacedFile& old, int to, std::string* error) {
  const AttributeReader reader(old);
  const std::optional<std::string> names = reader.Names();
  if (!names) {
    *error = "cannot read the extended attributes of the old bulletin: " + Reason(errno);
    return false;
  }
  for (std::size_t at = 0; at < names->size(); at = names->find('\0', at) + 1) {
    const char* name = names->c_str() + at;
    const std::optional<std::string> value = reader.Value(name);
    if (!value) {
      if (errno == ENODATA) continue;  // removed meanwhile
      *error = "cannot read the extended attribute '" + std::string(name) +
               "' of the old bulletin: " + Reason(errno);
      return false;
    }
    if (!SetAttribute(to, name, *value)) {
      *error = "cannot keep the extended attribute '" + std::string(name) +
               "' of the old bulletin: " + Reason(errno);
      return false;
    }
  }
  return true;
}
#else
bool CopyExtendedAttributes(const ReplacedFile&, int, std::string*) { return true; }
#endif

}  // namespace

bool HandOnMetadata(const ReplacedFile& old, int to, std::string* error) {
  // The mode first: an access list set after it is kept as it was.
  if (fchmod(to, old.status.st_mode & 01777) != 0) {
    *error = Reason(errno);
    return false;
  }
  if (!CopyExtendedAttributes(old, to, error)) return false;
  // The owner last, while the new file is still the running user's to change; where the system
  // does not allow it, the new file is the running user's.
  [[maybe_unused]] const int owner_kept = fchown(to, old.status.st_uid, old.status.st_gid);
  return true;
}

bool GiveNewFileMode(int to, std::string* error) {
  if (fchmod(to, 0666 & ~CurrentUmask()) == 0) return true;
  *error = Reason(errno);
  return false;
}

}  // namespace skerrow
