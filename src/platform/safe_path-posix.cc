#include "platform/safe_path-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <cstring>
#include <deque>
#include <optional>
#include <vector>

namespace skerrow {
namespace {

#ifdef O_PATH
constexpr int kLookUpOnly = O_PATH;
#else
constexpr int kLookUpOnly = O_RDONLY | O_NONBLOCK | O_NOCTTY;
#endif
constexpr int kMaxLinks = 40;

const char* Kind(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return "directory";
  if (S_ISLNK(status.st_mode)) return "link";
  return "file";
}

struct Identity {
  dev_t device;
  ino_t inode;
  bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

// The names of `path` in order; "." and empty names (from "//") left out.
std::deque<std::string> NamesOf(const std::string& path) {
  std::deque<std::string> names;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(at, slash - at);
    if (!name.empty() && name != ".") names.push_back(std::move(name));
    at = slash + 1;
  }
  return names;
}

// Whether `directory` is in /proc, whose links (a process's descriptors, its root and working
// directory) name objects that their text may not lead to: a pipe, a deleted file.
bool InProc(int directory) {
#ifdef __linux__
  constexpr long kProcSuperMagic = 0x9fa0;
  struct statfs system {};
  return fstatfs(directory, &system) == 0 && system.f_type == kProcSuperMagic;
#else
  (void)directory;
  return false;
#endif
}

bool EndsAsDirectory(const std::string& path) {
  return path.empty() || path.ends_with('/') || path.ends_with("/.") || path == "." ||
         path.ends_with("/..") || path == "..";
}

// The walk's state: the directory it stands in and how it got there.
class Walk {
 public:
  Walk(WalkFor purpose, std::string* error) : purpose_(purpose), error_(error) {}

  bool Run(const std::string& path, PathEnd* end);
  bool refused() const { return refused_; }

 private:
  // The untrusted owner of a link being followed, and the link's name for messages.
  struct Voucher {
    uid_t owner;
    std::string link;
  };

  bool Trusted(uid_t user) const { return user == 0 || user == me_; }
  bool Fail(int error) {
    *error_ = Reason(error);
    return false;
  }
  bool Refuse(const std::string& name, const std::string& what) {
    *error_ = "'" + name + "' is " + what + "; refused";
    refused_ = true;
    return false;
  }
  bool StartAt(const char* directory, std::string shown);
  bool StepUp();
  bool MayEnter(const std::string& name, const struct stat& entry, bool last);
  bool MayReplaceHere();
  bool Follow(int link, const std::string& name, const struct stat& status,
              std::deque<std::string>& names);
  bool FollowInProc(const std::string& name, Descriptor& entry, struct stat& status);
  void Descend(Descriptor directory, const struct stat& status, const std::string& name);

