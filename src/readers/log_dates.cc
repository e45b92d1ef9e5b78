/*
 * Writes dates in the bulletin's form, finds a month by its exact, case-sensitive name, and turns
 * away dates that no calendar holds.
 */
#include "readers/log_dates.h"

#include <array>

namespace skerrow {

std::string BulletinDate(const LogDate& date) {
  // Only the digits are overwritten, the slashes stay: 7 March 2024 becomes 03/07/24.
  std::string text = "00/00/00";
  const auto put = [&text](std::size_t at, int n) {
    text[at] = static_cast<char>('0' + n / 10 % 10);
    text[at + 1] = static_cast<char>('0' + n % 10);
  };
  put(0, date.month);
  put(3, date.day);
  put(6, date.year % 100);
  return text;
}

std::optional<int> MonthOfName(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::size_t m = 0; m < kMonths.size(); ++m) {
    if (kMonths[m] == name) return static_cast<int>(m) + 1;
  }
  return std::nullopt;
}

std::optional<LogDate> Checked(const LogDate& date) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before the day, so that the index into kDays stays within 0 to 11.
  if (date.year < 1980 || date.year > 2999 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > kDays[static_cast<std::size_t>(date.month - 1)]) {
    return std::nullopt;
  }
  // 2000 is a leap year by the last test, 2100 is none.
  const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
  if (date.month == 2 && date.day == 29 && !leap) return std::nullopt;
  return date;
}

}  // namespace skerrow
