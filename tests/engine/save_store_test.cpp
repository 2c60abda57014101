/*
 * Checks what the save store keeps when its file is corrupt, locked, barred by permissions or left
 * by a killed process. Tests mostly close one store, by an inner scope or a temporary, and open
 * another on the same path to see what reached the disk. Trouble comes from outside the store: a
 * plain SQLite connection holds locks or inserts odd rows, permission bits shut the file or
 * folder, and SIGKILL stops a child among its saves. Children answer through a pipe or their exit
 * status, since a gtest failure noted in a child would not reach the parent.
 */
#include "engine/store/save_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "../target_skips.h"
#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace {
// Lock waits short enough that tests of a held lock run in moments.
const qv::SaveStore::Options kShortWait{20, 200};

// Gives each test an empty folder of its own, so that runs side by side do not share a database
// and the tests that count files start from none.
class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::Log::setEcho(false);
    dir = fs::temp_directory_path() / ("quiver_store_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "save.db").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string path;
};
}  // namespace

TEST_F(SaveStoreTest, TypedValuesSurviveReopeningAndAbsentKeysReadEmpty) {
  {
    qv::SaveStore s(path);
    EXPECT_TRUE(s.persistent());
    EXPECT_FALSE(s.hasKey("playnum"));
    EXPECT_FALSE(s.loadInt("playnum").has_value());
    EXPECT_TRUE(s.saveInt("playnum", 7));
    EXPECT_TRUE(s.saveFloat("BestScore", 123.5f));
    EXPECT_TRUE(s.saveBoolArray("isBuyBacks", {true, false, true}));
    EXPECT_TRUE(s.saveInt("playnum", 8));  // overwrite
  }
  // Opened only after the first store has closed, so these values come from the file and not from
  // that store's memory.
  qv::SaveStore s(path);
  EXPECT_EQ(s.loadInt("playnum"), 8);
  EXPECT_EQ(s.loadFloat("BestScore"), 123.5f);
  EXPECT_EQ(s.loadBoolArray("isBuyBacks"), (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(s.loadInt("BestScore").has_value());  // a float is not an int
}

TEST_F(SaveStoreTest, CorruptFileIsMovedAsideAndTheStoreStartsFromDefaults) {
  std::ofstream(path, std::ios::binary) << std::string(4096, '\x5a');  // not a database
  // Cleared so that the last log entry checked below was written by this opening.
  qv::Log::clear();
  qv::SaveStore s(path);
  // Still persistent: with the bad file out of the way, a new database takes over the path.
  EXPECT_TRUE(s.persistent());
  EXPECT_FALSE(s.movedAside().empty());
  EXPECT_TRUE(fs::exists(s.movedAside()));
  EXPECT_FALSE(s.hasKey("playnum"));
  ASSERT_FALSE(qv::Log::recent().empty());
  EXPECT_NE(qv::Log::recent().back().find("moved aside"), std::string::npos);
  EXPECT_TRUE(s.saveInt("playnum", 1));
}

TEST_F(SaveStoreTest, KilledInTheMiddleOfSavingKeepsTheLastCommittedValue) {
  QV_SKIP_IN_BROWSER("child processes");
  { qv::SaveStore(path).saveInt("counter", 0); }
  for (int round = 0; round < 5; ++round) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child counts up without end and reports a number only after both its saves have
    // returned, so a number read by the parent stands for finished saves.
    if (child == 0) {
      close(pipefd[0]);
      qv::SaveStore s(path);
      int v = s.loadInt("counter").value_or(-1000);
      for (;;) {
        ++v;
        s.saveInt("counter", v);
        s.saveBoolArray("flags", std::vector<bool>(54, v % 2 == 0));
        if (write(pipefd[1], &v, sizeof v) != sizeof v) _exit(1);  // report each commit
      }
    }
    // The parent must drop its own copy of the write end, or read would wait for ever instead of
    // seeing end of file if the child died early.
    close(pipefd[1]);
    int committed = -1, got = 0;
    for (int i = 0; i < 50 && read(pipefd[0], &got, sizeof got) == sizeof got; ++i) committed = got;
    kill(child, SIGKILL);  // somewhere inside a save
    waitpid(child, nullptr, 0);
    close(pipefd[0]);
    qv::SaveStore s(path);
    ASSERT_TRUE(s.movedAside().empty());
    // The child runs ahead while the parent reads, so the file may hold more than was reported:
    // with 50 as the last number read, 53 in the file is fine and 49 is a lost save. The upper
    // bound leaves room for 50 such extra saves.
    const int v = s.loadInt("counter").value_or(-1);
    EXPECT_GE(v, committed);  // nothing reported as committed was lost
    EXPECT_LE(v, committed + 50);
    // Counter and flags are saved separately, so a kill between them can leave the flags one round
    // behind; only their size is checked, not whether they match the counter.
    EXPECT_EQ(s.loadBoolArray("flags").value_or(std::vector<bool>{}).size(), 54u);
  }
}

TEST_F(SaveStoreTest, AFileHeldByAnotherWriterIsLeftAloneNotMovedAside) {
  QV_SKIP_IN_BROWSER("child processes");
  { qv::SaveStore(path).saveInt("playnum", 4); }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // Exclusive mode with an exclusive transaction shuts out readers as well as writers, so the
  // store cannot get at the records at all. The later tests use BEGIN IMMEDIATE, which holds up
  // only writers.
  ASSERT_EQ(
      sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
      SQLITE_OK);
  {
    qv::SaveStore s(path, kShortWait);
    EXPECT_FALSE(s.persistent());  // works in memory for now
    EXPECT_TRUE(s.movedAside().empty());
  }
  sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
  // In exclusive locking mode a commit does not give the lock back; closing the connection does,
  // and it must come before the store is opened again.
  sqlite3_close(holder);
  qv::SaveStore again(path);
  EXPECT_EQ(again.loadInt("playnum"), 4);  // the records are still there
}

namespace {
// Runs `body` in a child process as an ordinary user (root may open any file,
// which would hide a permission fault); returns the child's exit status.
int asOrdinaryUser(const std::function<int()>& body) {
  // Text still buffered at the fork would exist in both processes and could be printed twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // The group is changed first because a process that has given up root may no longer change it.
    // Status 99 means the switch failed.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    // Leaves without running the parent's exit handlers or the rest of the test run. Only the low
    // eight bits survive as the status, so results must stay under 256 and clear of 98 and 99.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

bool logSays(const std::string& words) {
  // Looks through all recent entries, so callers clear the log first to leave out earlier
  // messages.
  for (const auto& line : qv::Log::recent()) {
    if (line.find(words) != std::string::npos) return true;
  }
  return false;
}

int filesIn(const fs::path& dir) {
  int n = 0;
  // Counts every entry directly in the folder, so a database moved aside or a leftover SQLite side
  // file would show up as well.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}
}  // namespace

TEST_F(SaveStoreTest, ASoundFileThatCannotBeUsedStaysInPlaceAndSaysWhy) {
  struct Case {
    const char* what;
    fs::perms file, folder;
    bool recordsInPlay;  // the file could still be read
  };
  // In the second row the file itself may be read and written, but SQLite cannot create its
  // journal beside it; the old records can be read though not saved to.
  const Case cases[] = {
      {"permission denied", fs::perms::none, fs::perms(0755), false},
      {"read-only folder", fs::perms(0666), fs::perms(0555), true},
  };
  for (const Case& c : cases) {
    fs::permissions(dir, fs::perms(0755));
    fs::remove(path);
    { qv::SaveStore(path).saveInt("playnum", 4); }
    fs::permissions(path, c.file);
    fs::permissions(dir, c.folder);
    const int rc = asOrdinaryUser([&] {
      qv::Log::clear();
      qv::SaveStore s(path, kShortWait);
      // Each check owns one bit, so the exit status tells which failed: 12 is 4 + 8, a missing log
      // message and a wrong value read. All five together make 31, well below the two reserved
      // statuses.
      int fails = 0;
      if (s.persistent()) fails |= 1;
      if (!s.movedAside().empty() || logSays("moved aside")) fails |= 2;
      if (!logSays("cannot be used") || !logSays(path)) fails |= 4;
      if (s.loadInt("playnum") != (c.recordsInPlay ? std::optional<int>(4) : std::nullopt)) fails |= 8;
      if (!s.saveInt("playnum", 5) || s.loadInt("playnum") != 5)
        fails |= 16;  // the session goes on in memory
      return fails;
    });
    // The folder must be writable again before the next row can remove the file and before the
    // teardown can clear it away.
    fs::permissions(dir, fs::perms(0755));
    fs::permissions(path, fs::perms(0644));
    EXPECT_EQ(rc, 0) << c.what;
    EXPECT_EQ(filesIn(dir), 1) << c.what << ": nothing moved or added";
    // Still 4 and not 5: the save made in the child stayed in that session's memory.
    EXPECT_EQ(qv::SaveStore(path).loadInt("playnum"), 4) << c.what << ": the file is untouched";
  }
}

TEST_F(SaveStoreTest, ADamagedFileThatCannotBeMovedIsNotReportedMoved) {
  std::ofstream(path, std::ios::binary) << std::string(4096, '\x5a');
  // Renaming a file needs write permission on its folder, so this is what stops the move.
  fs::permissions(dir, fs::perms(0555));
  const int rc = asOrdinaryUser([&] {
    qv::Log::clear();
    qv::SaveStore s(path, kShortWait);
    int fails = 0;
    if (s.persistent() || !s.movedAside().empty()) fails |= 1;
    // The "to" matters: the expected message, "cannot be moved aside", already contains "moved
    // aside".
    if (logSays("moved aside to")) fails |= 2;
    if (!logSays("cannot be moved aside")) fails |= 4;
    return fails;
  });
  fs::permissions(dir, fs::perms(0755));
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(filesIn(dir), 1);
}

TEST_F(SaveStoreTest, SavesWaitingOnAnotherWritersLockAreKeptAndWrittenLater) {
  { qv::SaveStore(path).saveInt("playnum", 4); }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // Takes the write lock but lets others read, so the store opens on the file as usual and only
  // its saves are held up.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    qv::SaveStore s(path, kShortWait);
    ASSERT_TRUE(s.persistent());
    EXPECT_FALSE(s.saveInt("playnum", 5));  // not now: kept
    EXPECT_EQ(s.pending(), 1u);
    EXPECT_EQ(s.loadInt("playnum"), 5);  // this session reads what it saved
    // The whole update waits as one entry whatever it saves inside, which takes the count from 1
    // to 2. It reads no TotalMoney yet, so it stores 0 + 10.
    EXPECT_FALSE(s.update(
        [](qv::SaveStore& t) { t.saveInt("TotalMoney", t.loadInt("TotalMoney").value_or(0) + 10); }));
    EXPECT_EQ(s.pending(), 2u);
    EXPECT_FALSE(s.flush());
    sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
    // With the lock gone, an ordinary save also writes out what was waiting; no separate flush is
    // needed.
    EXPECT_TRUE(s.saveFloat("BestScore", 7));  // the waiting ones go first
    EXPECT_EQ(s.pending(), 0u);
  }
  sqlite3_close(holder);
  qv::SaveStore again(path);
  EXPECT_EQ(again.loadInt("playnum"), 5);
  EXPECT_EQ(again.loadInt("TotalMoney"), 10);
  EXPECT_EQ(again.loadFloat("BestScore"), 7.0f);
}

TEST_F(SaveStoreTest, TextValuesAndRemovalsPersistAndKeepTheirPlaceAmongWaitingSaves) {
  {
    qv::SaveStore s(path);
    EXPECT_TRUE(s.saveString("sessionUser", "ひかり"));
    EXPECT_TRUE(s.saveString("sessionToken", "abc"));
    EXPECT_FALSE(s.loadInt("sessionUser"));  // a text never reads as a number
    EXPECT_TRUE(s.remove("sessionToken"));
    // Removing a key that was never saved counts as success.
    EXPECT_TRUE(s.remove("neverThere"));
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    qv::SaveStore s(path, kShortWait);
    EXPECT_EQ(s.loadString("sessionUser"), "ひかり");
    EXPECT_FALSE(s.hasKey("sessionToken"));
    // Under another writer's lock: save then remove waits, and reads see the end state.
    EXPECT_FALSE(s.saveString("sessionToken", "def"));
    // False means the removal is waiting, not that it was refused.
    EXPECT_FALSE(s.remove("sessionUser"));
    EXPECT_EQ(s.loadString("sessionToken"), "def");
    // The row is still in the file at this point, so the waiting removal has to hide it from
    // reads.
    EXPECT_FALSE(s.hasKey("sessionUser"));
    EXPECT_FALSE(s.loadString("sessionUser"));
    sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
    EXPECT_TRUE(s.flush());
  }
  sqlite3_close(holder);
  qv::SaveStore again(path);
  EXPECT_EQ(again.loadString("sessionToken"), "def");
  EXPECT_FALSE(again.hasKey("sessionUser"));
}

namespace {
// One multi-key update: a count and a total that must move together.
void countOne(qv::SaveStore& s) {
  // Runs and money both start from nothing and grow together, so money is ten times runs after any
  // number of whole updates: 3 runs go with 30. A torn update breaks that ratio.
  const int runs = s.loadInt("runs").value_or(0) + 1;
  s.saveInt("runs", runs);
  s.saveInt("money", s.loadInt("money").value_or(0) + 10);
  s.saveBoolArray("flags", std::vector<bool>(54, runs % 2 == 0));
}
}  // namespace

TEST_F(SaveStoreTest, AKilledUpdateLeavesAllOfItOrNone) {
  QV_SKIP_IN_BROWSER("child processes");
  { qv::SaveStore(path).saveInt("runs", 0); }
  for (int round = 0; round < 8; ++round) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipefd[0]);
      qv::SaveStore s(path);
      const char b = 1;
      for (;;) {
        s.update(countOne);
        if (write(pipefd[1], &b, 1) != 1) _exit(1);  // report each commit
      }
    }
    close(pipefd[1]);
    char got = 0;
    // Waits for 5 commits in the first round and three more in each later one, up to 26, so that
    // the kills fall at different points of the child's work.
    for (int i = 0; i < 5 + round * 3 && read(pipefd[0], &got, 1) == 1; ++i) {
    }
    kill(child, SIGKILL);  // somewhere inside an update
    waitpid(child, nullptr, 0);
    close(pipefd[0]);
    qv::SaveStore s(path);
    const int runs = s.loadInt("runs").value_or(-1);
    // At least one update was reported before the kill, so a count of zero would mean a committed
    // one was lost.
    EXPECT_GT(runs, 0);
    EXPECT_EQ(s.loadInt("money").value_or(-1), runs * 10) << "round " << round;
  }
}

