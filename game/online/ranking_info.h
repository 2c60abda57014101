#pragma once
// The ranking board's settings and its scores: a board names its backend
// class, how stored score text reads and which way is better; a score knows
// its value and how it is shown and saved.
#include <cstdint>
#include <memory>
#include <string>

namespace online {

enum class ScoreType { Number = 0, Time = 1 };
enum class ScoreOrder { OrderByAscending = 0, OrderByDescending = 1 };

class IScore {
 public:
  virtual ~IScore() = default;
  virtual ScoreType Type() const = 0;
  virtual std::string TextForDisplay() const = 0;
  virtual std::string TextForSave() const = 0;
  virtual double Value() const = 0;
};

/// A double: plain decimal text (123, not 123.0), or `CustomFormat` as a
/// numeric pattern: "#,##0", "0.00", "0点" (digits, grouping, decimals, literals).
class NumberScore : public IScore {
 public:
  NumberScore(double value, std::string customFormat) : value_(value), format_(std::move(customFormat)) {}
  ScoreType Type() const override { return ScoreType::Number; }
  std::string TextForDisplay() const override;
  std::string TextForSave() const override;
  double Value() const override { return value_; }

 private:
  double value_;
  std::string format_;
};

/// A duration in 100-nanosecond ticks, shown as the calendar time at year 1
/// plus that duration: "0001/01/01 0:01:05" by default, or `CustomFormat` with
/// yyyy MM dd HH H mm ss fff.
class TimeScore : public IScore {
 public:
  TimeScore(int64_t ticks, std::string customFormat) : ticks_(ticks), format_(std::move(customFormat)) {}
  ScoreType Type() const override { return ScoreType::Time; }
  std::string TextForDisplay() const override;
  std::string TextForSave() const override { return std::to_string(ticks_); }
  double Value() const override { return static_cast<double>(ticks_); }

 private:
  int64_t ticks_;
  std::string format_;
};

/// The plain decimal text of a double: shortest round trip, no ".0" on whole numbers.
std::string plainNumberText(double v);
/// The same for a float, at float precision (12.5f is "12.5", not 12.5000...).
std::string plainNumberText(float v);

struct RankingInfo {
  std::string BoardName = "ハイスコアランキング";
  std::string ClassName = "HiScore";
  ScoreType Type = ScoreType::Number;
  ScoreOrder Order = ScoreOrder::OrderByAscending;
  std::string CustomFormat;

  /// Reads stored score text as this board's type; none (and a warning) when it does not parse.
  std::unique_ptr<IScore> BuildScore(const std::string& scoreText) const;
  /// Where the device remembers its record's id: "board_{ClassName}_objectId".
  std::string objectIdKey() const;
  /// Beside it, the key that lets the device update that record.
  std::string writeKeyKey() const;
};

/// The game's boards. Board 0 is the high-score board: whole numbers, higher is better.
const RankingInfo& rankingBoard(int index);
int rankingBoardCount();

}  // namespace online
