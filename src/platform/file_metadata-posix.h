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

/// Gives the new file `to` (open for writing) the access of the old file, no more and no less:
/// its permission bits (not setuid or setgid), its extended attributes (ACLs, security labels,
/// user attributes; never file capabilities), no access list where it had none (a directory's
/// default may have given the new file one), and its owner and group. The attributes are read
/// without opening the old file where /proc is mounted, so a file the running user may not
/// read still hands on its ACLs. False with the reason in `error` when an attribute cannot be
/// read or set, or when a user that may change owners cannot set the owner: a bulletin never
/// loses one silently. A user that may not keeps the group where it is a member of it.
bool HandOnMetadata(const ReplacedFile& old, int to, std::string* error);

/// Whether HandOnMetadata() can read what `old` has to hand on; false with the reason it would
/// give in `error`. Nothing is changed.
bool CanReadMetadata(const ReplacedFile& old, std::string* error);

}  // namespace skerrow
