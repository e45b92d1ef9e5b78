// skerrow_read_floor [--first-pass] FILE: reads FILE to its end with read(2) into a buffer of
// the size the scan reads at a time, and does nothing else: the floor under any scan of it.
// With --first-pass it also makes, for each 64 bytes, the mask of those that may start a record
// ('*', 'U', Ctrl-Z), as a scan's first pass must at least: the floor under a scan that looks
// at every block.
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "first_pass.h"

int main(int argc, char** argv) {
  const bool first_pass = argc == 3 && std::strcmp(argv[1], "--first-pass") == 0;
  if (argc != 2 && !first_pass) {
    std::fprintf(stderr, "usage: skerrow_read_floor [--first-pass] FILE\n");
    return 2;
  }
  const int fd = open(argv[argc - 1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  std::vector<char> buffer(768 * 1024 + 64);
  const std::size_t size = buffer.size() - 64;  // a block past the bytes read is read whole
  unsigned long long total = 0;
  unsigned long long stops = 0;
  for (ssize_t got; (got = read(fd, buffer.data(), size)) > 0;) {
    total += static_cast<unsigned long long>(got);
    if (!first_pass) continue;
    std::memset(buffer.data() + got, 0, 64);
    for (ssize_t at = 0; at < got; at += 64) {
      stops += static_cast<unsigned long long>(
          std::popcount(skerrow::bench::StopsIn(buffer.data() + at)));
    }
  }
  close(fd);
  if (first_pass) std::printf("%llu\n", stops);
  return total == 0 ? 1 : 0;
}
