// The file services of a run: the look-up, opening for reading, and replacing a file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/byte_stream.h"
#include "text/text_encoding.h"

namespace skerrow {

/// The size in bytes of the ordinary file at `path` (written in the configuration), or nothing
/// when no ordinary file is there (nothing at all, a directory, a device, a FIFO), or when the
/// way there is refused: then with the reason in `refused`, which stays empty otherwise.
std::optional<std::uint64_t> FindOrdinaryFile(const std::string& path, std::string* refused);

/// The longest path, in bytes, that the platform accepts.
std::size_t MaxPathLength();

/// What tells files apart whatever their paths: the same identity is the same file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// The system's name of a path written in a configuration of `encoding`: on POSIX the bytes as
/// written, in whatever encoding the names of the file system are; on Windows, where every path
/// the program holds is UTF-8 (as CommandLineWords() gives a typed one), the path decoded from
/// code page 437 or taken as the UTF-8 it is.
std::string SystemPathOf(const std::string& written, TextEncoding encoding);

/// The words of the command line, the program's name first, as the file services take a path
/// typed there: on POSIX `argv` as it is; on Windows the command line's own Unicode words, in
/// UTF-8, so that a path with any characters is found.
std::vector<std::string> CommandLineWords(int argc, char** argv);

/// A file of the run that the bulletin must never replace, and what it is, as "the callers log".
struct ProtectedFile {
  FileIdentity identity;
  std::string_view what;
};

/// A file open for reading as raw bytes, with other programs free to read and write it meanwhile.
class InputFile final : public ByteSource {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() override;

  /// Opens `path`; on failure returns false with the system's reason in `error`. A directory
  /// is refused. A FIFO is waited on for up to ten seconds until a writer has written to it or
  /// has come and gone (then it reads as empty); with none in that time it is refused, "no
  /// program writes to it".
  bool Open(const std::string& path, std::string* error);
  long Read(char* buffer, std::size_t capacity) override;
  std::string Error() const override;
  /// The open file's identity.
  FileIdentity identity() const { return identity_; }
  /// For a run as root: why the open file, opened as `path`, may not give the run its settings
  /// (another user owns it, its group or others may write it, or it stands in a directory that
  /// another user, its group or others may write without the sticky bit), as logrotate refuses
  /// such a configuration; empty when it may, and always for any other user and on Windows.
  std::string WhyRootMayNotTrustIt(const std::string& path) const;

 private:
  std::intptr_t handle_ = -1;
  int error_ = 0;
  FileIdentity identity_;
};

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
  ReplacementFile() = default;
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
#ifndef _WIN32
  // The new file's mode, attributes and owner, and its bytes on disk.
  bool Seal(std::string* error);
  // A name for the unnamed file, for the rename.
  bool Name(std::string* error);
  // Why no new file can be made in the directory, for the system's `error`.
  std::string CannotCreateFile(int error) const;
#endif

  // On POSIX the target is `target_` in the directory open as `directory_` (shown in messages
  // as `shown_directory_`), the old file is open as `old_entry_` (a descriptor that does not
  // read, -1 when there is none) and temporary_ is empty while the file is unnamed; on Windows
  // target_ and temporary_ are whole paths.
  std::string target_;
  std::string temporary_;
  std::string shown_directory_;
  std::intptr_t directory_ = -1;
  std::intptr_t old_entry_ = -1;
  std::intptr_t handle_ = -1;
  int error_ = 0;
};

/// Standard output or standard error, unbuffered: every write goes out at once. Bytes go out
/// as they are; text (UTF-8, the program's messages) goes out as the reader sees it: on POSIX
/// as it is, on Windows in UTF-16 to a console and in the console's code page to a file or pipe.
class StandardStream final : public ByteSink {
 public:
  enum Which { kOutput, kError };
  enum class Content { kBytes, kText };
  explicit StandardStream(Which which, Content content = Content::kBytes)
      : which_(which), content_(content) {}
  bool Write(const char* bytes, std::size_t size) override;
  /// True when the stream goes to a terminal (or console).
  bool IsTerminal() const;
  std::string Error() const override;

 private:
  Which which_;
  [[maybe_unused]] Content content_;  // read by the Windows build only
  int error_ = 0;
};

}  // namespace skerrow
