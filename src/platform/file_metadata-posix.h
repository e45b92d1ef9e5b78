// What a replaced file hands on to the file that takes its place.
#pragma once

#include <sys/stat.h>

#include <string>

namespace skerrow {

/// The file being replaced: `name` in the directory open as `directory`, a descriptor of it
/// that need not allow reading (O_PATH), and its status.
struct ReplacedFile {
  int directory;
  const std::string& name;
  int entry;
  const struct stat& status;
};

/// Gives the new file `to` (open for writing) what the old file had: its permission bits (not
/// setuid or setgid), its extended attributes (ACLs, security labels, user attributes) and,
/// where the system allows (it does for root), its owner and group. The attributes are read
/// without opening the old file where /proc is mounted, so a file the running user may not
/// read still hands on its ACLs. False with the reason in `error` when an attribute cannot be
/// read or set: a bulletin never loses one silently.
bool HandOnMetadata(const ReplacedFile& old, int to, std::string* error);

/// The permission bits of a new file that replaces none: 0666 less the umask.
bool GiveNewFileMode(int to, std::string* error);

}  // namespace skerrow
