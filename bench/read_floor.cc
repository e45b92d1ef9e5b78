// skerrow_read_floor FILE: reads FILE to its end with read(2) into a buffer of the size the
// scan reads at a time, and does nothing else: the floor under any scan of it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skerrow_read_floor FILE\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  std::vector<char> buffer(768 * 1024);
  unsigned long long total = 0;
  for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;) {
    total += static_cast<unsigned long long>(got);
  }
  close(fd);
  return total == 0 ? 1 : 0;
}
