// What a processor family provides to the scan: a vector of bytes and the few operations the
// block classification is written with (block_classifier.h). Each family has one such type;
// everything above it is the same for all.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace skerrow {

/// A vector of `V::kBytes` bytes (8, 16, 32 or 64). The comparisons give a mask of the same
/// type: a byte is set where the comparison holds and clear where it does not. `Bits` gives a
/// mask's bytes as bits, bit i for byte i.
template <class V>
concept ByteVector = requires(const char* at, const V bytes, char byte) {
  requires V::kBytes >= 8 && 64 % V::kBytes == 0;
  { V::Load(at) } -> std::same_as<V>;                // the bytes at `at`, unaligned
  { bytes.Equal(byte) } -> std::same_as<V>;          // == byte
  { bytes.InRange(byte, byte) } -> std::same_as<V>;  // from the first to the second, both in 1..127
  { bytes.Above(byte) } -> std::same_as<V>;          // above byte (0..126) and at most 127
  { bytes | bytes } -> std::same_as<V>;
  { bytes& bytes } -> std::same_as<V>;
  { bytes.AndNot(bytes) } -> std::same_as<V>;  // set here and clear in the other
  { bytes.Bits() } -> std::same_as<std::uint64_t>;
};

}  // namespace skerrow
