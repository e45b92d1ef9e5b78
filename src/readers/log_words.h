// Small pieces of text the readers of other packages' logs take lines apart with.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace skerrow {

/// The words of `text`, parted by blanks and tabs: counted up to `most` (all of them where it is
/// not given), the first kKept kept (a line's fields are among its first words), so that taking
/// a line apart allocates nothing.
class Words {
 public:
  static constexpr std::size_t kKept = 8;

  explicit Words(std::string_view text, std::size_t most = std::string_view::npos);

  std::size_t size() const { return count_; }
  /// Word `i`, for `i` below both size() and kKept.
  std::string_view operator[](std::size_t i) const { return kept_[i]; }

 private:
  std::array<std::string_view, kKept> kept_;
  std::size_t count_ = 0;
};

/// `text` without the blanks and tabs at its end; at its start too.
std::string_view TrimmedRight(std::string_view text);
std::string_view Trimmed(std::string_view text);

}  // namespace skerrow
