// The search for record starts on x86-64: SSE2, which every such processor has, and AVX2
// where the processor offers it (checked once, at run time).
#include <immintrin.h>

#include "scan/record_token_finder.h"

namespace skerrow {
namespace {

// Bit i of the result stands for the byte at `at` + i, so the lowest set bit marks the first hit.
std::uint64_t SixteenBits(const char* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('*')),
                                                 _mm_cmpeq_epi8(bytes, _mm_set1_epi8('U'))),
                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x1a)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
}

__attribute__((target("avx2"))) std::uint64_t ThirtyTwoBits(const char* at) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i hits =
      _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('*')),
                                      _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('U'))),
                      _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x1a)));
  // The mask comes back as an int, negative when byte 31 is a hit. Without the cast to 32 unsigned
  // bits, widening would set bits 32 to 63 as well.
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

// Stops at the first block with a hit. A tail shorter than 64 bytes is not searched: 150 bytes
// without a hit return `block` + 128 and zero `bits`, leaving 22 bytes to the caller.
template <std::uint64_t (*Bits)(const char*)>
const char* FindBlock(const char* block, const char* end, std::uint64_t& bits) {
  for (; end - block >= 64; block += 64) {
    bits = Bits(block);
    if (bits != 0) return block;
  }
  bits = 0;
  return block;
}

__attribute__((target("avx2"))) std::uint64_t BitsWithAvx2(const char* block) {
  // The shift binds tighter than the `|`: a '*' at byte 40 is bit 8 of the second half and ends as
  // bit 40.
  return ThirtyTwoBits(block) | ThirtyTwoBits(block + 32) << 32;
}

__attribute__((target("avx2"))) const char* FindWithAvx2(const char* block, const char* end,
                                                         std::uint64_t& bits) {
  return FindBlock<BitsWithAvx2>(block, end, bits);
}

std::uint64_t BitsWithSse2(const char* block) {
  return SixteenBits(block) | SixteenBits(block + 16) << 16 | SixteenBits(block + 32) << 32 |
         SixteenBits(block + 48) << 48;
}

// Set during static initialization; a search run before that reads false and takes the SSE2 path,
// which finds the same bits.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");

}  // namespace

const char* FindRecordStartBlock(const char* block, const char* end, std::uint64_t& bits) {
  return kHasAvx2 ? FindWithAvx2(block, end, bits) : FindBlock<BitsWithSse2>(block, end, bits);
}

}  // namespace skerrow
