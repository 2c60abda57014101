// The account screens through the game's own client (libcurl on its worker
// thread, replies delivered between frames) against a real quiver-server.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings.h"
#include "engine/present/camera.h"
#include "engine/store/device_storage.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"
#include "game/online/backend.h"
#include "game/online/online_keys.h"
#include "game/scenes/scene_registry.h"
#include "tests/server/http_call.h"
#include "tests/server/server_process.h"
#include "tests/server/server_suite.h"

namespace {

// Gives each test its own data folder, server process and engine, so accounts and sessions never
// carry over between tests. Tests act by tapping and typing on the screens, then run frames until
// a log line or scene shows that the reply has arrived. Accounts that a test merely needs are
// created by a direct request to the server.
class AccountScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::Screen::setSize(1920, 1080);
    qv::MainThread::clear();
    // Tests wait for log lines, so a line left by an earlier test would end a wait too soon.
    qv::Log::clear();
    qv::DeviceStorage::setDataDir(data_.path());
    server_ = std::make_unique<qtest::ServerProcess>(data_.path() + "/server.db", qtest::relaxedLimits());
    // The port is known only from the running server, so the address is set after the start and
    // before the engine exists.
    pointAt(server_->port());
    engine_ = std::make_unique<qv::Engine>(7);
    scenes::registerAll(*engine_);
  }
  void TearDown() override {
    // The engine goes first, while the store it uses is still open. The folder itself is removed
    // later, with the fixture's members.
    engine_.reset();
    qv::DeviceStorage::close();
    qv::DeviceStorage::setDataDir("");
  }
  static void pointAt(int port) {
    qv::Settings::setForTesting(
        {{online::keys::kBackendUrlSetting, "http://127.0.0.1:" + std::to_string(port)}});
  }

  // Runs one frame after the load, so a test looks at the scene after its first update.
  void open(const std::string& scene) {
    engine_->loadNow(scene);
    frame();
  }
  void frame() { engine_->frame(1.0f / 60); }
  /// The title slides its menu in first; taps land once it has settled.
  void openTitle() {
    open("StartScene");
    // 150 frames of 1/60 s make 2.5 s of game time, run through without waiting.
    for (int i = 0; i < 150; ++i) frame();
  }
  /// Frames (never blocked by the network) until `done` holds or 15 s pass.
  bool frameUntil(const std::function<bool()>& done) {
    // 1500 rounds of 10 ms make the 15 s. The sleep gives the worker thread and the server real
    // time to answer, while the game's clock moves on by 1/60 s a round.
    for (int i = 0; i < 1500 && !done(); ++i) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Asked once more, so that a condition met by the very last frame still counts.
    return done();
  }
  // Looks at the whole log, so a line that was already there returns at once; clear the log before
  // waiting for a repeat.
  bool frameUntilLogged(const std::string& line) {
    return frameUntil([&] { return qv::Log::contains(line); });
  }
  std::string scene() const { return engine_->activeScene() ? engine_->activeScene()->name() : ""; }
  std::string text(const char* name) { return engine_->find(name)->getComponent<qv::UIText>()->text; }

  /// Taps where the element is drawn, through the same hit-test as a finger.
  void tap(const char* name) {
    qv::GameObject* o = engine_->find(name);
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_NE(o, nullptr) << name;
    const glm::vec2 at = qv::RectLayout::rectOf(*o).centre();
    router_.pointerDown(*engine_, 0, at);
    router_.pointerUp(*engine_, 0, at);
  }
  void type(const char* field, const std::string& s) {
    tap(field);
    auto* f = engine_->find(field)->getComponent<qv::UIInputField>();
    // Focus has to come from the tap itself, so a field that a finger could not reach fails here
    // instead of taking the text.
    ASSERT_TRUE(f->isFocused()) << field;
    f->insert(s);
  }
  void enter(const std::string& name, const std::string& password) {
    type("UserName", name);
    type("PassWord", password);
  }

  // Declared first and so destroyed last: the server's database lies in this folder, which must
  // outlast server_.
  qtest::TempDir data_;
  std::unique_ptr<qtest::ServerProcess> server_;
  std::unique_ptr<qv::Engine> engine_;
  qv::PointerRouter router_;
};

