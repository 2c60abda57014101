#pragma once
// The player's points: every run's score plus advertisement rewards, capped at
// 999999 on addition, saved under "TotalMoney".
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_text.h"
#include "game/run/run_booking.h"

class MoneyManager : public qv::Behaviour {
 public:
  static constexpr int kMaxMoney = ::kMaxMoney;  // the booking caps at the same value

  qv::Ref<qv::UIText> moneyText;  // the money label

  void awake() override;

  /// Adds a run's score: capped, shown at once and saved.
  void AddMoney(int x);
  /// Adds or deducts, counting the label over 1 s; the caller saves afterwards.
  void UpdateScore(int x, bool isReduce);
  void ReduceTotalMoney(int count) { UpdateScore(count, true); }
  float GetTotalMoney() const { return static_cast<float>(TotalMoney); }
  /// Takes the points a run's booking saved (AddMoney done in the booking's transaction).
  void ShowBookedMoney(int total);
  /// Saves the points and returns them.
  int SaveTotalMoney();

 private:
  void show(int value);
  void save();
  int TotalMoney = 0;
  int stored_ = 0;  // the points as this copy last read or wrote them
};
