// Lines that may set what a reader knows of the current call, kept as they came and taken apart
// only when an upload needs it: most calls upload nothing.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace skerrow {

/// The last lines that may set a reader's state, newest last. Resolve() offers them to `take`
/// newest first until one takes; the state is then as if each had been offered as it came
/// (the newest that takes wins, and where none does, the state stays). More than kKept lines
/// resolve the older ones first, so that memory stays bounded.
class PendingLines {
 public:
  static constexpr std::size_t kKept = 8;

  template <class Take>
  void Add(std::string_view line, Take take) {
    if (count_ == kKept) Resolve(take);
    lines_[count_++].assign(line);
  }

  template <class Take>
  void Resolve(Take take) {
    while (count_ > 0) {
      if (take(std::string_view(lines_[--count_]))) break;
    }
    count_ = 0;
  }

  /// Drops the lines kept: a new call has begun, and no line before it counts.
  void Clear() { count_ = 0; }

 private:
  std::array<std::string, kKept> lines_;
  std::size_t count_ = 0;
};

}  // namespace skerrow
