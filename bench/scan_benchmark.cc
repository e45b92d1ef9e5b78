// Micro-benchmarks of the reader and the scanner on an in-memory callers log.
#include <benchmark/benchmark.h>

#include "log_generator.h"
#include "scan/callers_log_scanner.h"
#include "text/formatted_read.h"
#include "text/text_reader.h"

namespace skerrow {
namespace {

// Built on the first call and kept for the rest of the process, so every benchmark here reads the
// same bytes: about 32 << 20 = 33,554,432 of them, from seed 7.
const std::string& Log() {
  static const std::string log = bench::GenerateCallersLog(32 << 20, 7);
  return log;
}

class CountingSink final : public UploadSink {
 public:
  void AddUpload(const FileNameField&, const UploaderField&, const DateField&,
                 std::uint64_t) override {
    ++count;
  }
  void Add(const Upload&, std::uint64_t) override {}
  // Handed to DoNotOptimize after each scan, so that the counting stays observable work.
  std::uint64_t count = 0;
};

void ReaderGet(benchmark::State& state) {
  for (auto _ : state) {
    // Source and reader are made anew in each iteration, since the loop below reads them to the
    // end.
    MemorySource source(Log());
    TextReader reader(source);
    std::uint64_t sum = 0;
    for (int c = reader.Get(); c != TextReader::kEnd; c = reader.Get())
      sum += static_cast<unsigned>(c);
    benchmark::DoNotOptimize(sum);
  }
  // The total over all iterations, from which the library derives bytes per second.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Log().size()));
}
BENCHMARK(ReaderGet)->Unit(benchmark::kMillisecond);

void ReaderWords(benchmark::State& state) {
  for (auto _ : state) {
    MemorySource source(Log());
    TextReader reader(source);
    char token[10];
    std::uint64_t words = 0;
    while (ReadWord(reader, token, sizeof token, 9) == 1) ++words;
    benchmark::DoNotOptimize(words);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Log().size()));
}
BENCHMARK(ReaderWords)->Unit(benchmark::kMillisecond);

void ScanLog(benchmark::State& state) {
  for (auto _ : state) {
    MemorySource source(Log());
    // The size comes from the Arg values registered below: 16 KiB, 64 KiB or 1 MiB. The log stays
    // the same, so the three results differ by this size alone.
    TextBuffer bytes(source, static_cast<std::size_t>(state.range(0)));
    CountingSink sink;
    ScanCallersLog(bytes, sink);
    benchmark::DoNotOptimize(sink.count);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Log().size()));
}
BENCHMARK(ScanLog)->Arg(1 << 14)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skerrow

BENCHMARK_MAIN();
