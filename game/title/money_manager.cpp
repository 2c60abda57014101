#include "game/title/money_manager.h"

#include <algorithm>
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
  show(TotalMoney);
}

void MoneyManager::show(int value) {
  if (auto* t = moneyText.get()) t->text = std::to_string(value);
}

void MoneyManager::AddMoney(int x) {
  TotalMoney = cappedSum(TotalMoney, x);
  show(TotalMoney);
  qv::DeviceStorage::saves().saveInt(key::TotalMoney, TotalMoney);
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
  qv::DeviceStorage::saves().saveInt(key::TotalMoney, TotalMoney);
  return TotalMoney;
}
