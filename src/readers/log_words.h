// Small pieces of text the readers of other packages' logs take lines apart with.
#pragma once

#include <string_view>
#include <vector>

namespace skerrow {

/// The words of `text`, parted by blanks and tabs.
std::vector<std::string_view> Words(std::string_view text);

/// `text` without the blanks and tabs at its end; at its start too.
std::string_view TrimmedRight(std::string_view text);
std::string_view Trimmed(std::string_view text);

}  // namespace skerrow
