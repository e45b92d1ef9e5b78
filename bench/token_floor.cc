// skerrow_token_floor FILE: the read + first-pass floor (skerrow_read_floor --first-pass), and
// then, for each '*' and 'U' the first pass finds, the least the rules ask before a record can
// be read: its place in its word (a record starts only 0, 9, 18 ... characters into one) and,
// for a 'U', whether "Uploaded" stands there. No record is read, and CRs are not taken out, so
// a scan that follows the rules costs at least this: the floor under the scanner's own work.
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "first_pass.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kSlack = 64;

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\f'); }

// Bit i set where byte i of the 64 at `block` is white space.
std::uint64_t WhiteIn(const char* block) {
#if defined(__SSE2__)
  std::uint64_t mask = 0;
  for (int at = 0; at < 64; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
    const __m128i above = _mm_sub_epi8(bytes, _mm_set1_epi8('\t'));
    const __m128i white =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                     _mm_cmpeq_epi8(_mm_min_epu8(above, _mm_set1_epi8(3)), above));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(white))) << at;
  }
  return mask;
#else
  std::uint64_t mask = 0;
  for (int at = 0; at < 64; ++at) mask |= std::uint64_t{IsWhite(block[at])} << at;
  return mask;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skerrow_token_floor FILE\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  std::vector<char> room(kSlack + 768 * 1024 + kSlack);
  char* const buffer = room.data() + kSlack;
  const std::size_t size = room.size() - 2 * kSlack;
  unsigned long long tokens = 0;
  bool ended = false;
  for (ssize_t got; !ended && (got = read(fd, buffer, size)) > 0;) {
    std::memset(buffer + got, 0, kSlack);
    for (ssize_t block = 0; block < got && !ended; block += 64) {
      std::uint64_t stops = skerrow::bench::StopsIn(buffer + block);
      if (stops == 0) continue;
      const std::uint64_t white = WhiteIn(buffer + block);
      for (; stops != 0; stops &= stops - 1) {
        const int bit = std::countr_zero(stops);
        const char* const at = buffer + block + bit;
        if (*at == '\x1a') {
          ended = true;
          break;
        }
        // The start of the word: the last white byte before it in the block, or further back.
        const std::uint64_t before = white & ((std::uint64_t{1} << bit) - 1);
        const char* start = buffer + block + (before != 0 ? 64 - std::countl_zero(before) : 0);
        if (before == 0) {
          while (start > buffer && !IsWhite(start[-1])) --start;
        }
        if ((at - start) % 9 != 0) continue;
        tokens += *at == '*' || std::memcmp(at, "Uploaded", 8) == 0;
      }
    }
  }
  close(fd);
  std::printf("%llu tokens\n", tokens);
  return 0;
}
