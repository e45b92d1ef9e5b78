// Standard output and standard error.
#pragma once

#include <cstddef>
#include <string>

#include "text/byte_stream.h"

namespace skerrow {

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
