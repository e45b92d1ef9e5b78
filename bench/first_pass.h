// The least a scan's first pass does: for each 64 bytes, the mask of those that may start a
// record ('*', 'U', Ctrl-Z). The floors under the scan make it.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace skerrow::bench {

inline std::uint64_t StopsIn(const char* block) {
#if defined(__SSE2__)
  std::uint64_t mask = 0;
  for (int at = 0; at < 64; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('*')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('U'))),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\x1a')));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(stops))) << at;
  }
  return mask;
#else
  std::uint64_t mask = 0;
  for (int at = 0; at < 64; ++at) {
    const char c = block[at];
    mask |= std::uint64_t{c == '*' || c == 'U' || c == '\x1a'} << at;
  }
  return mask;
#endif
}

}  // namespace skerrow::bench
