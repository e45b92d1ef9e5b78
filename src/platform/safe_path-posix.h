// Following a path of the configuration one name at a time, so that a run (as root, say) never
// reads or writes where another user pointed it.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/posix_io.h"

namespace skerrow {

/// What the path's last name is for: a file to read (the callers log), or a file to replace
/// whole (the bulletin), which is never opened for writing and may not exist yet.
enum class WalkFor { kReading, kReplacing };

/// Where a path leads, after its links: the name `name` in the directory open as `directory`.
struct PathEnd {
  Descriptor directory;
  struct stat directory_status {};
  /// The directory as a message names it ("sub", "/srv/bbs/gen", "." for the current one).
  std::string shown_directory;
  /// The last name; empty when the path names a directory itself ("sub/", "/", "..").
  std::string name;
  /// Whether something stands at the name, and what: a descriptor of it that neither reads
  /// nor follows it (O_PATH where the system has it), and its status.
  bool exists = false;
  Descriptor entry;
  struct stat status {};
};

/// Walks `path` from the current directory (or from the root, when it is absolute), one name
/// at a time through directory descriptors, following links as the system would. Each step is
/// checked as systemd checks the paths of privileged programs:
/// - out of a directory owned by neither root nor the running user, only into an entry of the
///   directory's owner (the bulletin's own last name, a regular file that is only replaced,
///   excepted);
/// - a link owned by neither root nor the running user leads only to what its owner owns:
///   every name it passes through is its owner's, but directories of root, which it could not
///   have planted; the bulletin's directory too;
/// - for a run as root, out of a directory of root's that its group or others may write,
///   without the sticky bit, never into an entry of root's (the bulletin's last name excepted);
/// - in a sticky directory that everybody may write to, a link is followed only when it
///   belongs to the running user or to the directory's owner (the kernel's protected_symlinks
///   rule, whatever the system's setting), at every name.
/// A step refused gives kRefused with one line in `error` naming the entry and both owners
/// ("'uploads.bbs' is a link owned by bbs to a file owned by root; refused"); any other
/// failure kFailed with the system's reason.
enum class Walked { kToTheEnd, kRefused, kFailed };
Walked WalkPath(const std::string& path, WalkFor purpose, PathEnd* end, std::string* error);

/// The user's login name, or its number where it has none, as messages name owners.
std::string UserName(uid_t user);

}  // namespace skerrow
