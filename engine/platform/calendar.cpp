/*
 * Keeps one replaceable process-wide clock, checks date text strictly, and reads the device's
 * local date through the C library.
 */
#include "engine/platform/calendar.h"

#include <cstdio>
#include <ctime>

namespace qv {
namespace {
std::unique_ptr<CalendarClock>& slot() {
  static std::unique_ptr<CalendarClock> c = std::make_unique<SystemCalendar>();
  return c;
}

// Month must be 1..12, as it indexes the table. 2000 is a leap year (divisible by 400), 1900 is
// not.
int daysIn(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}
}  // namespace

CalendarClock& CalendarClock::current() { return *slot(); }

void CalendarClock::replace(std::unique_ptr<CalendarClock> clock) {
  slot() = clock ? std::move(clock) : std::make_unique<SystemCalendar>();
}

std::optional<CalendarDate> CalendarClock::parse(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // With only digits left in these places, the std::stoi calls below cannot throw.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  CalendarDate d;
  d.year = std::stoi(text.substr(0, 4));
  d.month = std::stoi(text.substr(5, 2));
  d.day = std::stoi(text.substr(8, 2));
  // The month is checked before daysIn uses it. "2023-02-29" fails here, since 29 > 28.
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysIn(d.year, d.month))
    return std::nullopt;
  return d;
}

CalendarDate SystemCalendar::today() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace qv
