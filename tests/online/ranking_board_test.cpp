// The records panel and the ranking board in the real title scene, through
// the game's own client against a real quiver-server on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "common/record_rules.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings.h"
#include "engine/present/camera.h"
#include "engine/store/device_storage.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"
#include "game/online/online_keys.h"
#include "game/online/ranking_names.h"
#include "game/online/ranking_scene_manager.h"
#include "game/replay/replay_names.h"
#include "game/replay/run_tape.h"
#include "game/run/run_names.h"
#include "game/run/world_manager.h"
#include "game/scenes/scene_registry.h"
#include "game/title/game_over_manager.h"
#include "game/title/shop_manager.h"
#include "game/title/title_names.h"
#include "headless/headless_runner.h"
#include "tests/server/http_call.h"
#include "tests/server/server_process.h"
#include "tests/server/server_suite.h"

namespace {

using nlohmann::json;

// The two save keys that tie this device to its record. remember() writes both to pose as a
// returning player, and stored() reads back what the board kept after a send.
constexpr const char* kIdKey = "board_HiScore_objectId";
constexpr const char* kWriteKey = "board_HiScore_writeKey";

/// Passes requests to libcurl; the reply of the first record save is replaced
/// by a timeout, as when the server stored it but the answer never came.
class LosingFirstSaveReply : public qv::HttpClient {
 public:
  explicit LosingFirstSaveReply(std::unique_ptr<qv::HttpClient> real) : real_(std::move(real)) {}
  // Every request goes to the real client. Only the reply of the first save is swapped, so the
  // server has really handled that save while the caller sees a timeout.
  void send(qv::HttpRequest r, Callback done) override {
    // An update is a PUT and a new record a POST under /classes/, but list queries are POSTs there
    // too. So POST /classes/HiScore counts as a save and POST /classes/HiScore/query does not.
    const bool isSave =
        r.method == "PUT" || (r.method == "POST" && r.url.find("/query") == std::string::npos &&
                              r.url.find("/classes/") != std::string::npos);
    if (isSave && !lost_) {
      // Set before the request is passed on, so a retry goes through with its real reply, even one
      // started from inside the callback.
      lost_ = true;
      real_->send(std::move(r), [done](const qv::HttpResponse&) {
        qv::HttpResponse t;
        t.timedOut = true;
        t.transportError = "timeout";
        done(t);
      });
      return;
    }
    real_->send(std::move(r), std::move(done));
  }

