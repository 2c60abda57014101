// The desktop build under Xvfb: screenshots of the run scene checked by pixels.
// Every check needs drawn art (white figure and glyphs on a blue sky, dark
// stone and plate), so an empty or black frame cannot pass.
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace {

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Shot {
  SDL_Surface* s = nullptr;
  ~Shot() {
    if (s) SDL_FreeSurface(s);
  }
  SDL_Color at(int x, int y) const {
    const Uint32 px = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    SDL_Color c;
    SDL_GetRGBA(px, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  template <class F>
  int count(int x0, int y0, int x1, int y1, F pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(at(x, y)) ? 1 : 0;
    return n;
  }
};

bool whiteish(SDL_Color c) { return c.r > 235 && c.g > 235 && c.b > 235; }
bool cream(SDL_Color c) { return c.r > 240 && c.g > 228 && c.b > 195 && c.b < 235; }  // the light panels
bool ink(SDL_Color c) { return c.r < 110 && c.g < 100 && c.b < 90; }                  // dark panel text
bool orange(SDL_Color c) { return c.r > 220 && c.g > 120 && c.g < 190 && c.b < 80; }  // buttons, headers
bool dark(SDL_Color c) { return c.r + c.g + c.b < 300; }
bool sky(SDL_Color c) { return c.b > 200 && c.b > c.r + 40; }

// One screenshot run: the command-line options after --screenshot and the
// scripted input (empty for none). Tests that need the same run share it.
struct Run {
  Run(std::string o = "--seconds 3 --scene SampleScene --seed 1", std::string i = "", std::string s = "")
      : options(std::move(o)), input(std::move(i)), settings(std::move(s)) {}
  std::string options;
  std::string input;
  std::string settings;  // settings.toml of the run's data folder, when not empty
};

// Where shared shots are kept: a folder ctest empties at the start of every
// test run (so no run outlives the binary that drew it), or a folder of this
// process's own when the tests run outside ctest.
std::string cacheDir() {
  static const std::string dir = [] {
    const char* shared = std::getenv("QUIVER_SHOT_CACHE");
    if (shared && *shared) {
      std::filesystem::create_directories(shared);
      return std::string(shared);
    }
    static const std::string own =
        std::string(::testing::TempDir()) + "quiver_shots_" + std::to_string(getpid());
    std::filesystem::create_directories(own);
    std::atexit([] { std::filesystem::remove_all(own); });
    return own;
  }();
  return dir;
}

std::string keyOf(const Run& r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016zx",
                std::hash<std::string>{}(r.options + "\n" + r.input + "\n" + r.settings));
  return buf;
}

// Renders the run into a PNG once per test run and returns its path ("" when the
// game failed). Processes that ask for the same run wait on its lock file for the
// first one to finish, then read its picture.
std::string render(const Run& r) {
  const std::string base = cacheDir() + "/" + keyOf(r);
  const std::string png = base + ".png", done = base + ".done";
  const int lock = ::open((base + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
  if (lock < 0) return "";
  ::flock(lock, LOCK_EX);
  if (!std::filesystem::exists(done)) {
    const std::string data = base + "_data";
    std::filesystem::remove_all(data);
    if (!r.settings.empty()) {
      std::filesystem::create_directories(data);
      std::ofstream(data + "/settings.toml") << r.settings;
    }
    std::string cmd = std::string("xvfb-run -a ") + QUIVER_BIN + " --screenshot " + png + " " + r.options +
                      " --data-dir " + data;
    if (!r.input.empty()) {
      const std::string in = base + ".txt";
      std::ofstream(in) << r.input;
      cmd += " --input " + in;
    }
    cmd += " >/dev/null 2>&1";
    // xvfb-run -a can hand two runs started together the same display, and the
    // later Xvfb then fails to start: such a run is tried again.
    for (int attempt = 0; attempt < 3 && !std::filesystem::exists(done); ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(300 * attempt));
      if (std::system(cmd.c_str()) == 0 && std::filesystem::exists(png)) std::ofstream(done) << "ok";
    }
  }
  const bool ok = std::filesystem::exists(done);
  ::flock(lock, LOCK_UN);
  ::close(lock);
  return ok ? png : "";
}

// Loads a rendered run converted to 32-bit pixels.
bool load(Shot& shot, const std::string& png) {
  if (png.empty()) return false;
  SDL_Surface* raw = IMG_Load(png.c_str());
  if (!raw) return false;
  shot.s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  return shot.s != nullptr;
}

bool take(Shot& shot, const Run& run) { return load(shot, render(run)); }

// Renders several runs side by side (each is its own process) and loads them in order.
bool takeAll(std::vector<std::pair<Shot*, Run>> shots) {
  std::vector<std::string> pngs(shots.size());
  std::vector<std::thread> workers;
  for (size_t i = 0; i < shots.size(); ++i)
    workers.emplace_back([&, i] { pngs[i] = render(shots[i].second); });
  for (auto& w : workers) w.join();
  bool ok = true;
  for (size_t i = 0; i < shots.size(); ++i) ok = load(*shots[i].first, pngs[i]) && ok;
  return ok;
}

// The run scene after 3 s of standing still: two tests read it.
const Run kIdleRun{};

// Mean x of near-white pixels in the band just above the floor, inside the walls.
double figureX(const Shot& s, int& pixels) {
  const int floorY = s.s->h * 573 / 720;  // the floor's top at y = -3.2 of a 10.8-unit view
  double sum = 0;
  pixels = 0;
  for (int y = floorY - s.s->h * 110 / 720; y < floorY - 2; ++y)
    for (int x = s.s->w * 130 / 1280; x < s.s->w * 1190 / 1280; ++x)
      if (whiteish(s.at(x, y))) {
        sum += x;
        ++pixels;
      }
  return pixels ? sum / pixels : -1;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  }
};

TEST_F(ScreenshotTest, RunSceneShowsStageFigureButtonsAndScore) {
  Shot a;
  ASSERT_TRUE(take(a, kIdleRun));
  ASSERT_EQ(a.s->w, 1280);
  ASSERT_EQ(a.s->h, 720);
  // Background: open sky above the figure.
  EXPECT_GT(a.count(400, 430, 560, 470, sky), 0.8 * 160 * 40);
  // Stage: the floor slab is stone, not sky.
  EXPECT_EQ(a.count(330, 585, 930, 600, sky), 0);
  EXPECT_GT(
      a.count(330, 585, 930, 600, [](SDL_Color c) { return !whiteish(c) && c.r < 200 && c.b - c.r < 60; }),
      600 * 15 * 8 / 10);
  // The figure stands on the floor near the stage centre (x 0.3 units right of the middle).
  int pixels = 0;
  const double x = figureX(a, pixels);
  EXPECT_GT(pixels, 300);
  EXPECT_NEAR(x, 660, 40);
  // The four buttons: each a white glyph at its place in the bottom corners
  // (below the floor's top: the layout test checks that at every aspect).
  for (int cx : {80, 220, 1060, 1200}) EXPECT_GT(a.count(cx - 30, 620, cx + 30, 675, whiteish), 300) << cx;
  // The score plate, top centre: dark plate with a white number.
  EXPECT_GT(a.count(560, 25, 720, 80, dark), 2000);
  EXPECT_GT(a.count(600, 25, 680, 80, whiteish), 150);
  // The pause button at the top right, clear of the score and the hearts.
  EXPECT_GT(a.count(1195, 30, 1245, 75, whiteish), 200);
}

TEST_F(ScreenshotTest, HoldingRightRunsTheFigureRight) {
  Shot a, b;
  // Seed 4 keeps stray arrows away from the button in both shots.
  const std::string still = "--seconds 3 --scene SampleScene --seed 4";
  ASSERT_TRUE(takeAll({{&a, {still, ""}}, {&b, {still, "0.2 press right\n"}}}));
  int pa = 0, pb = 0;
  const double xa = figureX(a, pa), xb = figureX(b, pb);
  ASSERT_GT(pa, 300);
  ASSERT_GT(pb, 300);
  EXPECT_GT(xb, xa + 300);
  // The held right button is drawn larger (1.2 times): its white glyph covers
  // more pixels (about 1.18 times at this size, its edges being soft).
  EXPECT_GT(b.count(150, 570, 290, 720, whiteish), a.count(150, 570, 290, 720, whiteish) * 1.12);
}

bool warmRed(SDL_Color c) { return c.r > 170 && c.g < 110 && c.b < 80; }       // the new-best mark
bool yellowBadge(SDL_Color c) { return c.r > 230 && c.g > 190 && c.b < 110; }  // a plate's star

TEST_F(ScreenshotTest, ResultsPanelAfterAFirstGameOverShowsTheScoreANewBestAndThreeWaysOn) {
  Shot a;
  // Standing still, seed 5 loses the last heart within seconds; the panel follows 3.3 s later.
  // A first run: its score is a new best.
  ASSERT_TRUE(take(a, {"--seconds 9 --scene SampleScene --seed 5"}));
  EXPECT_GT(a.count(300, 230, 980, 560, cream), 150000);  // the panel
  EXPECT_GT(a.count(300, 140, 980, 205, orange), 20000);  // its header
  EXPECT_GT(a.count(560, 285, 720, 370, ink), 800);       // the score's digits
  EXPECT_GT(a.count(560, 385, 720, 450, ink), 800);       // best and near misses under it
  EXPECT_GT(a.count(760, 245, 975, 290, warmRed), 800);   // 「ベスト更新！」
  // タイトルへ, もういちど and リプレイ side by side inside the frame.
  for (int x0 : {315, 540, 765}) EXPECT_GT(a.count(x0, 480, x0 + 200, 540, orange), 4000) << x0;
  // The run's buttons are away: the dead character lies alone below the floor.
  EXPECT_LT(a.count(30, 600, 270, 700, whiteish), 300);
}

TEST_F(ScreenshotTest, RankingBoardWithTheServerDownShowsWhyInsideThePanel) {
  Shot board;
  // Nothing listens at the default backend address in a test's data folder.
  ASSERT_TRUE(take(board, {"--seconds 6", "3.5 tap RankB\n"}));
  auto notice = [](SDL_Color c) { return c.r > 90 && c.r < 140 && c.g < 75 && c.b < 65; };
  EXPECT_GT(board.count(530, 600, 1045, 650, notice), 1500);  // the reason, on two lines in the panel
  EXPECT_LT(board.count(0, 590, 190, 660, notice), 50);       // and nothing of it past the left edge
  EXPECT_GT(board.count(45, 35, 100, 85, yellowBadge), 300);  // the best plate is not covered
  EXPECT_LT(board.count(265, 525, 470, 570, orange), 1500);   // スコアを送る dimmed: it cannot send
  EXPECT_GT(board.count(275, 595, 455, 640, orange), 3500);   // とじる, inside the frame
}

TEST_F(ScreenshotTest, LoadoutWithATappedIconKeepsItsNameAndThePlates) {
  Shot page;
  ASSERT_TRUE(take(page, {"--seconds 5", "3.5 tap SkillB\n4.2 tap SkillIcon1\n"}));
  EXPECT_GT(page.count(400, 425, 500, 450, ink), 150);       // バリア under the enlarged icon
  EXPECT_GT(page.count(360, 235, 545, 270, dark), 600);      // the enlarged card's outline
  EXPECT_GT(page.count(45, 35, 100, 85, yellowBadge), 300);  // the best plate is in view
  EXPECT_GT(page.count(680, 150, 920, 175, whiteish), 300);  // the hint in the header
  EXPECT_GT(page.count(130, 135, 360, 190,
                       [](SDL_Color c) {  // the chosen tab: darker than its neighbour
                         return c.r > 120 && c.r < 215 && c.g < 130 && c.b < 90;
                       }),
            4000);
}

// A backend that takes the connection and never answers: a request stays in flight.
class SilentBackend {
 public:
  SilentBackend() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~SilentBackend() {
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(ScreenshotTest, AccountScreenMidRequestWaitsWithItsButtonsOutOfPlay) {
  SilentBackend silent;
  ASSERT_GT(silent.port(), 0);
  const ::Run r{"--seconds 1.8 --scene Loginsignin",
                "0.8 tap UserName\n0.9 type Hana\n1.0 tap PassWord\n1.1 type hana-no-ki\n1.2 tap LoginB\n",
                "backend_url = \"http://127.0.0.1:" + std::to_string(silent.port()) + "\"\n"};
  Shot shot;
  ASSERT_TRUE(take(shot, r));
  EXPECT_GT(shot.count(590, 450, 690, 475, ink), 300);       // 通信中...
  EXPECT_GT(shot.count(260, 540, 490, 590, orange), 5000);   // もどる stays live
  EXPECT_LT(shot.count(525, 540, 1015, 590, orange), 1500);  // 新規登録 and ログイン dimmed
  EXPECT_GT(shot.count(520, 285, 600, 320, ink), 200);       // the typed name
}

TEST_F(ScreenshotTest, TitleAfterItsIntroShopPageAndHowToPlayPage) {
  Shot title, shop, page;
  ASSERT_TRUE(takeAll({{&title, {"--seconds 3", ""}},
                       {&shop, {"--seconds 4.2", "3.5 tap ShopB\n3.8 tap Waku3\n"}},
                       {&page, {"--seconds 4", "3.5 tap AsobikataB\n"}}}));
  // Logo in the middle (coloured letters over the sky), start button at the right.
  EXPECT_GT(title.count(420, 250, 860, 400, [](SDL_Color c) { return !sky(c) && !whiteish(c); }), 15000);
  EXPECT_GT(title.count(880, 420, 1150, 500, orange), 8000);
  EXPECT_GT(title.count(300, 260, 380, 440, whiteish), 1500);  // the mascot has run in
  EXPECT_LT(title.count(0, 0, 1280, 720, cream), 2000);        // no panel open yet

  EXPECT_GT(shop.count(60, 200, 1220, 590, cream), 200000);
  EXPECT_GT(shop.count(830, 210, 1145, 385, [](SDL_Color c) { return !cream(c); }), 50000);  // the preview
  EXPECT_GT(shop.count(760, 380, 1200, 510, ink), 2000);  // description and price

  EXPECT_GT(page.count(150, 180, 1110, 620, cream), 250000);
  EXPECT_GT(page.count(200, 300, 1080, 410, ink), 5000);  // the page's text
}

TEST_F(ScreenshotTest, RewardDialogHousePanelWithItsCountAndTheConfirmation) {
  Shot dialog, panel, done;
  ASSERT_TRUE(takeAll({{&dialog, {"--seconds 4", "3.5 tap RewardB\n"}},
                       {&panel, {"--seconds 6", "3.5 tap RewardB\n3.8 tap YesB\n"}},
                       {&done, {"--seconds 12.6", "3.5 tap RewardB\n3.8 tap YesB\n12.2 tap AdCloseB\n"}}}));
  EXPECT_GT(dialog.count(300, 240, 970, 520, cream), 120000);  // the dialog
  EXPECT_GT(dialog.count(380, 455, 900, 515, orange), 9000);   // its two buttons
  EXPECT_GT(dialog.count(300, 160, 980, 225, orange), 20000);  // its header, in the dialog style
  EXPECT_GT(dialog.count(0, 600, 120, 720, dark), 8000);       // the shade behind it

  // Mid-count: the screen is shaded, the panel shows a picture, the count plate is up.
  EXPECT_GT(panel.count(0, 680, 1280, 720, dark), 40000);     // the shade below the panel
  EXPECT_GT(panel.count(160, 95, 1110, 185, orange), 50000);  // the panel's headline band
  EXPECT_GT(panel.count(360, 230, 920, 540, [](SDL_Color c) { return !cream(c); }), 150000);  // the picture
  EXPECT_GT(panel.count(630, 25, 1020, 75, orange), 4500);   // the count plate
  EXPECT_GT(panel.count(1060, 25, 1245, 75, orange), 5000);  // the skip button
  EXPECT_GT(panel.count(260, 590, 1020, 625, ink), 3000);    // the body line

  // Watched to the end, closed: the confirmation over a shaded title.
  EXPECT_GT(done.count(330, 250, 940, 520, cream), 100000);
  EXPECT_GT(done.count(530, 435, 750, 495, orange), 8000);  // OK
  EXPECT_LT(done.count(0, 120, 300, 400, sky), 2000);       // the sky is shaded
}

TEST_F(ScreenshotTest, SettingsPageOpensTheLogInScreen) {
  Shot login;
  ASSERT_TRUE(take(login, {"--seconds 4.3", "3.5 tap SettingB\n3.8 tap AccountB\n"}));
  EXPECT_GT(login.count(220, 180, 1050, 540, cream), 150000);   // the panel
  EXPECT_GT(login.count(220, 80, 1050, 165, orange), 30000);    // its header
  EXPECT_GT(login.count(450, 255, 945, 395, whiteish), 40000);  // the two input fields
  EXPECT_GT(login.count(235, 265, 360, 390, ink), 600);         // their captions
  EXPECT_GT(login.count(250, 560, 1030, 612, orange), 12000);   // back, sign-up and log-in buttons
}

TEST_F(ScreenshotTest, ATouchOpensTheShopAndTheStartButtonUnderItIsOutOfReach) {
  Shot shop;
  // The shop button's centre on the 1280 x 720 window: the bar lies 475 reference
  // pixels below the middle, at a canvas scale of 2/3.
  ASSERT_TRUE(take(shop, {"--seconds 4.2", "3.5 point 640 676\n3.8 tap StartB\n"}));
  EXPECT_GT(shop.count(60, 200, 1220, 590, cream), 200000);  // still the shop, not the run
}

bool yellow(SDL_Color c) { return c.r > 230 && c.g > 190 && c.b < 110; }  // the plates' star badge, undimmed

TEST_F(ScreenshotTest, PausePanelDimsTheFrozenRunAndOffersItsThreeChoices) {
  Shot a;
  ASSERT_TRUE(take(a, {"--seconds 2.6 --scene SampleScene --seed 1", "2 key P\n"}));
  EXPECT_GT(a.count(440, 200, 840, 560, cream), 60000);   // the panel
  EXPECT_GT(a.count(440, 110, 840, 190, orange), 15000);  // its header band
  for (int y : {268, 360, 455})
    EXPECT_GT(a.count(500, y - 25, 780, y + 25, orange), 6000) << y;  // the choices
  // Everything else is under the shade: no bright sky is left around the panel.
  EXPECT_EQ(a.count(140, 120, 330, 540, sky), 0);
  // The pause button, dimmed with the rest, is still where it was.
  EXPECT_GT(a.count(1195, 30, 1245, 75,
                    [](SDL_Color c) { return c.r > 110 && c.r < 200 && c.g > 110 && c.b > 110; }),
            200);
}

TEST_F(ScreenshotTest, SettingsPageShowsLevelsSwitchesAndLinks) {
  Shot a;
  ASSERT_TRUE(take(a, {"--seconds 4", "3.5 tap SettingB\n3.7 tap MusicDownB\n"}));
  EXPECT_GT(a.count(160, 210, 1120, 590, cream), 150000);  // the page
  EXPECT_GT(a.count(160, 120, 1120, 200, orange), 40000);  // the header band holds the heading...
  EXPECT_GT(a.count(520, 130, 760, 190, whiteish), 700);   // ...whole
  EXPECT_GT(a.count(210, 230, 420, 500, ink), 2500);       // the four captions
  EXPECT_GT(a.count(570, 230, 630, 280, ink), 90);         // the music level ("7")
  for (int y : {253, 327, 400})
    EXPECT_GT(a.count(760, y - 20, 1040, y + 20, orange), 5000) << y;  // the links
  EXPECT_GT(a.count(540, 530, 740, 580, orange), 4000);                // とじる, clear of the links
  EXPECT_GT(a.count(740, 430, 1060, 500, orange), 5000);               // the account entry below the links
}

TEST_F(ScreenshotTest, ShopKeepsTheBalanceInFullView) {
  Shot a;
  // A run left from the pause panel is booked: the title shows its points, then the shop opens.
  ASSERT_TRUE(take(a, {"--seconds 10.2 --scene SampleScene --seed 6",  // a run that books 20 points
                       "0.508 press right\n2.508 release right\n5.5 key P\n6 tap PauseToTitleB\n9.5 tap "
                       "ShopB\n9.8 tap Waku3\n"}));
  EXPECT_GT(a.count(60, 200, 1220, 590, cream), 200000);  // the shop is open
  EXPECT_GT(a.count(940, 35, 995, 85, yellow), 600);      // the points plate's star, not dimmed
  EXPECT_LT(a.count(45, 35, 100, 85, yellow), 50);        // the best plate under the shade
  EXPECT_GT(a.count(1120, 38, 1238, 82, whiteish), 200);  // the balance's digits
  EXPECT_EQ(a.count(1120, 38, 1238, 82, cream), 0);       // the panel does not cover them
  EXPECT_GT(a.count(60, 640, 1220, 715, [](SDL_Color c) { return c.r > 100 && c.g > 60 && c.b < 60; }),
            10000);  // the bar, whole and dimmed
}

}  // namespace

// --- events, items and bonus objects (seed 1, the wall event always, no game over) ---
namespace {
const std::string kEventRun = "--scene SampleScene --seed 1 --invulnerable --event 0 --seconds ";
bool tile(SDL_Color c) { return c.r > 245 && c.g > 238 && c.b > 222; }                // the letter plates
bool brick(SDL_Color c) { return c.r > 215 && c.g > 160 && c.g < 225 && c.b < 100; }  // wall blocks
bool bubbleOrange(SDL_Color c) { return c.r > 230 && c.g > 120 && c.g < 215 && c.b < 120; }
bool figurePale(SDL_Color c) { return c.r > 245 && c.g > 230 && c.b > 150 && c.b < 200; }  // the +5 figure
}  // namespace

TEST_F(ScreenshotTest, AnAnnouncementFliesItsLettersInOnPlatesReadableOverTheBackground) {
  Shot before, during;
  ASSERT_TRUE(take(before, {kEventRun + "3", ""}));
  ASSERT_TRUE(take(during, {kEventRun + "28", ""}));
  // Five plates of the five-letter title in the row under the score plate.
  const int plates = during.count(360, 140, 920, 250, tile);
  EXPECT_GT(plates, 20000) << plates;
  EXPECT_LT(before.count(360, 140, 920, 250, tile), 2000);
  // Dark letters on the plates, plate by plate.
  for (int cx : {410, 523, 637, 750, 863})
    EXPECT_GT(during.count(cx - 35, 160, cx + 35, 230, ink), 250) << cx;
}

TEST_F(ScreenshotTest, LettersInFlightWhenTheRunEndsLeaveTheResultsPanelClear) {
  // The first seed on which the autoplayer, starting from the title, dies while
  // the first title's letters are on screen (run seconds 26 to 31).
  // The picture is taken a second after the results come up: the autoplayer
  // leaves them 2.5 s after they show.
  e2e::Scratch scratch;
  std::string seed, shotAt;
  for (int s = 1; s <= 60 && seed.empty(); ++s) {
    std::filesystem::remove_all(scratch.data());
    const e2e::RunResult r =
        e2e::quiver("--headless --bot --seconds 60 --runs 1 --seed " + std::to_string(s) + scratch.dataArg());
    ASSERT_EQ(r.status, 0) << r.out;
    const nlohmann::json j = nlohmann::json::parse(r.out.substr(r.out.rfind("\n{") + 1));
    const double at = j.value("game_over_at", -1.0);
    if (at >= 26 && at <= 30) {
      seed = std::to_string(s);
      shotAt = std::to_string(j.value("frames", 0L) / 60.0 + 1.0);
    }
  }
  ASSERT_FALSE(seed.empty()) << "no seed dies during the first announcement";
  Shot a;
  ASSERT_TRUE(take(a, {"--seconds " + shotAt + " --bot --seed " + seed, ""}));
  EXPECT_GT(a.count(360, 250, 920, 520, cream), 100000) << seed;  // the results panel
  // No dark glyph over the panel's header band (above its dark lower edge), no
  // plate in the sky above it: the letters rest in their row across the header,
  // or fly through that sky.
  EXPECT_LT(a.count(360, 150, 920, 200, ink), 1000) << seed;
  EXPECT_LT(a.count(200, 100, 1050, 160, tile), 1000) << seed;
}

TEST_F(ScreenshotTest, TheWallEventStandsAYellowBlockOnTheStage) {
  Shot before, wall;
  ASSERT_TRUE(take(before, {kEventRun + "3", ""}));
  ASSERT_TRUE(take(wall, {kEventRun + "31.5", ""}));
  const int bricks = wall.count(130, 60, 1190, 570, brick);
  EXPECT_GT(bricks, 5000) << bricks;
  EXPECT_LT(before.count(130, 60, 1190, 570, brick), 1500);
}

TEST_F(ScreenshotTest, AnItemCrossesTheStageAndAPresentOpensWithItsScoreFigure) {
  Shot before, item, bonus;
  ASSERT_TRUE(take(before, {kEventRun + "3", ""}));
  ASSERT_TRUE(take(item, {kEventRun + "20", ""}));
  // The jump-fever bubble in flight, over whatever orange the arrows bring.
  const int bubble = item.count(130, 60, 1190, 570, bubbleOrange);
  const int base = before.count(130, 60, 1190, 570, bubbleOrange);
  EXPECT_GT(bubble, base + 500) << bubble << " " << base;
  // A present falls on the standing figure at about 23 s and opens: "+5" over it.
  ASSERT_TRUE(take(bonus, {kEventRun + "24.6", ""}));
  EXPECT_GT(bonus.count(560, 330, 720, 440, figurePale), 150);
  EXPECT_GT(bonus.count(560, 330, 720, 440, ink), 200);
}

TEST_F(ScreenshotTest, ABalloonOpensOnTheFigureAndShowsItsScoreFigure) {
  Shot rising, opened;
  // The figure runs left under the balloon of about 43.5 s; it opens at about 44.5 s and
  // shows its figure once its coins have popped.
  const std::string walk = "40.0 press left\n40.86 release left\n";
  ASSERT_TRUE(take(rising, {kEventRun + "45.0", walk}));
  ASSERT_TRUE(take(opened, {kEventRun + "45.6", walk}));
  EXPECT_LT(rising.count(340, 470, 460, 560, figurePale), 50);
  const int figure = opened.count(340, 470, 460, 560, figurePale);
  EXPECT_GT(figure, 500) << figure;
  EXPECT_GT(opened.count(340, 470, 460, 560, ink), 600);
}

namespace {
bool gold(SDL_Color c) { return c.r > 230 && c.g > 190 && c.b < 110; }  // the slot medals' ring
bool bubbleEdge(SDL_Color c) { return c.b > 150 && c.r < 120 && c.g > 120 && c.g < 200; }
}  // namespace

TEST_F(ScreenshotTest, LoadoutPageWithBothSlotsFilledAndADescription) {
  Shot page;
  const std::string taps =
      "1.0 tap SkillB\n2.0 tap SkillIcon1\n2.3 tap SkillIcon1\n2.6 tap AbilityTab\n2.7 tap SkillRightB\n"
      "2.9 tap AbilityIcon3\n3.2 tap AbilityIcon3\n3.5 tap HissatuwazaTab\n3.6 tap SkillLeftB\n3.8 tap "
      "SkillIcon2\n";
  ASSERT_TRUE(take(page, {"--seconds 4.6", taps}));
  // Both slots hold a medal, at the right of the page.
  EXPECT_GT(page.count(1000, 240, 1135, 375, gold), 1500);
  EXPECT_GT(page.count(1000, 410, 1135, 545, gold), 1500);
  // Both are full: the swap prompt stands over the description and asks.
  EXPECT_GT(page.count(185, 495, 495, 530, ink), 1000);
  EXPECT_GT(page.count(590, 485, 755, 535, orange), 4000);  // やめる
  // The tapped-once icon is enlarged: its card's outline reaches above the others'.
  EXPECT_GT(page.count(560, 228, 745, 250, dark), 600);
}

TEST_F(ScreenshotTest, BarrierWarpAndBallExcursion) {
  Shot idle, barrier, warp, ball;
  ASSERT_TRUE(takeAll({{&idle, kIdleRun},
                       {&barrier, {kIdleRun.options + " --skill 1", ""}},
                       {&warp, {kIdleRun.options + " --skill 2", "2.0 touch -5 -2.5\n"}},
                       {&ball, {kIdleRun.options + " --skill 6", "2.0 touch 5 3\n"}}}));
  // The barrier's rim round the standing figure.
  const int rim = barrier.count(560, 420, 760, 610, bubbleEdge),
            idleRim = idle.count(560, 420, 760, 610, bubbleEdge);
  EXPECT_GT(rim, idleRim + 800) << rim << " " << idleRim;
  // The warp took the figure to the touched point, a third of the stage to the left.
  int pixels = 0;
  const double x = figureX(warp, pixels);
  EXPECT_GT(pixels, 300);
  EXPECT_NEAR(x, 640 - 5 * 1280 / 19.2, 60);
  // On an excursion the figure is off its place (only its pale body stays) and the head rolls away.
  const int standing = idle.count(610, 460, 710, 570, whiteish),
            away = ball.count(610, 460, 710, 570, whiteish);
  EXPECT_LT(away, standing / 3) << away << " " << standing;
  EXPECT_GT(ball.count(760, 150, 1190, 575, whiteish), idle.count(760, 150, 1190, 575, whiteish) + 800);
}
