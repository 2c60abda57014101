#pragma once
// The calendar clock: today's date on this device. Behind an interface so tests
// and scripted sessions can pin the date, or move it a day or a month on.
#include <memory>
#include <optional>
#include <string>

namespace qv {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  bool operator==(const CalendarDate&) const = default;
};

class CalendarClock {
 public:
  virtual ~CalendarClock() = default;
  virtual CalendarDate today() const = 0;

  /// The process's clock (the system one unless replaced).
  static CalendarClock& current();
  /// Installs a clock; nullptr puts the system clock back.
  static void replace(std::unique_ptr<CalendarClock> clock);
  /// "YYYY-MM-DD" with a real calendar day (leap years included), or nothing.
  static std::optional<CalendarDate> parse(const std::string& text);
};

/// The device's local date.
class SystemCalendar : public CalendarClock {
 public:
  CalendarDate today() const override;
};

/// A date that stays put until it is set (tests, scripted sessions).
class FixedCalendar : public CalendarClock {
 public:
  explicit FixedCalendar(CalendarDate d) : date(d) {}
  CalendarDate today() const override { return date; }
  CalendarDate date;
};

}  // namespace qv