 private:
  std::unique_ptr<qv::HttpClient> real_;
  bool lost_ = false;
};

// Each test gets its own data folder, server process and engine. The settings, storage, HTTP
// client, run state and log are process-wide, so SetUp and TearDown reset them, or one test would
// leak into the next.
class RankingBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::Screen::setSize(1920, 1080);
    qv::MainThread::clear();
    qv::Log::clear();
    qv::Log::setEcho(false);
    WorldManager::resetForProcessStart();
    ShopManager::BackGroundNum = 0;
    qv::DeviceStorage::setDataDir(data_.path());
    server_ = std::make_unique<qtest::ServerProcess>(data_.path() + "/server.db", qtest::relaxedLimits());
    // The port is known only once the server process exists, so the settings are written after it
    // starts.
    pointAt(server_->port());
    engine_ = std::make_unique<qv::Engine>(7);
    scenes::registerAll(*engine_);
  }
  void TearDown() override {
    // The scenes go first, while the HTTP client and the storage they use are still in place.
    engine_.reset();
    replay::RunTape::reset();  // a run being watched would gate the next test's taps
    // Drops a client that a test installed, such as the one that loses a reply, so the next test
    // does not inherit it.
    qv::Http::install(nullptr);
    qv::DeviceStorage::close();
    qv::DeviceStorage::setDataDir("");
  }
  static void pointAt(int port) {
    qv::Settings::setForTesting(
        {{online::keys::kBackendUrlSetting, "http://127.0.0.1:" + std::to_string(port)}});
  }
  void frame() { engine_->frame(1.0f / 60); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Up to 1500 frames with a 10 ms sleep after each: at least 15 seconds of real time for the
  // server to answer, and 25 seconds on the engine's clock. The condition is checked before the
  // first frame and once more after the last, so success on the final frame still counts.
  bool frameUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1500 && !done(); ++i) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  /// The title with `best` as the loaded best score, settled so taps land.
  void openTitle(float best) {
    // The best is written into the component after the scene's first frame and is not saved to
    // storage. The 150 frames that follow are 2.5 seconds at 60 a second.
    engine_->loadNow(scene::StartScene);
    frame();
    engine_->find(object::GameOverManager)->getComponent<GameOverManager>()->BestScoreNum = best;
    frames(150);
  }
  // Null while the board's scene is not loaded. Closing the board unloads that scene, so look it
  // up each time and do not keep the pointer.
  RankingSceneManager* board() {
    auto* o = engine_->find("RankingSceneManager");
    return o ? o->getComponent<RankingSceneManager>() : nullptr;
  }
  /// Opens the board from the title's button and waits until it has loaded.
  void openBoard() {
    tap(object::RankB);
    // A failed ASSERT in a helper leaves only the helper: the calling test is marked failed but
    // runs on.
    ASSERT_TRUE(frameUntil([&] { return board() && board()->opened() && !board()->busy(); }));
    frames(30);  // the panel slides in
  }
  // Needs an open board, since board() is used without a null check.
  void send() {
    tap(object::SendScoreB);
    // Gives the tap a frame to take effect. Without it busy() could still be false and the wait
    // would end before the send began.
    frame();
    ASSERT_TRUE(frameUntil([&] { return !board()->busy(); }));
  }
  // A missing object yields a marker with its name, so the comparison fails readably and does not
  // crash. An object that exists must have a UIText.
  std::string text(const std::string& name) {
    auto* o = engine_->find(name);
    return o ? o->getComponent<qv::UIText>()->text : "<missing " + name + ">";
  }
  bool sendEnabled() { return engine_->find(object::SendScoreB)->getComponent<qv::UIButton>()->interactable; }
  /// The list's rows as "no name score", in screen order.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (auto* t : engine_->find("Content")->transform().children()) {
      qv::GameObject& row = t->gameObject();
      // Rows from before a reload can still hang in the tree while they wait to be destroyed, and
      // counting them would double the list. The prefix test also skips notices such as
      // NotFoundNode.
      if (row.isDestroying() || row.name().rfind("RankingNode", 0) != 0) continue;
      auto part = [&](const char* n) {
        for (auto* c : row.transform().children())
          if (c->gameObject().name() == n) return c->gameObject().getComponent<qv::UIText>()->text;
        return std::string("?");
      };
      out.push_back(part("NoText") + " " + part("NameText") + " " + part("ScoreText"));
    }
    return out;
  }
  bool hasNotice(const std::string& name) {
    for (auto* t : engine_->find("Content")->transform().children())
      if (!t->gameObject().isDestroying() && t->gameObject().name() == name) return true;
    return false;
  }
  // The press and release go through the router at the object's centre, so whatever lies on top
  // there takes the tap, as with a finger. No frame is run here; the caller does that.
  void tap(const std::string& name) {
    qv::GameObject* o = engine_->find(name);
    ASSERT_NE(o, nullptr) << name;
    const glm::vec2 at = qv::RectLayout::rectOf(*o).centre();
    router_.pointerDown(*engine_, 0, at);
    router_.pointerUp(*engine_, 0, at);
  }
  // Asks the server directly, past the game's client, so it shows what is really stored, whatever
  // the board claims. The limit of 100 is well above the 36 records of the largest test.
  json allRecords() {
    return qtest::post(server_->port(), "/classes/HiScore/query", {{"order", "-score"}, {"limit", 100}})
        .json()["results"];
  }
  /// A record made directly on the server: its id and write key.
  std::pair<std::string, std::string> seed(const std::string& name, double score) {
    auto r = qtest::post(server_->port(), "/classes/HiScore", {{"name", name}, {"score", score}});
    EXPECT_EQ(r.status, 201) << r.body;
    return {r.json()["objectId"], r.json()["writeKey"]};
  }
  // Call it before the board is opened, which is when the entry is looked up.
  void remember(const std::string& id, const std::string& key) {
    qv::DeviceStorage::saves().saveString(kIdKey, id);
    qv::DeviceStorage::saves().saveString(kWriteKey, key);
  }
  std::string stored(const char* key) {
    return qv::DeviceStorage::saves().loadString(key).value_or("<none>");
  }

  // Declared first and so destroyed last: the server and the engine are gone before their folder
  // is.
  qtest::TempDir data_;
  std::unique_ptr<qtest::ServerProcess> server_;
  std::unique_ptr<qv::Engine> engine_;
  qv::PointerRouter router_;
};

