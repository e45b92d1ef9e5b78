// skerrow_peak_rss FILE COMMAND...: runs COMMAND without a terminal and writes its peak
// resident memory in KiB and its user and system CPU times in microseconds to FILE. Being
// small itself, it adds little to what it measures.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: skerrow_peak_rss FILE COMMAND...\n");
    return 2;
  }
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 2;
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 2;
  const auto microseconds = [](const timeval& t) { return t.tv_sec * 1000000L + t.tv_usec; };
  std::fprintf(out, "%ld %ld %ld\n", usage.ru_maxrss, microseconds(usage.ru_utime),
               microseconds(usage.ru_stime));
  std::fclose(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
