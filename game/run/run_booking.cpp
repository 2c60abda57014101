#include "game/run/run_booking.h"

#include <algorithm>
#include <memory>

#include "game/run/run_names.h"
#include "game/title/money_manager.h"

BookedRecords recordsAfter(const qv::SaveStore& store, const RunValues& run) {
  BookedRecords r;
  r.playnum = store.loadInt(key::playnum).value_or(0);
  r.bestScore = store.loadFloat(key::BestScore).value_or(0);
  r.playTime = std::max(store.loadInt(key::playTime).value_or(0), run.playTime);
  r.kamikaihiNum = store.loadInt(key::KamikaihiNum).value_or(0) + run.kamikaihiNum;
  r.totalMoney = store.loadInt(key::TotalMoney).value_or(0);
  if (!run.gameOver) return r;
  r.playnum += 1;
  const long long money = static_cast<long long>(r.totalMoney) + run.score;
  r.totalMoney = static_cast<int>(std::min<long long>(money, MoneyManager::kMaxMoney));
  r.bestScore = std::max(r.bestScore, static_cast<float>(run.score));
  return r;
}

BookedRecords bookRun(qv::SaveStore& store, const RunValues& run) {
  auto booked = std::make_shared<BookedRecords>();
  const bool now = store.update([run, booked](qv::SaveStore& s) {
    // Read inside the transaction: another process may have booked since.
    const float oldBest = s.loadFloat(key::BestScore).value_or(0);
    *booked = recordsAfter(s, run);
    s.saveInt(key::playTime, booked->playTime);
    s.saveInt(key::KamikaihiNum, booked->kamikaihiNum);
    if (!run.gameOver) return;
    s.saveInt(key::playnum, booked->playnum);
    s.saveInt(key::TotalMoney, booked->totalMoney);
    if (booked->bestScore > oldBest) s.saveFloat(key::BestScore, booked->bestScore);
  });
  return now ? *booked : recordsAfter(store, run);
}
