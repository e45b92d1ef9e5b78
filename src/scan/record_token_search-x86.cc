// The record token search on x86-64: SSE2, which every such processor has, and AVX2 where the
// processor offers it (checked once, at run time); the portable family beside them.
#include <immintrin.h>

#include "scan/processor_family.h"
#include "scan/record_token_search.h"
#include "scan/word_bytes.h"

namespace skerrow {
namespace {

using record_token_search::FindFrom;
using record_token_search::Spaces;
using record_token_search::StartBytes;
using record_token_search::Stretch;

// A mask of the bytes 9 to 12 and 32, the blanks of the formatted reads.
__m128i Blanks16(__m128i bytes) {
  // The subtraction wraps, so the bytes 9 to 12 become 0 to 3 and the others become 4 or more as
  // unsigned numbers: 8 gives 255 and a CR (13) gives 4. SSE2 has no unsigned "at most" for bytes,
  // so the minimum with 3 is compared with the value itself, which holds just for 0 to 3.
  const __m128i from_tab = _mm_sub_epi8(bytes, _mm_set1_epi8('\t'));
  return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                      _mm_cmpeq_epi8(_mm_min_epu8(from_tab, _mm_set1_epi8(3)), from_tab));
}

__attribute__((target("avx2"))) __m256i Blanks32(__m256i bytes) {
  const __m256i from_tab = _mm256_sub_epi8(bytes, _mm256_set1_epi8('\t'));
  return _mm256_or_si256(
      _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')),
      _mm256_cmpeq_epi8(_mm256_min_epu8(from_tab, _mm256_set1_epi8(3)), from_tab));
}

// Moves the sixteen mask bits to where their bytes stand in a block of 64: with `at` 32, byte 5 of
// the vector becomes bit 37.
std::uint64_t Bits16(__m128i mask, int at) {
  return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(mask))} << at;
}

// The cast to 32 bits comes before the widening: the intrinsic returns an int, negative when byte
// 31 is marked, and widening that directly would set bits 32 to 63 as well.
__attribute__((target("avx2"))) std::uint64_t Bits32(__m256i mask, int at) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(mask))} << at;
}

// The block questions of the search answered with four 16-byte vectors per block, in instructions
// every x86-64 processor has. FindFrom takes it as a type, so its functions can be inlined into
// the search.
struct Sse2Blocks {
  static __m128i Load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }

  static __m128i StarsAndUs(__m128i bytes) {
    return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('*')),
                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('U')));
  }

  static __m128i Starts(__m128i bytes) {
    return _mm_or_si128(StarsAndUs(bytes), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x1a)));
  }

  // Only whether there is a start matters here, not where, so the four vectors are merged and one
  // mask is taken. All 64 bytes are read, also in a last block that runs past the end of the
  // search.
  static bool MayHoldStart(const char* block) {
    const __m128i first_half = _mm_or_si128(Starts(Load(block)), Starts(Load(block + 16)));
    const __m128i second_half = _mm_or_si128(Starts(Load(block + 32)), Starts(Load(block + 48)));
    const __m128i starts = _mm_or_si128(first_half, second_half);
    return _mm_movemask_epi8(starts) != 0;
  }

  static std::uint64_t SpacesBefore(const char* block) {
    // Bytes 7 to 15 of this load are the 9 bytes before the block, so the shift leaves bit 0 for
    // block[-9] and bit 8 for block[-1]. The result stays below 512, the size of the table it
    // indexes. The search asks this only of blocks after the first, which have 64 bytes of the
    // buffer before them.
    return Bits16(_mm_cmpeq_epi8(Load(block - 16), _mm_set1_epi8(' ')), 0) >> 7;
  }

  static StartBytes ClassifyStarts(const char* block) {
    StartBytes start_bytes{0, 0, 0};
    for (int at = 0; at < 64; at += 16) {
      const __m128i bytes = Load(block + at);
      // Loading from one byte earlier lines each byte up with the one before it, so block[-1] must
      // be readable even for the first block. The comparison is signed: 33 to 127 count as word
      // bytes, while bytes above 127 are negative and do not. A start after one of those goes to
      // `starts` and has its word counted in full.
      const __m128i after_word_byte = _mm_cmpgt_epi8(Load(block + at - 1), _mm_set1_epi8(' '));
      const __m128i starts = StarsAndUs(bytes);
      // The and-not inverts its first operand, leaving the starts with no such byte before them. A
      // Ctrl-Z is added whatever precedes it, since it ends the search anywhere: in "a*" the star
      // is left out here, in "a" and Ctrl-Z the Ctrl-Z is kept.
      start_bytes.starts |= Bits16(_mm_or_si128(_mm_andnot_si128(after_word_byte, starts),
                                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x1a))),
                                   at);
      start_bytes.starts_after_word_byte |= Bits16(_mm_and_si128(after_word_byte, starts), at);
      start_bytes.spaces |= Bits16(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), at);
    }
    return start_bytes;
  }

  static Spaces WhiteSpace(const char* block) {
    Spaces spaces{0, 0};
    for (int at = 0; at < 64; at += 16) {
      const __m128i bytes = Load(block + at);
      spaces.blanks |= Bits16(Blanks16(bytes), at);
      // CRs are kept apart from the blanks because they do not end a word; CountBefore subtracts
      // them from its length.
      spaces.carriage_returns |= Bits16(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), at);
    }
    return spaces;
  }
};

