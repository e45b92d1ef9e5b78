// Matching a name against a wildcard pattern, as a shell matches one component of a path.
#pragma once

#include <string_view>

namespace skerrow {

/// Whether the name `name` (UTF-8) matches `pattern`: '*' any run of characters, '?' one
/// character, "[...]" one character of a set (ranges "a-z", "!" or "^" first for the
/// characters not in it; a '[' that no ']' closes stands for itself); any other character
/// itself, A to Z as a to z too where `ignore_case`. A name that starts with a dot matches only
/// a pattern that does.
bool WildcardMatches(std::string_view pattern, std::string_view name, bool ignore_case);

}  // namespace skerrow
