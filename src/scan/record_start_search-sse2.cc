// The search for record starts, sixteen bytes at a time with SSE2 (every x86-64 has it).
#include <emmintrin.h>

#include "scan/record_token_finder.h"

namespace skerrow {

const char* FindRecordStart(const char* from, const char* end) {
  const __m128i star = _mm_set1_epi8('*');
  const __m128i upper_u = _mm_set1_epi8('U');
  const __m128i ctrl_z = _mm_set1_epi8(0x1a);
  while (end - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, star), _mm_cmpeq_epi8(bytes, upper_u)),
                     _mm_cmpeq_epi8(bytes, ctrl_z));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return from + __builtin_ctz(static_cast<unsigned>(mask));
    from += 16;
  }
  while (from != end && *from != '*' && *from != 'U' && *from != '\x1a') ++from;
  return from;
}

}  // namespace skerrow
