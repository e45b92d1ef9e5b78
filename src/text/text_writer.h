// Writing a text file in the DOS manner.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/byte_stream.h"

namespace skerrow {

/// A buffered text-mode output stream: every LF written is stored as CR LF, a CR is stored as
/// it is, and nothing is added at the end. The first failed write of the sink is kept: later
/// writes are dropped and Flush() reports it.
class TextWriter {
 public:
  explicit TextWriter(ByteSink& sink) : sink_(sink) {}
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  /// Writes `text` through the line-end rule.
  void Write(std::string_view text);
  /// Hands everything buffered to the sink. Returns false if any write of the sink failed.
  bool Flush();
  /// The sink's description of the first failed write.
  const std::string& error() const { return error_; }

 private:
  static constexpr std::size_t kBufferSize = 4096;

  void Store(char c) {
    if (used_ == kBufferSize) Drain();
    buffer_[used_++] = c;
  }
  void Drain();

  ByteSink& sink_;
  char buffer_[kBufferSize];
  std::size_t used_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace skerrow
