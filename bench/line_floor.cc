// skerrow_line_floor FILE: hands out every line of FILE through the line source the readers of
// other packages' logs take their lines from, and looks at each line's first byte, as a
// reader that reads every line must at least: the floor under a log whose every line matters,
// beside the read + first-pass floor.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "readers/line_source.h"
#include "text/byte_stream.h"

namespace {

class FileSource final : public skerrow::ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  long Read(char* buffer, std::size_t capacity) override {
    return static_cast<long>(read(fd_, buffer, capacity));
  }
  std::string Error() const override { return "read failed"; }

 private:
  int fd_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skerrow_line_floor FILE\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  FileSource source(fd);
  skerrow::LineSource lines(source);
  unsigned long long count = 0;
  unsigned long long letters = 0;
  for (std::string_view line; lines.Next(line);) {
    ++count;
    letters += !line.empty() && line[0] >= 'A';
  }
  close(fd);
  std::printf("%llu lines, %llu starting with a letter\n", count, letters);
  return lines.failed() ? 1 : 0;
}
