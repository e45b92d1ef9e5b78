// skerrow_memory_pair FILE [ROUNDS]: the scan of FILE's bytes from memory against a first pass
// over the same bytes from memory, in alternation: the pair that no disk, page cache or
// kernel copy moves. Prints the medians and the ratio paired round by round, with its range.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "first_pass.h"
#include "scan/callers_log_scanner.h"
#include "text/text_buffer.h"

namespace {

class CountingSink final : public skerrow::UploadSink {
 public:
  void AddUpload(const skerrow::FileNameField&, const skerrow::UploaderField&,
                 const skerrow::DateField&, std::uint64_t) override {
    ++count;
  }
  void Add(const skerrow::Upload&, std::uint64_t) override {}
  std::uint64_t count = 0;
};

constexpr std::size_t kFill = std::size_t{3} << 18;  // what a run reads at a time

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The scan, through the text buffer as a run reads a log.
double Scan(const std::string& log, std::uint64_t& uploads) {
  const auto start = std::chrono::steady_clock::now();
  skerrow::MemorySource source(log, kFill);
  skerrow::TextBuffer bytes(source, kFill);
  CountingSink sink;
  skerrow::ScanCallersLog(bytes, sink);
  uploads = sink.count;
  return Seconds(start);
}

// The first pass over the same fills of the same buffer.
double FirstPass(const std::string& log, std::uint64_t& stops) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<char> buffer(kFill + 64);
  stops = 0;
  for (std::size_t at = 0; at < log.size(); at += kFill) {
    const std::size_t got = std::min(kFill, log.size() - at);
    std::copy_n(log.data() + at, got, buffer.data());
    std::fill_n(buffer.data() + got, 64, '\0');
    for (std::size_t block = 0; block < got; block += 64) {
      stops +=
          static_cast<std::uint64_t>(std::popcount(skerrow::bench::StopsIn(buffer.data() + block)));
    }
  }
  return Seconds(start);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: skerrow_memory_pair FILE [ROUNDS]\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 11;
  std::vector<double> scans, passes, ratios;
  std::uint64_t uploads = 0, stops = 0;
  for (int round = 0; round < rounds; ++round) {
    scans.push_back(Scan(log, uploads));
    passes.push_back(FirstPass(log, stops));
    ratios.push_back(scans.back() / passes.back());
  }
  std::printf(
      "in memory: scan %.1f ms, first pass %.1f ms, ratio %.2f (%.2f to %.2f, %d pairs)"
      ", %llu uploads\n",
      Median(scans) * 1000, Median(passes) * 1000, Median(ratios),
      *std::min_element(ratios.begin(), ratios.end()),
      *std::max_element(ratios.begin(), ratios.end()), rounds,
      static_cast<unsigned long long>(uploads + stops * 0));
  return 0;
}
