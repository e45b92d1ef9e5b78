// The portable family, in plain C++: eight bytes at a time in a 64-bit integer. A mask holds
// its set bytes as their high bit alone, every other bit clear.
#include <bit>
#include <cstring>

#include "scan/log_scan.h"
#include "scan/processor_family.h"

namespace skerrow {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kLows = 0x7f7f7f7f7f7f7f7fULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

struct WordVector {
  static constexpr std::size_t kBytes = 8;

  std::uint64_t word;  // the first byte in the lowest bits

  static WordVector Load(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return {word};
  }

  WordVector Equal(char byte) const {
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
    return {~(((x & kLows) + kLows) | x | kLows)};
  }

  // Adding 128 - low to the low seven bits of a byte sets its high bit from `low` on; a byte
  // with the high bit set is above 127.
  WordVector InRange(char low, char high) const {
    const std::uint64_t lows = word & kLows;
    const std::uint64_t from_low = lows + kOnes * (0x80 - static_cast<unsigned char>(low));
    const std::uint64_t past_high = lows + kOnes * (0x7f - static_cast<unsigned char>(high));
    return {from_low & ~past_high & ~word & kHighs};
  }

  friend WordVector operator|(WordVector a, WordVector b) { return {a.word | b.word}; }
  friend WordVector operator&(WordVector a, WordVector b) { return {a.word & b.word}; }

  // The high bits of the eight bytes gathered into the lowest eight bits.
  std::uint64_t Bits() const { return ((word >> 7) * 0x0102040810204080ULL) >> 56; }
};
static_assert(ByteVector<WordVector>);

void Scan(TextBuffer& log, UploadSink& uploads, FastPathCounts& counts) {
  scan::ScanLog<WordVector>(log, uploads, counts);
}

}  // namespace

const ProcessorFamily kPortableFamily = {"portable", Scan};

}  // namespace skerrow
