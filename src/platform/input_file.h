// A file open for reading as raw bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/file_identity.h"
#include "text/byte_stream.h"

namespace skerrow {

/// A file open for reading as raw bytes, with other programs free to read and write it meanwhile.
class InputFile final : public ByteSource {
 public:
  InputFile();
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
  struct Handle;  // the platform's open file, closed with it
  std::unique_ptr<Handle> handle_;
  int error_ = 0;
  FileIdentity identity_;
};

}  // namespace skerrow