// Bit i set for each byte i of `bytes` that is a CR, a Ctrl-Z or a NUL.
__m128i Others16(__m128i bytes) {
  return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x1a))),
                      _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
}

__attribute__((target("avx2"))) __m256i Others32(__m256i bytes) {
  return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')),
                                         _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x1a))),
                         _mm256_cmpeq_epi8(bytes, _mm256_setzero_si256()));
}

// The same answers, bit for bit, from two 32-byte vectors per block. Each function carries the
// target attribute, so the rest of the code is still compiled for plain x86-64.
struct Avx2Blocks {
  __attribute__((target("avx2"))) static __m256i Load(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }

  // '*' and 'U' found with one table look-up by the low four bits of each byte: each byte is
  // compared with the one byte of its low bits that is wanted ('U' for 5, '*' for 10, a byte
  // with other low bits everywhere else; bytes above 127 look up 0).
  __attribute__((target("avx2"))) static __m256i StarsAndUs(__m256i bytes) {
    // clang-format off
    const __m256i wanted = _mm256_setr_epi8(1, 0, 0, 0, 0, 'U', 0, 0, 0, 0, '*', 0, 0, 0, 0, 0,
                                            1, 0, 0, 0, 0, 'U', 0, 0, 0, 0, '*', 0, 0, 0, 0, 0);
    // clang-format on
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(wanted, bytes), bytes);
  }

  __attribute__((target("avx2"))) static __m256i Starts(__m256i bytes) {
    // Ctrl-Z (0x1a) has the same low four bits as '*' (0x2a), so the look-up table has no free
    // place for it and it needs its own comparison.
    return _mm256_or_si256(StarsAndUs(bytes), _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x1a)));
  }

  __attribute__((target("avx2"))) static bool MayHoldStart(const char* block) {
    const __m256i starts = _mm256_or_si256(Starts(Load(block)), Starts(Load(block + 32)));
    // testz gives 1 when no bit is set, hence the negation.
    return !_mm256_testz_si256(starts, starts);
  }

  __attribute__((target("avx2"))) static std::uint64_t SpacesBefore(const char* block) {
    // Here the 9 bytes before the block are bytes 23 to 31 of the load, hence the shift by 23.
    return Bits32(_mm256_cmpeq_epi8(Load(block - 32), _mm256_set1_epi8(' ')), 0) >> 23;
  }

  __attribute__((target("avx2"))) static StartBytes ClassifyStarts(const char* block) {
    StartBytes start_bytes{0, 0, 0};
    for (int at = 0; at < 64; at += 32) {
      const __m256i bytes = Load(block + at);
      const __m256i after_word_byte =
          _mm256_cmpgt_epi8(Load(block + at - 1), _mm256_set1_epi8(' '));
      const __m256i starts = StarsAndUs(bytes);
      start_bytes.starts |=
          Bits32(_mm256_or_si256(_mm256_andnot_si256(after_word_byte, starts),
                                 _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x1a))),
                 at);
      start_bytes.starts_after_word_byte |= Bits32(_mm256_and_si256(after_word_byte, starts), at);
      start_bytes.spaces |= Bits32(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')), at);
    }
    return start_bytes;
  }

  __attribute__((target("avx2"))) static Spaces WhiteSpace(const char* block) {
    Spaces spaces{0, 0};
    for (int at = 0; at < 64; at += 32) {
      const __m256i bytes = Load(block + at);
      spaces.blanks |= Bits32(Blanks32(bytes), at);
      spaces.carriage_returns |= Bits32(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')), at);
    }
    return spaces;
  }
};

