// Raw byte sources and sinks: what the text-mode streams sit on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skerrow {

/// A source of raw bytes: a file, or memory in a test.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to `capacity` bytes into `buffer`. Returns the count read, 0 at the end of the
  /// source, or -1 on an error, after which Error() describes it.
  virtual long Read(char* buffer, std::size_t capacity) = 0;
  /// What went wrong with the last failed read, in the system's words.
  virtual std::string Error() const = 0;
};

/// A sink for raw bytes: a file, standard output, or memory in a test.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Writes all `size` bytes. Returns false on an error, after which Error() describes it.
  virtual bool Write(const char* bytes, std::size_t size) = 0;
  /// What went wrong with the last failed write, in the system's words.
  virtual std::string Error() const = 0;
};

/// Serves a fixed run of bytes, at most `chunk` bytes a read, so that a test can cut the
/// input at every place a real read could. The bytes are not copied: they must outlive it.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes, std::size_t chunk = 1 << 16);
  long Read(char* buffer, std::size_t capacity) override;
  std::string Error() const override { return {}; }

 private:
  std::string_view bytes_;
  std::size_t chunk_;
};

/// Collects everything written into a string.
class StringSink final : public ByteSink {
 public:
  bool Write(const char* bytes, std::size_t size) override;
  std::string Error() const override { return {}; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace skerrow
