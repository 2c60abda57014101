/*
 * Turns a finished or abandoned run into the player's lasting records. recordsAfter is pure
 * arithmetic over what the store holds and writes nothing; bookRun calls it inside a store
 * transaction, saves the results, and uses it again for a forecast when that transaction has to
 * wait. Main and side runs share one purse but keep separate counts and best scores.
 */
#include "game/run/run_booking.h"

#include <algorithm>
#include <memory>

#include "game/run/run_names.h"

BookedRecords recordsAfter(const qv::SaveStore& store, const RunValues& run) {
  BookedRecords r;
  r.playnum = store.loadInt(key::playnum).value_or(0);
  r.bestScore = store.loadFloat(key::BestScore).value_or(0);
  // A side run pays its score like any run; every other record is the main run's alone.
  const bool main = !run.side;
  r.playTime = std::max(store.loadInt(key::playTime).value_or(0), main ? run.playTime : 0);
  // Near misses add up while play time above keeps the maximum; a side run contributes 0 to both,
  // which leaves the stored values as they were.
  r.kamikaihiNum = store.loadInt(key::KamikaihiNum).value_or(0) + (main ? run.kamikaihiNum : 0);
  r.totalMoney = store.loadInt(key::TotalMoney).value_or(0);
  r.sidePlaynum = store.loadInt(key::SidePlaynum).value_or(0);
  r.sideBestScore = store.loadFloat(key::SideBestScore).value_or(0);
  if (!run.gameOver) return r;
  // Summed in 64 bits so a huge score cannot overflow before the cap: 999990 held plus 50 gives
  // 1000040, stored as 999999.
  const long long money = static_cast<long long>(r.totalMoney) + run.score;
  r.totalMoney = static_cast<int>(std::min<long long>(money, kMaxMoney));
  if (run.side) {
    r.sidePlaynum += 1;
    r.sideBestScore = std::max(r.sideBestScore, static_cast<float>(run.score));
    return r;
  }
  r.playnum += 1;
  r.bestScore = std::max(r.bestScore, static_cast<float>(run.score));
  return r;
}

BookedRecords bookRun(qv::SaveStore& store, const RunValues& run) {
  // Shared and captured by value, with run copied too, because a waiting transaction may execute
  // after this function has returned.
  auto booked = std::make_shared<BookedRecords>();
  const bool now = store.update([run, booked](qv::SaveStore& s) {
    // Read inside the transaction: another process may have booked since.
    const float oldBest = s.loadFloat(key::BestScore).value_or(0);
    const float oldSideBest = s.loadFloat(key::SideBestScore).value_or(0);
    *booked = recordsAfter(s, run);
    s.saveInt(key::playTime, booked->playTime);
    s.saveInt(key::KamikaihiNum, booked->kamikaihiNum);
    if (!run.gameOver) return;
    if (run.side) {
      s.saveInt(key::SidePlaynum, booked->sidePlaynum);
      s.saveInt(key::TotalMoney, booked->totalMoney);
      if (booked->sideBestScore > oldSideBest) s.saveFloat(key::SideBestScore, booked->sideBestScore);
      return;
    }
    s.saveInt(key::playnum, booked->playnum);
    s.saveInt(key::TotalMoney, booked->totalMoney);
    if (booked->bestScore > oldBest) s.saveFloat(key::BestScore, booked->bestScore);
  });
  // While the transaction waits, booked still holds zeros, so the answer is computed from the
  // store's present contents.
  return now ? *booked : recordsAfter(store, run);
}