// Everything the search calls is compiled into it, so the AVX2 instructions are used
// throughout and nothing is called per block.
__attribute__((target("avx2,popcnt"), flatten)) const char* FindWithAvx2(
    Stretch& stretch, const char* begin, const char* end, const char* from, WordProgress& word) {
  return FindFrom<Avx2Blocks>(stretch, begin, end, from, word);
}

// Needs no target attribute, since SSE2 belongs to the base instruction set.
__attribute__((flatten)) const char* FindWithSse2(Stretch& stretch, const char* begin,
                                                  const char* end, const char* from,
                                                  WordProgress& word) {
  return FindFrom<Sse2Blocks>(stretch, begin, end, from, word);
}

// Bit i of either mask stands for at[i], and a byte marked in neither belongs to a word. All 64
// bytes from `at` must be readable.
__attribute__((target("avx2"))) WordBytes ClassifyWithAvx2(const char* at) {
  WordBytes bytes{0, 0};
  for (int offset = 0; offset < 64; offset += 32) {
    const __m256i chunk = Avx2Blocks::Load(at + offset);
    bytes.blanks |= Bits32(Blanks32(chunk), offset);
    bytes.others |= Bits32(Others32(chunk), offset);
  }
  return bytes;
}

WordBytes ClassifyWithSse2(const char* at) {
  WordBytes bytes{0, 0};
  for (int offset = 0; offset < 64; offset += 16) {
    const __m128i chunk = Sse2Blocks::Load(at + offset);
    bytes.blanks |= Bits16(Blanks16(chunk), offset);
    bytes.others |= Bits16(Others16(chunk), offset);
  }
  return bytes;
}

constexpr ProcessorFamily kSse2 = {"SSE2", FindWithSse2, ClassifyWithSse2};
// Building this entry runs no AVX2 instruction; its functions may be called only after the check
// in ProcessorFamiliesHere.
constexpr ProcessorFamily kAvx2 = {"AVX2", FindWithAvx2, ClassifyWithAvx2};

}  // namespace

std::span<const ProcessorFamily* const> ProcessorFamiliesHere() {
  // The AVX2 family stands last so that a shorter view of the array leaves it out. The array is
  // static because the returned span only points into it.
  static const ProcessorFamily* const kWithAvx2[] = {&record_token_search::kPortable, &kSse2,
                                                     &kAvx2};
  // Both features are asked for because FindWithAvx2 is compiled to use both. The answer is worked
  // out at the first call and kept.
  static const bool has_avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return std::span<const ProcessorFamily* const>(kWithAvx2).first(has_avx2 ? 3 : 2);
}

}  // namespace skerrow
