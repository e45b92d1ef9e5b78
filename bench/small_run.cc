// skerrow_small_run LOG TARGET: what any safe run on a small log must do, and nothing else:
// reads LOG to its end with read(2), then replaces TARGET with a file of a bulletin's size the
// safe way (a new file beside it, fsync, rename, fsync of the directory). The floor under the
// fixed cost of a nightly run.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: skerrow_small_run LOG TARGET\n");
    return 2;
  }
  const int log = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (log < 0) return 1;
  std::vector<char> buffer(768 * 1024);
  while (read(log, buffer.data(), buffer.size()) > 0) {
  }
  close(log);
  const std::string target = argv[2];
  const std::string fresh = target + ".new";
  const int out = open(fresh.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  const std::string bytes(1400, 'x');
  if (out < 0 || write(out, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      fsync(out) != 0 || close(out) != 0 || rename(fresh.c_str(), target.c_str()) != 0) {
    return 1;
  }
  const std::size_t slash = target.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash);
  const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) return 1;
  close(dir);
  return 0;
}
