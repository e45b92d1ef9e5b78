// skerrow_generate_log BYTES [SEED [other]]: writes a realistic callers log of about BYTES bytes
// to standard output; "other" for the log of other statistics.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "log_generator.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: skerrow_generate_log BYTES [SEED [other]]\n");
    return 2;
  }
  const std::uint64_t bytes = std::strtoull(argv[1], nullptr, 10);
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  const auto write = [](std::string_view part) {
    std::fwrite(part.data(), 1, part.size(), stdout);
  };
  if (argc > 3 && std::string_view(argv[3]) == "other") {
    skerrow::bench::GenerateOtherCallersLog(bytes, seed, write);
  } else {
    skerrow::bench::GenerateCallersLog(bytes, seed, write);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