TEST_F(AccountScreens, SignUpSucceedsWithoutLoggingInAndATakenNameFails) {
  open("Loginsignin");
  EXPECT_EQ(text("CurrentUser_Text"), "ログインしていません");
  EXPECT_TRUE(qv::Log::contains("CurrentUser: nothing"));
  enter("Mizuki", "umi-no-hi");
  tap("SigninB");
  ASSERT_TRUE(frameUntilLogged("新規登録に成功"));
  EXPECT_TRUE(qv::Log::contains("Mizuki")) << "the entered name is logged";
  EXPECT_EQ(text("Debug_Text"), "新規登録に成功");
  // One more frame gives a scene change the chance to happen, so that staying here means
  // something.
  frame();
  EXPECT_EQ(scene(), "Loginsignin");
  EXPECT_EQ(text("CurrentUser_Text"), "ログインしていません");
  EXPECT_TRUE(qv::Log::contains("CurrentUser: nothing"));

  qv::Log::clear();
  // Replaces the name in place. The password from the first try is still in its field; an empty
  // one would be refused before the server was asked. The changed case shows that names differing
  // only in case count as the same.
  engine_->find("UserName")->getComponent<qv::UIInputField>()->text = "MIZUKI";
  tap("SigninB");
  const std::string refused = "新規登録に失敗: このユーザー名はすでに使われています。";
  ASSERT_TRUE(frameUntilLogged(refused));
  EXPECT_EQ(text("Debug_Text"), refused);
}

TEST_F(AccountScreens, FailedLogInStaysWithTheServersMessage) {
  // Creates the account behind the screens' back, so that only the log-in is under test; 201 is
  // the status for a created resource.
  ASSERT_EQ(qtest::post(server_->port(), "/users", {{"username", "Ren"}, {"password", "right"}}).status, 201);
  open("Loginsignin");
  enter("Ren", "wrong");
  tap("LoginB");
  const std::string failed = "ログインに失敗: ユーザー名またはパスワードが違います。";
  ASSERT_TRUE(frameUntilLogged(failed));
  EXPECT_EQ(text("Debug_Text"), failed);
  frame();
  EXPECT_EQ(scene(), "Loginsignin");
  EXPECT_FALSE(online::Backend::instance().currentUser());
}

TEST_F(AccountScreens, LogInOpensLogOutIsRememberedAcrossLaunchesAndLogOutRevokes) {
  ASSERT_EQ(qtest::post(server_->port(), "/users", {{"username", "Aoi"}, {"password", "sora"}}).status, 201);
  open("Loginsignin");
  // Typed in lower case on purpose: the screens must show the name as registered, Aoi.
  enter("aoi", "sora");
  tap("LoginB");
  ASSERT_TRUE(frameUntil([&] { return scene() == "LogOut"; }));
  EXPECT_TRUE(qv::Log::contains("ログインに成功！"));
  EXPECT_TRUE(qv::Log::contains("ログイン中のユーザー: Aoi"));
  frame();
  EXPECT_EQ(text("CurrentUser_Text"), "ログイン中: Aoi");
  EXPECT_TRUE(qv::Log::contains("CurrentUser:Aoi"));
  // Kept now because the test needs the token after the log-out, to ask the server about it.
  const auto token = qv::DeviceStorage::saves().loadString(online::keys::kSessionToken);
  ASSERT_TRUE(token);

  // A new launch: the store is reopened from disk and the user is still there.
  engine_.reset();
  qv::DeviceStorage::close();
  engine_ = std::make_unique<qv::Engine>(8);
  scenes::registerAll(*engine_);
  openTitle();
  tap("SettingB");
  tap("AccountB");
  frame();
  // With a user remembered, the account button leads to the log-out screen instead of the log-in
  // screen.
  ASSERT_EQ(scene(), "LogOut");
  EXPECT_TRUE(qv::Log::contains("ログイン中のユーザー: Aoi"));

  tap("LogoutB");
  ASSERT_TRUE(frameUntil([&] { return scene() == "Loginsignin"; }));
  EXPECT_TRUE(qv::Log::contains("ログアウトに成功"));
  frame();
  EXPECT_EQ(text("CurrentUser_Text"), "ログインしていません");
  EXPECT_TRUE(qv::Log::contains("CurrentUser: nothing"));
  // Asks the server with the old token, since a log-out that merely cleared the device would pass
  // the checks above.
  EXPECT_EQ(qtest::call(server_->port(), "GET", "/users/me", "", *token).status, 401)
      << "the session is revoked";
}