TEST_F(RankingBoard, RecordsPanelShowsZerosWithNothingSavedAndAWholeBestWithoutAPoint) {
  openTitle(0);
  openBoard();
  EXPECT_EQ(text("PlayNum"), "0");
  EXPECT_EQ(text("KamikaihiNum"), "0");
  EXPECT_EQ(text("LongTime"), "0");
  EXPECT_EQ(text("BestScoreNum"), "0");
  tap(object::RankCloseB);
  // The old board must be gone before the title is loaded again, or the next openBoard() could
  // find it and not wait for the new one.
  ASSERT_TRUE(frameUntil([&] { return !engine_->sceneNamed(scene::Ranking); }));

  openTitle(123);
  openBoard();
  EXPECT_EQ(text("BestScoreNum"), "123");
  EXPECT_EQ(text("ScoreLabel"), "123");
}

TEST_F(RankingBoard, FirstOpeningSendsUnderTheNamelessNameAndRemembersIdAndKey) {
  openTitle(120);
  EXPECT_FALSE(qv::DeviceStorage::saves().hasKey(kIdKey));
  openBoard();
  EXPECT_TRUE(qv::Log::contains(std::string(kIdKey) + "="));
  EXPECT_EQ(text("HighScoreLabel"), "-----");
  EXPECT_EQ(text("CaptionLabel"), "");
  EXPECT_TRUE(sendEnabled());
  EXPECT_TRUE(hasNotice("NotFoundNode"));

  // A space, a zero-width space and a full-width space: cleaning leaves nothing, so the nameless
  // name is stored.
  engine_->find(object::NameField)->getComponent<qv::UIInputField>()->text = " \u200b　";  // looks empty
  send();
  const json all = allRecords();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["name"], "名無し");
  EXPECT_EQ(all[0]["score"], 120.0);
  EXPECT_EQ(stored(kIdKey), all[0]["objectId"]);
  EXPECT_EQ(stored(kWriteKey).size(), 64u);
  EXPECT_EQ(text("HighScoreLabel"), "120");
  EXPECT_FALSE(sendEnabled()) << "a send does not re-arm the button";
  EXPECT_EQ(rows(), std::vector<std::string>{"1 名無し 120"});
  EXPECT_NE(engine_->find("RankingNode1")->getComponent<qv::UIImage>()->color, glm::vec4(1, 1, 1, 0.55f))
      << "this device's row is marked";

  // The next opening finds the record, with its name in the field.
  tap(object::RankCloseB);
  ASSERT_TRUE(frameUntil([&] { return !engine_->sceneNamed(scene::Ranking); }));
  openTitle(120);
  openBoard();
  EXPECT_EQ(text("HighScoreLabel"), "120");
  EXPECT_EQ(engine_->find(object::NameField)->getComponent<qv::UIInputField>()->text, "名無し");
  EXPECT_FALSE(sendEnabled()) << "an equal score cannot be sent";
  // The best must be strictly higher to count as an update: 120 against 120 logs False.
  EXPECT_TRUE(qv::Log::contains("登録済みスコア:120 今回スコア:120 ハイスコア更新:False"));
}

