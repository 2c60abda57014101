#include "game/title/money_manager.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/store/device_storage.h"
#include "engine/tween/tweens.h"
#include "game/run/run_names.h"

namespace {
// Adds without overflowing int: the cap applies whatever the operands.
int cappedSum(int total, int x) {
  const long long sum = static_cast<long long>(total) + x;
  return static_cast<int>(std::min<long long>(sum, MoneyManager::kMaxMoney));
}
}  // namespace

void MoneyManager::awake() {
  if (auto v = qv::DeviceStorage::saves().loadInt(key::TotalMoney)) TotalMoney = *v;
  stored_ = TotalMoney;
  show(TotalMoney);
}

void MoneyManager::save() {
  // Saved as the change since this copy last read or wrote the points, added
  // to what is stored: another copy of the game adding a run meanwhile keeps it.
  const int delta = TotalMoney - stored_;
  auto result = std::make_shared<int>(TotalMoney);
  const bool now = qv::DeviceStorage::saves().update([delta, result](qv::SaveStore& s) {
    const int stored = s.loadInt(key::TotalMoney).value_or(0);
    *result = delta >= 0 ? cappedSum(stored, delta) : stored + delta;
    s.saveInt(key::TotalMoney, *result);
  });
  if (now) TotalMoney = *result;
  stored_ = TotalMoney;
}

void MoneyManager::show(int value) {
  if (auto* t = moneyText.get()) t->text = std::to_string(value);
}

void MoneyManager::AddMoney(int x) {
  TotalMoney = cappedSum(TotalMoney, x);
  save();
  show(TotalMoney);
}

void MoneyManager::ShowBookedMoney(int total) {
  TotalMoney = total;
  stored_ = total;
  show(TotalMoney);
}

void MoneyManager::UpdateScore(int x, bool isReduce) {
  const int old = TotalMoney;
  TotalMoney = isReduce ? TotalMoney - x : cappedSum(TotalMoney, x);
  qv::Ref<MoneyManager> self(this);
  qv::Tweens::integer(*this, old, TotalMoney, 1.0f, [self](int v) {
    if (auto* m = self.get()) m->show(v);
  }).setEase(qv::Ease::OutQuad);
}

int MoneyManager::SaveTotalMoney() {
  save();
  return TotalMoney;
}