TEST_F(SaveStoreTest, TwoProcessesUpdatingAtOnceLoseNothing) {
  QV_SKIP_IN_BROWSER("child processes");
  { qv::SaveStore(path).saveInt("runs", 0); }
  constexpr int kEach = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    // Keeps output still buffered in the parent from being copied into the child.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      {
        qv::SaveStore s(path);  // the default short wait: some updates wait and go at close
        // The total comes out right only if no other writer gets in between an update's read and
        // its write. Were both processes to read 5 and both write 6, one run would vanish.
        for (int i = 0; i < kEach; ++i) s.update(countOne);
      }
      // _exit runs no destructors, so the store is closed by the inner scope above; otherwise
      // updates still waiting would be dropped with the process.
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t c : children) waitpid(c, nullptr, 0);
  qv::SaveStore s(path);
  // Two children with 40 updates each give 80 runs and, at ten apiece, 800 money.
  EXPECT_EQ(s.loadInt("runs"), 2 * kEach);
  EXPECT_EQ(s.loadInt("money"), 2 * kEach * 10);
}

// A file written by something else may hold any text under our type tags:
// such a value reads as never saved (the game falls back to its default), it
// never turns into a NaN, a wrapped number or a crash, and a save replaces it.
TEST_F(SaveStoreTest, ADamagedValueReadsAsNotSavedAndASaveReplacesIt) {
  {
    qv::SaveStore s(path);  // makes the table
  }
  struct Row {
    const char *key, *type, *value;
  };
  // The first nine rows are damaged: wrong text, a tail after a number, a value too large for its
  // type, an empty text, not a finite number. The last three are sound and show that the loaders
  // do not simply refuse what another program wrote.
  const Row rows[] = {
      {"int_text", "int", "abc"},       {"int_tail", "int", "12x"},       {"int_wide", "int", "99999999999"},
      {"int_empty", "int", ""},         {"float_nan", "float", "nan"},    {"float_inf", "float", "inf"},
      {"float_huge", "float", "1e999"}, {"float_tail", "float", "1.5kg"}, {"bools_other", "bools", "10x1"},
      {"good_int", "int", "-42"},       {"good_float", "float", "2.5"},   {"good_bools", "bools", "101"},
  };
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  for (const Row& r : rows) {
    // Joining the text straight into the SQL works because none of these constants holds a quote.
    const std::string sql =
        std::string("INSERT INTO save_values VALUES ('") + r.key + "', '" + r.type + "', '" + r.value + "')";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << r.key;
  }
  // "10" and a zero byte: read only up to the zero byte, it would pass for sound.
  ASSERT_EQ(
      sqlite3_exec(db, "INSERT INTO save_values VALUES ('bools_zero', 'bools', CAST(X'313000' AS TEXT))",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);

  qv::SaveStore s(path);
  EXPECT_FALSE(s.loadBoolArray("bools_zero"));
  // A partial read is not enough: "12x" must not come back as 12, nor 99999999999 as whatever is
  // left after cutting it to an int.
  for (const char* k : {"int_text", "int_tail", "int_wide", "int_empty"}) EXPECT_FALSE(s.loadInt(k)) << k;
  for (const char* k : {"float_nan", "float_inf", "float_huge", "float_tail"})
    EXPECT_FALSE(s.loadFloat(k)) << k;
  EXPECT_FALSE(s.loadBoolArray("bools_other"));
  EXPECT_EQ(s.loadInt("good_int"), -42);
  EXPECT_EQ(s.loadFloat("good_float"), 2.5f);
  EXPECT_EQ(s.loadBoolArray("good_bools"), (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(s.hasKey("int_text")) << "a damaged row is kept, not deleted";
  // The save must overwrite the damaged row under the same key, and the read after it shows that
  // the new value is the one found.
  EXPECT_TRUE(s.saveInt("int_text", 5));
  EXPECT_EQ(s.loadInt("int_text"), 5);
}
