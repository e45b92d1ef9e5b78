// The families of x86-64: SSE2, which every such processor has, and AVX2 where the processor
// offers it (checked once, at run time); the portable family beside them.
#include <immintrin.h>

#include "scan/log_scan.h"
#include "scan/processor_family.h"

namespace skerrow {
namespace {

struct Sse2Vector {
  static constexpr std::size_t kBytes = 16;

  __m128i bytes;

  static Sse2Vector Load(const char* at) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))};
  }

  Sse2Vector Equal(char byte) const { return {_mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte))}; }

  // Unsigned: the bytes from `low` on, less `low`, are at most high - low.
  Sse2Vector InRange(char low, char high) const {
    const __m128i from_low = _mm_sub_epi8(bytes, _mm_set1_epi8(low));
    const __m128i limit = _mm_set1_epi8(static_cast<char>(high - low));
    return {_mm_cmpeq_epi8(_mm_min_epu8(from_low, limit), from_low)};
  }

  friend Sse2Vector operator|(Sse2Vector a, Sse2Vector b) {
    return {_mm_or_si128(a.bytes, b.bytes)};
  }
  friend Sse2Vector operator&(Sse2Vector a, Sse2Vector b) {
    return {_mm_and_si128(a.bytes, b.bytes)};
  }

  std::uint64_t Bits() const { return static_cast<std::uint16_t>(_mm_movemask_epi8(bytes)); }
};

// The 32 bytes are held as bytes, not as a __m256i: where the operations are not compiled into
// the search (unoptimized builds), code compiled without AVX passes them to code compiled with
// it, and the two pass a __m256i in different ways.
struct Avx2Vector {
  static constexpr std::size_t kBytes = 32;

  char bytes[kBytes];

  [[gnu::target("avx2")]] static Avx2Vector Of(__m256i vector) {
    Avx2Vector result;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(result.bytes), vector);
    return result;
  }
  [[gnu::target("avx2")]] __m256i Get() const {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  }

  [[gnu::target("avx2")]] static Avx2Vector Load(const char* at) {
    return Of(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
  }

  [[gnu::target("avx2")]] Avx2Vector Equal(char byte) const {
    return Of(_mm256_cmpeq_epi8(Get(), _mm256_set1_epi8(byte)));
  }

  [[gnu::target("avx2")]] Avx2Vector InRange(char low, char high) const {
    const __m256i from_low = _mm256_sub_epi8(Get(), _mm256_set1_epi8(low));
    const __m256i limit = _mm256_set1_epi8(static_cast<char>(high - low));
    return Of(_mm256_cmpeq_epi8(_mm256_min_epu8(from_low, limit), from_low));
  }

  [[gnu::target("avx2")]] friend Avx2Vector operator|(Avx2Vector a, Avx2Vector b) {
    return Of(_mm256_or_si256(a.Get(), b.Get()));
  }
  [[gnu::target("avx2")]] friend Avx2Vector operator&(Avx2Vector a, Avx2Vector b) {
    return Of(_mm256_and_si256(a.Get(), b.Get()));
  }

  [[gnu::target("avx2")]] std::uint64_t Bits() const {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(Get()));
  }
};

static_assert(ByteVector<Sse2Vector> && ByteVector<Avx2Vector>);

// Everything the scan calls is compiled into it, so each family's instructions are used
// throughout and nothing is called per block. Each starts on a 64-byte line: where it starts
// decides where its loops fall in the processor's lines, which moved the scan's time by 2.5 %
// with changes to code that runs only once before it.
[[gnu::flatten, gnu::aligned(64)]] void ScanWithSse2(TextBuffer& log, UploadSink& uploads,
                                                     FastPathCounts& counts) {
  scan::ScanLog<Sse2Vector>(log, uploads, counts);
}

[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::flatten, gnu::aligned(64)]] void ScanWithAvx2(
    TextBuffer& log, UploadSink& uploads, FastPathCounts& counts) {
  scan::ScanLog<Avx2Vector>(log, uploads, counts);
}

constexpr ProcessorFamily kSse2 = {"SSE2", ScanWithSse2};
constexpr ProcessorFamily kAvx2 = {"AVX2", ScanWithAvx2};

}  // namespace

std::span<const ProcessorFamily* const> ProcessorFamiliesHere() {
  static const ProcessorFamily* const kWithAvx2[] = {&kPortableFamily, &kSse2, &kAvx2};
  // Every processor with AVX2 has these bit instructions too, but each is checked.
  static const bool has_avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  return std::span<const ProcessorFamily* const>(kWithAvx2).first(has_avx2 ? 3 : 2);
}

}  // namespace skerrow