TEST_F(RankingBoard, ThirtyRowsFromOneABetterScoreUpdatesTheSameRecordAndTheOwnRankShows) {
  // Scores run 1000, 990 and so on down to 660, so the thirtieth row is p29 with 710, and the own
  // record of 50 comes 36th, below the visible list.
  for (int i = 0; i < 35; ++i) seed("p" + std::to_string(i), 1000 - i * 10);
  auto [id, key] = seed("わたし", 50);
  remember(id, key);
  // 905 falls between p9 with 910 and p10 with 900, so after the send the own row is 11th, at
  // index 10.
  openTitle(905);
  openBoard();
  EXPECT_EQ(text("HighScoreLabel"), "50");
  EXPECT_TRUE(sendEnabled());
  auto list = rows();
  ASSERT_EQ(list.size(), 30u);
  EXPECT_EQ(list.front(), "1 p0 1000");
  EXPECT_EQ(list.back(), "30 p29 710");
  EXPECT_EQ(text("OwnRankLabel"), "あなたの順位: 36位");

  engine_->find(object::NameField)->getComponent<qv::UIInputField>()->text =
      "  ながいなまえはじゅうにもじまでです ";
  send();
  const json all = allRecords();
  EXPECT_EQ(all.size(), 36u) << "an update, not a new record";
  list = rows();
  ASSERT_EQ(list.size(), 30u);
  EXPECT_EQ(list[10], "11 ながいなまえはじゅうにも 905") << "trimmed, cut to 12 characters";
  EXPECT_EQ(text("HighScoreLabel"), "905");
  EXPECT_EQ(text("OwnRankLabel"), "") << "the row itself shows the place";
}

TEST_F(RankingBoard, AWrongKeyIsRefusedAndLeavesTheRecordAsItWas) {
  auto [id, key] = seed("もちぬし", 10);
  // As long as a real key but not the one seed() returned, so the refusal is about the key's value
  // and not its length.
  remember(id, std::string(64, 'a'));
  openTitle(500);
  openBoard();
  ASSERT_TRUE(sendEnabled());
  send();
  EXPECT_EQ(text("HighScoreLabel"), "送信失敗");
  EXPECT_EQ(text("CaptionLabel"), "送信できませんでした: この記録を書き換えることはできません。");
  EXPECT_TRUE(sendEnabled()) << "the player may try again";
  const json all = allRecords();
  ASSERT_EQ(all.size(), 1u) << "a refusal is not a reason to make a second record";
  EXPECT_EQ(all[0]["score"], 10.0);
  EXPECT_EQ(all[0]["name"], "もちぬし");
  EXPECT_EQ(stored(kIdKey), id);
}

TEST_F(RankingBoard, ARecordTheServerLostIsRecreatedExactlyOnce) {
  // An id the server has never stored. The board then shows the same dashes as for a first
  // opening, and the send makes a new record whose id replaces this one.
  remember("gone-record", std::string(64, 'b'));
  openTitle(70);
  openBoard();
  EXPECT_EQ(text("HighScoreLabel"), "-----");
  ASSERT_TRUE(sendEnabled());
  send();
  const json all = allRecords();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(stored(kIdKey), all[0]["objectId"]);
  EXPECT_NE(stored(kIdKey), "gone-record");
  EXPECT_EQ(text("HighScoreLabel"), "70");
}

TEST_F(RankingBoard, ALostReplyMakesNoDuplicateAndIsShownAsFailedUntilARetrySucceeds) {
  auto [id, key] = seed("わたし", 10);
  remember(id, key);
  // Installed before the board opens, so its save passes through here. The lookups on opening are
  // not saves and do not use up the one lost reply.
  qv::Http::install(std::make_unique<LosingFirstSaveReply>(qv::makeCurlHttpClient()));
  openTitle(300);
  openBoard();
  send();
  EXPECT_EQ(text("HighScoreLabel"), "送信失敗") << "never shown as sent";
  EXPECT_EQ(allRecords().size(), 1u) << "the stored save is not followed by a new record";
  EXPECT_TRUE(sendEnabled());
  // The server already holds 300 from the first try. The retry writes the same score to the same
  // record, so the count stays at one.
  send();
  EXPECT_EQ(text("HighScoreLabel"), "300");
  const json all = allRecords();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["score"], 300.0);
}

