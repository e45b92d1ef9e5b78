/*
 * Serves reads by shrinking a view from the front as bytes are handed out, and gathers writes in a
 * string.
 */
#include "text/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace skerrow {

// With a chunk of 0 the first read would return 0, which means the end.
MemorySource::MemorySource(std::string_view bytes, std::size_t chunk)
    : bytes_(bytes), chunk_(std::max<std::size_t>(chunk, 1)) {}

long MemorySource::Read(char* buffer, std::size_t capacity) {
  const std::size_t n = std::min({capacity, chunk_, bytes_.size()});
  if (n == 0) return 0;
  std::memcpy(buffer, bytes_.data(), n);
  bytes_.remove_prefix(n);
  return static_cast<long>(n);
}

bool StringSink::Write(const char* bytes, std::size_t size) {
  bytes_.append(bytes, size);
  return true;
}

}  // namespace skerrow