  WalkFor purpose_;
  std::string* error_;
  uid_t me_ = geteuid();
  Descriptor current_;
  struct stat current_status_ {};
  std::string shown_;
  // The directories above the current one, as the walk went down into them: ".." goes back
  // to them, checked to be the same, so that it never goes anywhere the walk had not been.
  std::vector<Identity> above_;
  std::optional<Voucher> voucher_;
  int links_ = 0;
  bool refused_ = false;
};

bool Walk::StartAt(const char* directory, std::string shown) {
  current_ = Descriptor(open(directory, kLookUpOnly | O_DIRECTORY | O_CLOEXEC));
  if (!current_.valid() || fstat(current_.fd(), &current_status_) != 0) return Fail(errno);
  shown_ = std::move(shown);
  above_.clear();
  return true;
}

void Walk::Descend(Descriptor directory, const struct stat& status, const std::string& name) {
  above_.push_back(IdentityOf(current_status_));
  current_ = std::move(directory);
  current_status_ = status;
  shown_ = shown_.empty() ? name : shown_ == "/" ? "/" + name : shown_ + "/" + name;
}

bool Walk::StepUp() {
  Descriptor parent(openat(current_.fd(), "..", kLookUpOnly | O_DIRECTORY | O_CLOEXEC));
  struct stat status {};
  if (!parent.valid() || fstat(parent.fd(), &status) != 0) return Fail(errno);
  if (!above_.empty()) {
    // A directory moved away meanwhile would lead elsewhere.
    if (IdentityOf(status) != above_.back()) return Refuse("..", "not where the walk came from");
    above_.pop_back();
  } else if (voucher_ && status.st_uid != voucher_->owner && status.st_uid != 0) {
    // Above where the walk began, only a followed link can have led.
    return Refuse(voucher_->link, "a link owned by " + UserName(voucher_->owner) +
                                      " to a directory owned by " + UserName(status.st_uid));
  }
  current_ = std::move(parent);
  current_status_ = status;
  shown_ = shown_.empty() ? ".." : shown_ == "/" ? "/" : shown_ + "/..";
  return true;
}

bool Walk::MayEnter(const std::string& name, const struct stat& entry, bool last) {
  const struct stat& directory = current_status_;
  const bool shared_sticky =
      (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  if (S_ISLNK(entry.st_mode) && shared_sticky && entry.st_uid != me_ &&
      entry.st_uid != directory.st_uid) {
    return Refuse(name, "a link owned by " + UserName(entry.st_uid) +
                            " in a sticky directory owned by " + UserName(directory.st_uid));
  }
  // The bulletin's old file is only replaced: its owner cannot lead the run anywhere.
  const bool only_replaced =
      last && purpose_ == WalkFor::kReplacing && S_ISREG(entry.st_mode) && !voucher_;
  if (!Trusted(directory.st_uid) && entry.st_uid != directory.st_uid && !only_replaced) {
    return Refuse(name, std::string("a ") + Kind(entry) + " owned by " + UserName(entry.st_uid) +
                            " in a directory owned by " + UserName(directory.st_uid));
  }
  // Into a directory of root's that its group or others may write, without the sticky bit, any
  // of them may have moved one of root's files: a run as root takes none of those from there.
  const bool others_may_write = directory.st_uid == 0 &&
                                (directory.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
                                (directory.st_mode & S_ISVTX) == 0;
  if (me_ == 0 && others_may_write && entry.st_uid == 0 && !only_replaced) {
    return Refuse(name, std::string("a ") + Kind(entry) +
                            " owned by root in a directory of root's that its group or others "
                            "may write");
  }
  const bool passed_through = S_ISDIR(entry.st_mode) && !last && entry.st_uid == 0;
  if (voucher_ && entry.st_uid != voucher_->owner && !passed_through) {
    return Refuse(voucher_->link, "a link owned by " + UserName(voucher_->owner) + " to a " +
                                      Kind(entry) + " owned by " + UserName(entry.st_uid));
  }
  return true;
}

// The bulletin is made in the directory its path ends in: one that a followed link's owner
// owns, when such a link led there.
bool Walk::MayReplaceHere() {
  if (purpose_ != WalkFor::kReplacing || !voucher_ || current_status_.st_uid == voucher_->owner) {
    return true;
  }
  return Refuse(voucher_->link, "a link owned by " + UserName(voucher_->owner) +
                                    " into a directory owned by " +
                                    UserName(current_status_.st_uid));
}

bool Walk::Follow(int link, const std::string& name, const struct stat& status,
                  std::deque<std::string>& names) {
  if (++links_ > kMaxLinks) return Fail(ELOOP);
  std::string target(PATH_MAX, '\0');
#ifdef O_PATH
  const ssize_t n = readlinkat(link, "", target.data(), target.size());
#else
  (void)link;
  const ssize_t n = readlinkat(current_.fd(), name.c_str(), target.data(), target.size());
#endif
  if (n < 0) return Fail(errno);
  if (n == 0) return Fail(ENOENT);
  target.resize(static_cast<std::size_t>(n));
  if (!Trusted(status.st_uid) && !voucher_) voucher_ = Voucher{status.st_uid, name};
  std::deque<std::string> more = NamesOf(target);
  if (EndsAsDirectory(target) && names.empty()) more.push_back(".");
  names.insert(names.begin(), more.begin(), more.end());
  if (target.starts_with('/')) return StartAt("/", "/");
  return true;
}

// For reading, a link of /proc is followed by the system to what it names (`/dev/stdin` to a
// pipe), which then stands in the link's place.
bool Walk::FollowInProc(const std::string& name, Descriptor& entry, struct stat& status) {
  if (++links_ > kMaxLinks) return Fail(ELOOP);
  Descriptor named(openat(current_.fd(), name.c_str(), kLookUpOnly | O_CLOEXEC));
  if (!named.valid() || fstat(named.fd(), &status) != 0) return Fail(errno);
  entry = std::move(named);
  return true;
}

bool Walk::Run(const std::string& path, PathEnd* end) {
  if (path.empty()) return Fail(ENOENT);
  if (!(path.starts_with('/') ? StartAt("/", "/") : StartAt(".", ""))) return false;
  std::deque<std::string> names = NamesOf(path);
  if (EndsAsDirectory(path)) names.push_back(".");
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    if (name == ".") continue;  // a directory named last ("sub/")
    if (name == "..") {
      if (!StepUp()) return false;
      continue;
    }
    const bool last = names.empty();
    Descriptor entry(openat(current_.fd(), name.c_str(), kLookUpOnly | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!entry.valid()) {
      const int failure = errno;
      // A link where the system has no O_PATH cannot be opened; it is looked at by name.
      if (failure == ELOOP &&
          fstatat(current_.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(status.st_mode)) {
        if (!MayEnter(name, status, false) || !Follow(-1, name, status, names)) return false;
        continue;
      }
      if (failure != ENOENT || !last) return Fail(failure);
      if (!MayReplaceHere()) return false;
      end->name = name;
      break;
    }
    if (fstat(entry.fd(), &status) != 0) return Fail(errno);
    if (!MayEnter(name, status, last && !S_ISLNK(status.st_mode))) return false;
    if (S_ISLNK(status.st_mode) && purpose_ == WalkFor::kReading && InProc(current_.fd())) {
      if (!FollowInProc(name, entry, status) || !MayEnter(name, status, last)) return false;
    }
    if (S_ISLNK(status.st_mode)) {
      if (!Follow(entry.fd(), name, status, names)) return false;
      continue;
    }
    if (S_ISDIR(status.st_mode) && !last) {
      Descend(std::move(entry), status, name);
      continue;
    }
    if (!last) return Fail(ENOTDIR);
    if (!MayReplaceHere()) return false;
    end->name = name;
    end->exists = true;
    end->entry = std::move(entry);
    end->status = status;
    break;
  }
  end->directory = std::move(current_);
  end->directory_status = current_status_;
  end->shown_directory = shown_.empty() ? "." : shown_;
  return true;
}

}  // namespace

std::string UserName(uid_t user) {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[1024];
  if (getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(user);
}

Walked WalkPath(const std::string& path, WalkFor purpose, PathEnd* end, std::string* error) {
  Walk walk(purpose, error);
  if (walk.Run(path, end)) return Walked::kToTheEnd;
  return walk.refused() ? Walked::kRefused : Walked::kFailed;
}

}  // namespace skerrow