TEST_F(AccountScreens, ServerDownIsSaidAndTheGameGoesOn) {
  ASSERT_EQ(qtest::post(server_->port(), "/users", {{"username", "Kai"}, {"password", "pw"}}).status, 201);
  open("Loginsignin");
  enter("Kai", "pw");
  tap("LoginB");
  ASSERT_TRUE(frameUntil([&] { return scene() == "LogOut"; }));

  // Stopped only after the log-in, so the log-out is the first request to fail.
  server_->stop();
  tap("LogoutB");
  ASSERT_TRUE(frameUntil([&] {
    // Matches only the start of the line and leaves the reason after it open.
    for (const auto& l : qv::Log::recent())
      if (l.rfind("ログアウトに失敗: ", 0) == 0) return true;
    return false;
  }));
  frame();
  EXPECT_EQ(scene(), "LogOut") << "a failed log-out stays, still logged in";
  EXPECT_EQ(online::Backend::instance().currentUser().value_or(""), "Kai");

  // Nothing listens there now: log-in and sign-up say so on the screen.
  tap("BackB");
  frame();
  ASSERT_EQ(scene(), "StartScene");
  open("Loginsignin");
  enter("Kai", "pw");
  tap("SigninB");
  const std::string down = "新規登録に失敗: サーバーに接続できません。通信環境を確かめてください。";
  // Read after the tap, so that the comparison below counts only frames run while waiting for the
  // reply.
  const long before = engine_->clock().frameCount;
  ASSERT_TRUE(frameUntilLogged(down));
  EXPECT_EQ(text("Debug_Text"), down);
  EXPECT_GT(engine_->clock().frameCount, before) << "frames ran while the request was out";
  EXPECT_EQ(scene(), "Loginsignin");
}

TEST_F(AccountScreens, ASessionEndedElsewhereIsForgottenAndANewLogInEndsTheOldOne) {
  ASSERT_EQ(qtest::post(server_->port(), "/users", {{"username", "Yuki"}, {"password", "pw"}}).status, 201);
  open("Loginsignin");
  enter("Yuki", "pw");
  tap("LoginB");
  ASSERT_TRUE(frameUntil([&] { return scene() == "LogOut"; }));
  const std::string first = *qv::DeviceStorage::saves().loadString(online::keys::kSessionToken);

  // Logging in again (as after a reinstall of the screen) retires the first session.
  open("Loginsignin");
  enter("Yuki", "pw");
  tap("LoginB");
  ASSERT_TRUE(frameUntil([&] { return scene() == "LogOut"; }));
  const std::string second = *qv::DeviceStorage::saves().loadString(online::keys::kSessionToken);
  EXPECT_NE(first, second);
  // Reaching the LogOut scene does not yet mean the first session is gone, so the server is asked
  // repeatedly until it answers 401.
  EXPECT_TRUE(
      frameUntil([&] { return qtest::call(server_->port(), "GET", "/users/me", "", first).status == 401; }));

  // The server ends the second one (another device logged it out): the screen follows.
  ASSERT_EQ(qtest::post(server_->port(), "/logout", nlohmann::json::object(), second).status, 200);
  open("LogOut");
  // The screen learns of this from a reply, so the text is awaited rather than read at once.
  EXPECT_TRUE(frameUntil([&] { return text("CurrentUser_Text") == "ログインしていません"; }));
  EXPECT_FALSE(online::Backend::instance().currentUser());
}

TEST_F(AccountScreens, TitleSettingsPageOpensTheAccountScreenAndBackReturns) {
  openTitle();
  EXPECT_EQ(engine_->find("AccountB"), nullptr) << "inside the closed settings page";
  // Opening the settings page makes AccountB active, and only then can find() and the tap reach
  // it.
  tap("SettingB");
  tap("AccountB");
  frame();
  ASSERT_EQ(scene(), "Loginsignin");
  tap("BackB");
  frame();
  EXPECT_EQ(scene(), "StartScene");
}

}  // namespace

TEST_F(AccountScreens, EmptyFieldsAreRefusedOnTheSpotAndOneRequestIsInFlightAtATime) {
  open("Loginsignin");
  auto interactable = [&](const char* b) {
    return engine_->find(b)->getComponent<qv::UIButton>()->interactable;
  };
  auto sent = [&] {
    const auto lines = qv::Log::recent();
    // Counts log lines that are exactly the name. A sign-up logs the entered name, so this stands
    // for the number of requests sent.
    return std::count(lines.begin(), lines.end(), std::string("Hana"));
  };
  tap("LoginB");
  // The name is checked first, so with both fields empty only the name is asked for.
  EXPECT_EQ(text("Debug_Text"), "ユーザー名を入力してください");
  type("UserName", "Hana");
  tap("SigninB");
  EXPECT_EQ(text("Debug_Text"), "パスワードを入力してください");
  EXPECT_EQ(sent(), 0) << "nothing goes to the server without both";
  type("PassWord", "hana-no-ki");
  tap("SigninB");
  // Set by the tap itself: no frame has run since, so the buttons are already off when the next
  // taps come.
  EXPECT_EQ(text("Debug_Text"), "通信中...");
  EXPECT_FALSE(interactable("SigninB"));
  EXPECT_FALSE(interactable("LoginB"));
  tap("SigninB");  // a second tap while the first is in flight
  tap("LoginB");
  ASSERT_TRUE(frameUntilLogged("新規登録に成功"));
  EXPECT_EQ(sent(), 1);
  // Both buttons come back with the reply; otherwise one request would lock the screen for good.
  EXPECT_TRUE(interactable("SigninB"));
  EXPECT_TRUE(interactable("LoginB"));
}
