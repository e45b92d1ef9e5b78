// The dates of other packages' logs, as the bulletin shows them: "MM/DD/YY".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skerrow {

/// A calendar date.
struct LogDate {
  int year;
  int month;  // 1 to 12
  int day;    // 1 to 31
};

/// "MM/DD/YY" of `date`.
std::string BulletinDate(const LogDate& date);

/// The month of an English three-letter name ("Jan" to "Dec"), or nothing.
std::optional<int> MonthOfName(std::string_view name);

/// The number that `digits` (all of them digits, at least one, at most nine) make, or nothing.
/// Inline: the readers take every date and call number apart with it.
inline std::optional<int> Number(std::string_view digits) {
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

/// `date` if it is a real date of the years 1980 to 2999, or nothing.
std::optional<LogDate> Checked(const LogDate& date);

}  // namespace skerrow