TEST_F(RankingBoard, WithTheServerDownTheBoardSaysSoAndTheTitleStillWorks) {
  // With a remembered id the board has an entry to look up, and it is that failed lookup which
  // keeps the send button off.
  remember("somewhere", std::string(64, 'c'));
  server_->stop();
  openTitle(40);
  openBoard();
  EXPECT_TRUE(hasNotice("UnavailableNode"));
  EXPECT_EQ(text("HighScoreLabel"), "エラー");
  EXPECT_FALSE(sendEnabled()) << "the entry could not be read, so a send might duplicate it";
  // The client's reason, not only that it failed.
  const std::string why = text("CaptionLabel");
  const std::string prefix = "記録を読み込めませんでした: ";
  EXPECT_EQ(why.rfind(prefix, 0), 0u) << why;
  // Something must follow the prefix, whatever its wording, since the reason comes from the
  // client.
  EXPECT_GT(why.size(), prefix.size()) << why;
  // Every title button under the open board is out of reach, even at the screen's edge.
  for (const char* b : {object::AsobikataB, object::RewardB, "StartB"}) {
    qv::GameObject* o = engine_->find(b);
    ASSERT_NE(o, nullptr) << b;
    EXPECT_NE(router_.buttonAt(*engine_, qv::RectLayout::rectOf(*o).centre()),
              o->getComponent<qv::UIButton>())
        << b;
  }
  tap(object::RankCloseB);
  ASSERT_TRUE(frameUntil([&] { return !engine_->sceneNamed(scene::Ranking); }));
  frames(40);
  // The same button that was covered above now takes the tap and starts the run.
  tap("StartB");
  frames(2);
  EXPECT_EQ(engine_->activeScene()->name(), "SampleScene");
}

TEST(RecordName, CleanedAsTheBoardKeepsIt) {
  // The less obvious cases: control and direction marks are dropped, not turned into spaces;
  // invalid bytes go while the rest stays; quotes are kept as typed. "abcdefghijk   z" cut to 12
  // characters ends in a space, so the result must be trimmed after the cut too, which leaves 11.
  const std::pair<std::string, std::string> cases[] = {
      {"", "名無し"},
      {"   ", "名無し"},
      {"\u3000\u200b\ufeff", "名無し"},
      {"  ひかり  ", "ひかり"},
      {"a\tb\nc", "abc"},
      {"ab\u202ecd", "abcd"},
      {"abcdefghijklmnop", "abcdefghijkl"},
      {"abcdefghijk   z", "abcdefghijk"},
      {"\xff\xfeok", "ok"},
      {"x' OR '1'='1", "x' OR '1'='1"},
  };
  for (const auto& [typed, kept] : cases) {
    EXPECT_EQ(records::cleanName(typed), kept) << typed;
    EXPECT_TRUE(records::nameIsClean(kept));
  }
}

}  // namespace

