#pragma once
// The saves of one booked run as a single transaction: a kill leaves all of the
// run or none of it, and two copies of the game booking at once add to each
// other's records instead of writing over them.
#include "engine/store/save_store.h"

/// The most points a player holds: every addition stops there.
inline constexpr int kMaxMoney = 999999;

struct RunValues {
  int playTime = 0;      // seconds of the run just over
  int kamikaihiNum = 0;  // its near misses
  int score = 0;
  bool gameOver = false;  // a run ended: count it, pay it, compare its score
  bool side = false;      // a side-mode run: its count and best score are the side mode's own
};

struct BookedRecords {
  int playnum = 0;
  float bestScore = 0;
  int playTime = 0;      // longest run
  int kamikaihiNum = 0;  // near misses over all runs
  int totalMoney = 0;
  int sidePlaynum = 0;
  float sideBestScore = 0;
};

/// The records with `run` added to what `store` holds now.
BookedRecords recordsAfter(const qv::SaveStore& store, const RunValues& run);
/// Books `run` in one transaction and returns the records as they now stand
/// (as they will stand, when another process holds the store and it waits).
BookedRecords bookRun(qv::SaveStore& store, const RunValues& run);
