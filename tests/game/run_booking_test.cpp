// Booking runs into the save store from separate processes: a kill in the
// middle of a booking, and two copies of the game booking at the same time.
#include "game/run/run_booking.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "../target_skips.h"
#include "engine/core/log.h"
#include "game/run/run_names.h"

namespace fs = std::filesystem;

namespace {
// Books the same fixed run again and again, from child processes or from the test itself, and then
// checks that the stored records add up to a whole number of runs. Each test has its own directory
// and store file, made in SetUp and removed in TearDown. Children open the store themselves after
// the fork, and the parent opens it once they have ended.
class RunBookingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::Log::setEcho(false);
    dir = fs::temp_directory_path() / ("quiver_booking_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "save.db").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  /// Every run booked here is the same run, so the records must be whole multiples of it.
  static RunValues aRun() {
    RunValues r;
    r.playTime = 42;
    r.kamikaihiNum = 3;
    r.score = 10;
    r.gameOver = true;
    return r;
  }
  void expectWholeRuns(qv::SaveStore& s, const char* what) {
    // The stored run count is the yardstick: 5 runs must come with 50 money and 15 for
    // KamikaihiNum. Play time and best score do not grow with the count, as every run is equal.
    const int runs = s.loadInt(key::playnum).value_or(0);
    EXPECT_EQ(s.loadInt(key::TotalMoney).value_or(0), runs * 10) << what;
    EXPECT_EQ(s.loadInt(key::KamikaihiNum).value_or(0), runs * 3) << what;
    if (runs > 0) {
      EXPECT_EQ(s.loadInt(key::playTime), 42) << what;
      EXPECT_EQ(s.loadFloat(key::BestScore), 10.0f) << what;
    }
  }
  fs::path dir;
  std::string path;
};
}  // namespace

TEST_F(RunBookingTest, AKilledBookingLeavesAllOfTheRunOrNone) {
  QV_SKIP_IN_BROWSER("child processes");
  for (int round = 0; round < 8; ++round) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    // Unflushed output would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipefd[0]);
      qv::SaveStore s(path);
      const char b = 1;
      for (;;) {
        bookRun(s, aRun());
        if (write(pipefd[1], &b, 1) != 1) _exit(1);  // report each booking
      }
    }
    // With the parent's write end left open, read would wait forever if the child died early.
    close(pipefd[1]);
    char got = 0;
    // Waits for 3 bookings in the first round and 17 in the last. The store is kept between
    // rounds, so each kill hits a fuller one.
    for (int i = 0; i < 3 + round * 2 && read(pipefd[0], &got, 1) == 1; ++i) {
    }
    kill(child, SIGKILL);  // somewhere inside a booking
    // The child must be gone before the store is opened and checked.
    waitpid(child, nullptr, 0);
    close(pipefd[0]);
    qv::SaveStore s(path);
    EXPECT_GT(s.loadInt(key::playnum).value_or(0), 0);
    expectWholeRuns(s, ("round " + std::to_string(round)).c_str());
  }
}

TEST_F(RunBookingTest, TwoCopiesBookingAtOnceLoseNoRun) {
  QV_SKIP_IN_BROWSER("child processes");
  constexpr int kEach = 30;
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      {
        // The inner block closes the store, since _exit runs no destructors; _exit in turn keeps
        // the child out of the parent's TearDown, which deletes the directory.
        qv::SaveStore s(path);
        for (int i = 0; i < kEach; ++i) bookRun(s, aRun());
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t c : children) waitpid(c, nullptr, 0);
  qv::SaveStore s(path);
  EXPECT_EQ(s.loadInt(key::playnum), 2 * kEach);
  expectWholeRuns(s, "two copies");
}

TEST_F(RunBookingTest, ATitleWithoutARunOnlyKeepsTheTotals) {
  qv::SaveStore s(path);
  bookRun(s, aRun());
  RunValues none;
  // Booking values with no finished run adds nothing and returns the records as they stand.
  const BookedRecords r = bookRun(s, none);
  EXPECT_EQ(r.playnum, 1);
  EXPECT_EQ(r.totalMoney, 10);
  EXPECT_EQ(r.playTime, 42);
  EXPECT_EQ(r.kamikaihiNum, 3);
  EXPECT_EQ(s.loadInt(key::playnum), 1);
}
