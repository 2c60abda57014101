#include "engine/store/save_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace {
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
  qv::SaveStore s(path);
  EXPECT_EQ(s.loadInt("playnum"), 8);
  EXPECT_EQ(s.loadFloat("BestScore"), 123.5f);
  EXPECT_EQ(s.loadBoolArray("isBuyBacks"), (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(s.loadInt("BestScore").has_value());  // a float is not an int
}

TEST_F(SaveStoreTest, CorruptFileIsMovedAsideAndTheStoreStartsFromDefaults) {
  std::ofstream(path, std::ios::binary) << std::string(4096, '\x5a');  // not a database
  qv::Log::clear();
  qv::SaveStore s(path);
  EXPECT_TRUE(s.persistent());
  EXPECT_FALSE(s.movedAside().empty());
  EXPECT_TRUE(fs::exists(s.movedAside()));
  EXPECT_FALSE(s.hasKey("playnum"));
  ASSERT_FALSE(qv::Log::recent().empty());
  EXPECT_NE(qv::Log::recent().back().find("moved aside"), std::string::npos);
  EXPECT_TRUE(s.saveInt("playnum", 1));
}

TEST_F(SaveStoreTest, KilledInTheMiddleOfSavingKeepsTheLastCommittedValue) {
  { qv::SaveStore(path).saveInt("counter", 0); }
  for (int round = 0; round < 5; ++round) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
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
    close(pipefd[1]);
    int committed = -1, got = 0;
    for (int i = 0; i < 50 && read(pipefd[0], &got, sizeof got) == sizeof got; ++i) committed = got;
    kill(child, SIGKILL);  // somewhere inside a save
    waitpid(child, nullptr, 0);
    close(pipefd[0]);
    qv::SaveStore s(path);
    ASSERT_TRUE(s.movedAside().empty());
    const int v = s.loadInt("counter").value_or(-1);
    EXPECT_GE(v, committed);  // nothing reported as committed was lost
    EXPECT_LE(v, committed + 50);
    EXPECT_EQ(s.loadBoolArray("flags").value_or(std::vector<bool>{}).size(), 54u);
  }
}

TEST_F(SaveStoreTest, AFileHeldByAnotherWriterIsLeftAloneNotMovedAside) {
  { qv::SaveStore(path).saveInt("playnum", 4); }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    qv::SaveStore s(path);
    EXPECT_FALSE(s.persistent());  // works in memory for now
    EXPECT_TRUE(s.movedAside().empty());
  }
  sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  qv::SaveStore again(path);
  EXPECT_EQ(again.loadInt("playnum"), 4);  // the records are still there
}