// With the server checking scores by replay: the board sends the kept best
// run with the best score, and a row's "見る" downloads that run and plays it.
TEST_F(RankingBoard, ACheckedBoardSendsTheKeptBestRunAndPlaysARowsRunBack) {
  // Played here faster than real time: the run may last longer than its ticket has been out.
  auto limits = qtest::checkedLimits();
  limits.push_back("--fast-runs");
  // The new server starts before the old one is destroyed by the assignment, so the two overlap
  // for a moment and need separate database files.
  server_ = std::make_unique<qtest::ServerProcess>(data_.path() + "/checked.db", limits);
  pointAt(server_->port());
  // A real run, kept by the game as the best in this data folder.
  headless::HeadlessOptions opt;
  opt.scene = scene::SampleScene;
  opt.seconds = 400;
  opt.seed = 3;
  // The same folder the board reads, so the run kept here is the one it will send.
  opt.dataDir = data_.path();
  // Played online: on a ticket from the server, with a window's measured frame
  // steps (one character each), paused for five minutes: a kept run larger
  // than any other request may be, sent by the game's own client.
  auto ticket = qtest::post(server_->port(), "/tickets", nlohmann::json::object());
  ASSERT_EQ(ticket.status, 201) << ticket.body;
  opt.ticket = ticket.json()["ticket"];
  // Steps cycle through 33, 34 and 35 parts of 2048, about 16.1 to 17.1 ms, and average 34/2048,
  // or about 60 frames a second.
  opt.stepOf = [](long i) { return static_cast<float>(33 + i % 3) / 2048.0f; };
  opt.inputPath = data_.path() + "/pause.txt";
  // Paused from 2 to 300 seconds: 298 s at 34/2048 s a step is about 17,950 steps, which at one
  // character each already passes the 16,384 bytes checked below. The 100 seconds left let the run
  // end.
  std::ofstream(opt.inputPath) << "2 key Escape\n300 tap ResumeB\n";
  headless::HeadlessResult out;
  std::string error;
  ASSERT_TRUE(headless::runHeadless(opt, out, error)) << error;
  ASSERT_FALSE(out.runScores.empty());
  ASSERT_TRUE(std::filesystem::exists(replay::RunTape::bestPath()));
  ASSERT_GT(std::filesystem::file_size(replay::RunTape::bestPath()), 16u * 1024)
      << "over the other requests' cap";
  const int best = out.runScores.front();
  engine_ = std::make_unique<qv::Engine>(7);
  scenes::registerAll(*engine_);
  // SetUp's engine has no RunTape installed. This one needs it, as the test goes on to watch a
  // run.
  replay::RunTape::install(*engine_);

  openTitle(static_cast<float>(best));
  openBoard();
  send();
  ASSERT_EQ(allRecords().size(), 1u) << text("CaptionLabel");
  EXPECT_EQ(allRecords()[0]["score"], best);
  ASSERT_EQ(rows().size(), 1u);

  // Watch buttons carry their row's number, counted from 1.
  tap(std::string(object::WatchB) + "1");
  ASSERT_TRUE(frameUntil([&] { return replay::RunTape::watching(); })) << text("CaptionLabel");
  ASSERT_TRUE(frameUntil([&] { return engine_->sceneNamed(scene::ReplayOverlay) != nullptr; }));
  EXPECT_NE(engine_->sceneNamed(scene::SampleScene), nullptr);
}

// A best run far longer than its score allows (left paused for half an hour) is
// not kept, and the board says why instead of sending an older run with it.
TEST_F(RankingBoard, ABestRunTooLongToSendIsNotKeptAndTheBoardSaysWhy) {
  headless::HeadlessOptions opt;
  opt.scene = scene::SampleScene;
  opt.seconds = 1900;
  opt.dataDir = data_.path();
  opt.inputPath = data_.path() + "/pause.txt";
  // Paused from 2 to 1850 seconds, with 50 more after the resume for the run to end and be scored.
  std::ofstream(opt.inputPath) << "2 key Escape\n1850 tap ResumeB\n";
  headless::HeadlessResult out;
  std::string error;
  ASSERT_TRUE(headless::runHeadless(opt, out, error)) << error;
  ASSERT_FALSE(out.runScores.empty());
  EXPECT_FALSE(std::filesystem::exists(replay::RunTape::bestPath()));
  // In place of the run a note is left, so the board can tell this case from a best that simply
  // has no run.
  ASSERT_TRUE(std::filesystem::exists(replay::RunTape::bestNotePath()));
  engine_ = std::make_unique<qv::Engine>(7);
  scenes::registerAll(*engine_);
  replay::RunTape::install(*engine_);
  openTitle(static_cast<float>(out.runScores.front()));
  openBoard();
  send();
  EXPECT_EQ(text("HighScoreLabel"), "送信失敗");
  EXPECT_NE(text("CaptionLabel").find("長くなりすぎた"), std::string::npos) << text("CaptionLabel");
  EXPECT_TRUE(allRecords().empty());
}

TEST_F(RankingBoard, ACheckedBoardShowsWhyABestWithoutItsRunIsRefused) {
  // This server wants a replay with each score, and no run was played in this folder, so the send
  // is refused and nothing is stored.
  server_ = std::make_unique<qtest::ServerProcess>(data_.path() + "/checked.db", qtest::checkedLimits());
  pointAt(server_->port());
  openTitle(120);  // a best with no kept run behind it
  openBoard();
  send();
  EXPECT_EQ(text("HighScoreLabel"), "送信失敗");
  EXPECT_NE(text("CaptionLabel").find("リプレイが必要"), std::string::npos) << text("CaptionLabel");
  EXPECT_TRUE(allRecords().empty());
}
