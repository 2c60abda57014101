// The board's record operations through the game's client against a real
// server: create gives an id and a write key, update needs that key, find
// orders and limits, and a stale id fails so that the board can save anew.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/main_thread.h"
#include "engine/platform/settings.h"
#include "engine/store/device_storage.h"
#include "game/online/backend.h"
#include "game/online/online_keys.h"
#include "tests/server/server_process.h"
#include "tests/server/server_suite.h"

namespace {

using online::Backend;
using online::ScoreQuery;
using online::ScoreRecord;

// Saves and finds score records through the backend and turns its callbacks into plain return
// values. No engine runs here, so save and find pump the main thread's queue themselves until the
// reply has been delivered. The tests then follow one record through create, update, refusal and a
// vanished id, and read a longer list back in order. Each test has its own server and database
// file, so the counts and the order depend on that test's records alone.
class BackendRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::MainThread::clear();
    qv::DeviceStorage::setDataDir(dir_.path());
    server_ = std::make_unique<qtest::ServerProcess>(dir_.path() + "/server.db", qtest::relaxedLimits());
    // The URL ends in a slash here, so requests have to reach the server with the setting written
    // that way too.
    qv::Settings::setForTesting(
        {{online::keys::kBackendUrlSetting, "http://127.0.0.1:" + std::to_string(server_->port()) + "/"}});
  }
  void TearDown() override {
    qv::DeviceStorage::close();
    qv::DeviceStorage::setDataDir("");
  }
  /// Runs the main thread's deliveries until the reply came.
  static void waitFor(const bool& arrived) {
    // The flag is taken by reference because a callback sets it during runPending. That happens on
    // this same thread, so a plain bool is enough.
    for (int i = 0; i < 1500 && !arrived; ++i) {
      qv::MainThread::runPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(arrived);
  }
  struct SaveResult {
    std::optional<std::string> error;
    ScoreRecord saved;
    std::string key;
    bool gone = false;
  };
  SaveResult save(const ScoreRecord& r, const std::string& key) {
    // The callback writes into these locals, so the function must not return before the reply is
    // in.
    SaveResult out;
    bool arrived = false;
    Backend::instance().saveScore(
        r, key, "",
        [&](const std::optional<std::string>& e, const ScoreRecord& s, const std::string& k, bool gone) {
          out = {e, s, k, gone};
          arrived = true;
        });
    waitFor(arrived);
    return out;
  }
  // A caller that expects a failure passes error to receive the message. The others judge by the
  // list alone.
  std::vector<ScoreRecord> find(const ScoreQuery& q, std::optional<std::string>* error = nullptr) {
    std::vector<ScoreRecord> out;
    bool arrived = false;
    Backend::instance().findScores(
        q, [&](const std::optional<std::string>& e, const std::vector<ScoreRecord>& f) {
          out = f;
          if (error) *error = e;
          arrived = true;
        });
    waitFor(arrived);
    return out;
  }

  qtest::TempDir dir_;
  std::unique_ptr<qtest::ServerProcess> server_;
};

TEST_F(BackendRecords, CreateFindUpdateWithTheKeyAndRecoverFromAStaleId) {
  // An empty id asks for a new record, and no key is needed because the server hands one out with
  // it.
  const SaveResult first = save({"", "名無し", 120}, "");
  ASSERT_FALSE(first.error) << *first.error;
  ASSERT_FALSE(first.saved.objectId.empty());
  ASSERT_FALSE(first.key.empty());

  ScoreQuery byId;
  byId.whereField = "objectId";
  byId.whereText = first.saved.objectId;
  auto found = find(byId);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "名無し");
  EXPECT_EQ(found[0].score, 120);

  // Starting from the saved record keeps its id, which makes the next save an update.
  ScoreRecord better = first.saved;
  better.name = "ひかり";
  better.score = 300;
  EXPECT_FALSE(save(better, first.key).error);
  EXPECT_EQ(find(byId).at(0).score, 300);

  // Someone who knows only the id cannot change the record.
  const SaveResult forged = save({first.saved.objectId, "x", 999999}, std::string(64, 'f'));
  ASSERT_TRUE(forged.error);
  EXPECT_EQ(*forged.error, "この記録を書き換えることはできません。");
  EXPECT_EQ(find(byId).at(0).score, 300);

  // A remembered id the server no longer has fails; clearing the id saves a new record.
  const SaveResult stale = save({"vanished", "ひかり", 310}, first.key);
  ASSERT_TRUE(stale.error);
  EXPECT_TRUE(stale.gone);
  // The gone flag separates the two failures. Only a missing record is a reason to drop the
  // remembered id and save anew.
  EXPECT_FALSE(forged.gone) << "a refused key is not a missing record";
  const SaveResult again = save({"", "ひかり", 310}, "");
  ASSERT_FALSE(again.error);
  EXPECT_NE(again.saved.objectId, first.saved.objectId);
}

TEST_F(BackendRecords, TheBoardListIsOrderedAndLimited) {
  for (int i = 0; i < 35; ++i) {
    // i % 7 gives each score from 0 to 6 to five records. A limit of 30 out of 35 therefore has to
    // cut within a list full of ties.
    const SaveResult r = save({"", "p" + std::to_string(i), double(i % 7)}, "");
    ASSERT_FALSE(r.error) << *r.error;
  }
  ScoreQuery top;
  top.order = "-score";
  top.limit = 30;
  const auto list = find(top);
  ASSERT_EQ(list.size(), 30u);
  for (size_t i = 1; i < list.size(); ++i) EXPECT_GE(list[i - 1].score, list[i].score);
  // The top score of 6 belongs to p6, p13, p20, p27 and p34, and p6 was saved first.
  EXPECT_EQ(list[0].name, "p6") << "ties keep the order they were saved in";

  server_->stop();
  std::optional<std::string> error;
  EXPECT_TRUE(find(top, &error).empty());
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "サーバーに接続できません。通信環境を確かめてください。");
}

}  // namespace
