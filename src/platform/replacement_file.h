// Replacing a file whole, in one step, or not at all.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_identity.h"
#include "text/byte_stream.h"

namespace skerrow {

/// Writes a new version of a file and puts it in place of the old one in one step: Open()
/// finds the target, Create() makes the new file, Write() fills it and Commit() puts it in
/// place. The bytes go into a new temporary file beside the target (unnamed where the system
/// allows, so that nothing is left even when the process is killed); Commit() flushes them to
/// disk and renames the file over the target. Until then, and whenever anything fails or the run is
/// interrupted, the target stays exactly as it was and no temporary file is left. Only a
/// regular file is replaced. On POSIX the path is followed name by name as WalkPath() in
/// safe_path-posix.h says, so that the run writes nowhere another user pointed it; a link's
/// target is replaced and the link stays. An existing file hands on its owner where the system
/// allows, its permission bits but setuid and setgid, and its extended attributes; a new one
/// gets what the system gives a new file (0666 less the umask, or the directory's default
/// access list where it has one).
class ReplacementFile final : public ByteSink {
 public:
  ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  /// Removes the temporary file unless Commit() succeeded.
  ~ReplacementFile() override;

  /// What Open() is for: replacing, for which it also removes what killed runs left beside the
  /// target, or only looking.
  enum class Intent { kReplace, kLookOnly };
  /// Finds the file that `path` leads to, or where a new one will go, and checks that it may
  /// be replaced; false with the reason in `error`, also when `path` leads to one of
  /// `protected_files` ("is the callers log"). Nothing is made yet.
  bool Open(const std::string& path, const std::vector<ProtectedFile>& protected_files,
            std::string* error, Intent intent = Intent::kReplace);
  /// After Open(), whether Create() and Commit() could do their work, found without making or
  /// changing anything visible: a new file can be made in the directory and given the old
  /// file's access and owner (tried on a file without a name, where the system has them, which
  /// goes when it is closed; elsewhere the old file's attributes are read); false with the
  /// reason in `error`, as the run would give it. Open() has refused already what no new file
  /// could replace: an old file that is append-only or immutable, another user's in a sticky
  /// directory.
  bool CouldReplace(std::string* error) const;
  /// True when the old file holds exactly `bytes`, so that replacing it would change nothing;
  /// false also when there is none or it cannot be read.
  bool AlreadyHolds(std::string_view bytes) const;
  /// Creates the temporary file, after Open(); false with the reason in `error`.
  bool Create(std::string* error);
  bool Write(const char* bytes, std::size_t size) override;
  std::string Error() const override;
  /// Puts the written bytes in place of the target; false with the reason in `error`.
  bool Commit(std::string* error);

 private:
  void Discard();

  // The platform's: the target, the new file and what it takes to put it in place.
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace skerrow
