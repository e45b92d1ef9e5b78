// The families of x86-64: SSE2, which every such processor has, and AVX2 where the processor
// offers it (checked once, at run time); the portable family beside them.
#include <immintrin.h>

#include "scan/buffered_records.h"
#include "scan/processor_family.h"
#include "scan/record_token_search.h"

namespace skerrow {
namespace {

using record_token_search::BlockClassifier;
using record_token_search::FindFrom;
using record_token_search::ScanFrom;
using record_token_search::Stretch;

struct Sse2Vector {
  static constexpr std::size_t kBytes = 16;

  __m128i bytes;

  static Sse2Vector Load(const char* at) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))};
  }

  Sse2Vector Equal(char byte) const { return {_mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte))}; }

  Sse2Vector EqualEither(char one, char other) const {
    return {_mm_or_si128(Equal(one).bytes, Equal(other).bytes)};
  }

  // Unsigned: the bytes from `low` on, less `low`, are at most high - low.
  Sse2Vector InRange(char low, char high) const {
    const __m128i from_low = _mm_sub_epi8(bytes, _mm_set1_epi8(low));
    const __m128i limit = _mm_set1_epi8(static_cast<char>(high - low));
    return {_mm_cmpeq_epi8(_mm_min_epu8(from_low, limit), from_low)};
  }

  // Signed: the bytes above 127 are below 0.
  Sse2Vector Above(char byte) const { return {_mm_cmpgt_epi8(bytes, _mm_set1_epi8(byte))}; }

  friend Sse2Vector operator|(Sse2Vector a, Sse2Vector b) {
    return {_mm_or_si128(a.bytes, b.bytes)};
  }
  friend Sse2Vector operator&(Sse2Vector a, Sse2Vector b) {
    return {_mm_and_si128(a.bytes, b.bytes)};
  }
  Sse2Vector AndNot(Sse2Vector other) const { return {_mm_andnot_si128(other.bytes, bytes)}; }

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

  // One table look-up by the low four bits of each byte: each byte is compared with the one byte
  // of its low bits that is wanted, `one`, `other` or a byte of other low bits (bytes above 127
  // look up 0).
  [[gnu::target("avx2")]] Avx2Vector EqualEither(char one, char other) const {
    alignas(32) char wanted[kBytes];
    for (std::size_t i = 0; i < kBytes; ++i) wanted[i] = static_cast<char>(i % 16 ^ 1);
    for (std::size_t half = 0; half < kBytes; half += 16) {
      wanted[half + (one & 15)] = one;
      wanted[half + (other & 15)] = other;
    }
    const __m256i table = _mm256_load_si256(reinterpret_cast<const __m256i*>(wanted));
    return Of(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, Get()), Get()));
  }

  [[gnu::target("avx2")]] Avx2Vector InRange(char low, char high) const {
    const __m256i from_low = _mm256_sub_epi8(Get(), _mm256_set1_epi8(low));
    const __m256i limit = _mm256_set1_epi8(static_cast<char>(high - low));
    return Of(_mm256_cmpeq_epi8(_mm256_min_epu8(from_low, limit), from_low));
  }

  [[gnu::target("avx2")]] Avx2Vector Above(char byte) const {
    return Of(_mm256_cmpgt_epi8(Get(), _mm256_set1_epi8(byte)));
  }

  [[gnu::target("avx2")]] friend Avx2Vector operator|(Avx2Vector a, Avx2Vector b) {
    return Of(_mm256_or_si256(a.Get(), b.Get()));
  }
  [[gnu::target("avx2")]] friend Avx2Vector operator&(Avx2Vector a, Avx2Vector b) {
    return Of(_mm256_and_si256(a.Get(), b.Get()));
  }
  [[gnu::target("avx2")]] Avx2Vector AndNot(Avx2Vector other) const {
    return Of(_mm256_andnot_si256(other.Get(), Get()));
  }

  [[gnu::target("avx2")]] std::uint64_t Bits() const {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(Get()));
  }
};

// Everything the search calls is compiled into it, so each family's instructions are used
// throughout and nothing is called per block.
[[gnu::flatten]] const char* FindWithSse2(Stretch& stretch, const char* begin, const char* end,
                                          const char* from, WordProgress& word) {
  return FindFrom<Sse2Vector>(stretch, begin, end, from, word);
}

[[gnu::flatten]] const char* ScanWithSse2(Stretch& stretch, const char* begin, const char* end,
                                          const char* from, WordProgress& word, ScanState& state) {
  return ScanFrom<Sse2Vector>(stretch, begin, end, from, word, state);
}

[[gnu::flatten]] WordBytes ClassifyWithSse2(const char* at) {
  return BlockClassifier<Sse2Vector>::ClassifyWordBytes(at);
}

[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::flatten]] const char* FindWithAvx2(
    Stretch& stretch, const char* begin, const char* end, const char* from, WordProgress& word) {
  return FindFrom<Avx2Vector>(stretch, begin, end, from, word);
}

[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::flatten]] const char* ScanWithAvx2(
    Stretch& stretch, const char* begin, const char* end, const char* from, WordProgress& word,
    ScanState& state) {
  return ScanFrom<Avx2Vector>(stretch, begin, end, from, word, state);
}

[[gnu::target("avx2"), gnu::flatten]] WordBytes ClassifyWithAvx2(const char* at) {
  return BlockClassifier<Avx2Vector>::ClassifyWordBytes(at);
}

constexpr ProcessorFamily kSse2 = {"SSE2", FindWithSse2, ScanWithSse2, ClassifyWithSse2};
constexpr ProcessorFamily kAvx2 = {"AVX2", FindWithAvx2, ScanWithAvx2, ClassifyWithAvx2};

}  // namespace

std::span<const ProcessorFamily* const> ProcessorFamiliesHere() {
  static const ProcessorFamily* const kWithAvx2[] = {&record_token_search::kPortable, &kSse2,
                                                     &kAvx2};
  // Every processor with AVX2 has these bit instructions too, but each is checked.
  static const bool has_avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  return std::span<const ProcessorFamily* const>(kWithAvx2).first(has_avx2 ? 3 : 2);
}

}  // namespace skerrow
