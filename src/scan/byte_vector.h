// What a processor family provides to the scan: a vector of bytes with a few comparisons.
// Everything above it is written once for all families.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace skerrow {

/// A vector of `V::kBytes` bytes (8, 16 or 32). A comparison gives a mask of the same type: a
/// byte is set where it holds and clear where it does not. `Bits` gives a mask's bytes as bits,
/// bit i for byte i.
template <class V>
concept ByteVector = requires(const char* at, const V bytes, char byte) {
  requires V::kBytes >= 8 && 64 % V::kBytes == 0;
  { V::Load(at) } -> std::same_as<V>;                // the bytes at `at`, unaligned
  { bytes.Equal(byte) } -> std::same_as<V>;          // == byte
  { bytes.InRange(byte, byte) } -> std::same_as<V>;  // from the first to the second, both in 1..127
  { bytes | bytes } -> std::same_as<V>;
  { bytes& bytes } -> std::same_as<V>;
  { bytes.Bits() } -> std::same_as<std::uint64_t>;
};

/// The 64 bytes at `block` as bits: bit i set where `test` (a vector to a mask) sets byte i.
template <ByteVector V, class Test>
std::uint64_t BlockBits(const char* block, Test test) {
  std::uint64_t bits = 0;
  for (std::size_t at = 0; at < 64; at += V::kBytes) bits |= test(V::Load(block + at)).Bits() << at;
  return bits;
}

/// True when `test` sets any of the 64 bytes at `block`: one test of the bits for all of them.
template <ByteVector V, class Test>
bool BlockHasAny(const char* block, Test test) {
  V any = test(V::Load(block));
  for (std::size_t at = V::kBytes; at < 64; at += V::kBytes) any = any | test(V::Load(block + at));
  return any.Bits() != 0;
}

}  // namespace skerrow
