// skerrow_generate_log BYTES [SEED]: writes a realistic callers log of about BYTES bytes to
// standard output.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "log_generator.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: skerrow_generate_log BYTES [SEED]\n");
    return 2;
  }
  const std::uint64_t bytes = std::strtoull(argv[1], nullptr, 10);
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  skerrow::bench::GenerateCallersLog(
      bytes, seed, [](std::string_view part) { std::fwrite(part.data(), 1, part.size(), stdout); });
  return std::fflush(stdout) == 0 ? 0 : 1;
}
