// Realistic BBS callers logs of any size, for measuring the scan.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace skerrow::bench {

/// Writes about `bytes` bytes of callers log (CR LF line ends) to `write`, from `seed`: caller
/// records, good and bad upload records (a few percent of the lines), and activity lines with
/// long words, numbers, times and '*' inside words. The same seed gives the same log.
void GenerateCallersLog(std::uint64_t bytes, std::uint64_t seed,
                        const std::function<void(std::string_view)>& write);

/// The same, collected into a string.
std::string GenerateCallersLog(std::uint64_t bytes, std::uint64_t seed);

/// A callers log of other statistics, so that the scan's speed is not tuned to one shape: LF
/// line ends only, long activity lines, several callers to an upload, and names of many words.
void GenerateOtherCallersLog(std::uint64_t bytes, std::uint64_t seed,
                             const std::function<void(std::string_view)>& write);

}  // namespace skerrow::bench
