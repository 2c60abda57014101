// Platform services that meet the outside world: the browser opener and the
// settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "../target_skips.h"
#include "engine/core/log.h"
#include "engine/platform/bounded_file.h"
#include "engine/platform/browser.h"
#include "engine/platform/settings.h"

namespace fs = std::filesystem;

namespace {
// Runs the link opener and the settings reader against real files, child processes and text. Each
// test works in a folder named from the process id and the test name, emptied on the way in and
// removed on the way out. Settings are reached through static calls, so what one test loads would
// still be there for the next; the teardown clears them. The opener test puts a script ahead on
// the PATH and counts uncollected children through /proc. The other tests walk tables of rows that
// give an input and the expected answer.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::Log::setEcho(false);
    dir = fs::temp_directory_path() / ("quiver_platform_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    qv::Settings::setForTesting({});
    fs::remove_all(dir);
  }
  fs::path dir;
};

// Children of this process that have ended and not been collected.
int zombies() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream f(e.path() / "stat");
    std::string line;
    // Many entries of /proc are not processes, and a process may end between the listing and the
    // read; both give no line and are passed over.
    if (!std::getline(f, line)) continue;
    // The second field is the program's name in brackets and may itself hold spaces or brackets,
    // so the last ')' is the one that ends it. From "42 (a) b) Z 7" the text two places on is "Z
    // 7": the state, then the parent's id.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    long ppid = 0;
    rest >> state >> ppid;
    n += state == 'Z' && ppid == getpid();
  }
  return n;
}
}  // namespace

TEST_F(PlatformTest, WebAddressesAreCheckedWithoutRegardToTheCaseOfTheScheme) {
  struct Case {
    const char* url;
    bool safe;
  };
  // The refused rows differ in their reason: another scheme, nothing after the slashes, an empty
  // host before a path, a space, and a scheme that merely begins with "https".
  const Case cases[] = {
      {"https://example.org/form", true}, {"HTTPS://example.org/", true}, {"Http://example.org", true},
      {"javascript:alert(1)", false},     {"file:///etc/passwd", false},  {"https://", false},
      {"https:///path", false},           {"https://a b", false},         {"httpsx://example.org", false},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::BrowserOpener::isSafeWebAddress(c.url), c.safe) << c.url;
}

TEST_F(PlatformTest, OpeningLinksLeavesNoFinishedOpenerBehind) {
  QV_SKIP_IN_BROWSER("child processes");
  // A stand-in opener on the PATH that notes the address and exits at once.
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  const fs::path opener = bin / "xdg-open";
  std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << (dir / "opened").string() << "'\n";
  fs::permissions(opener, fs::perms(0755));
  // Copied into a string because the pointer from getenv may not outlive the setenv below.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The script's folder goes first so that it is found before an installed xdg-open; the old PATH
  // stays behind it for the shell's own needs.
  setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  qv::SystemBrowser browser;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(browser.open("HTTPS://example.org/" + std::to_string(i)));
  // Starts at -1 so that the loop looks at least once. It gives up after 100 waits of 20 ms, about
  // two seconds.
  int left = -1;
  for (int i = 0; i < 100 && left != 0; ++i) {  // the openers exit within moments
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    left = zombies();
  }
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(left, 0);
  std::ifstream opened(dir / "opened");
  int lines = 0;
  for (std::string l; std::getline(opened, l);) ++lines;
  // A count of no zombies would also come out if nothing had been started; three lines show that
  // each link reached the script.
  EXPECT_EQ(lines, 3);
}

TEST_F(PlatformTest, ASettingsFileIsReadOnlyWhenRegularAndSmall) {
  const fs::path path = dir / "settings.toml";
  struct Case {
    const char* what;
    std::function<void()> make;
    bool used;
    const char* says;
  };
  const Case cases[] = {
      {"a small file", [&] { std::ofstream(path) << "[links]\nsurvey = \"https://example.org/s\"\n"; }, true,
       ""},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false, "not a regular file"},
      {"a folder", [&] { fs::create_directories(path); }, false, "is a folder"},
      {"a huge file",
       [&] {
         // The text before the padding is the same as in the small file and the padding is a TOML
         // comment, so size is the only ground for refusal.
         std::ofstream(path) << "[links]\nsurvey = \"https://example.org/s\"\n" << std::string(200000, '#');
       },
       false, "larger than"},
  };
  for (const Case& c : cases) {
    if (kBrowserBuild && std::string(c.what) == "a FIFO") {
      std::printf("skipped row \"a FIFO\": the browser build's files have no FIFOs\n");
      continue;
    }
    // Rows share one path and leave different kinds of entry there; mkfifo, for one, fails if the
    // name is taken.
    fs::remove_all(path);
    // Without this a survey address read by an earlier row could pass for one read by this row.
    qv::Settings::setForTesting({});
    c.make();
    std::string problem;
    EXPECT_EQ(qv::Settings::load(path.string(), &problem), c.used)
        << c.what;  // returns at once, even for a FIFO
    EXPECT_EQ(qv::Settings::get("links.survey"), c.used ? "https://example.org/s" : "") << c.what;
    // An empty text is found in any string, so the accepted row puts no demand on the message.
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
  }
}

// The parser's message quotes the text it choked on, which may hold a newline
// or control bytes: the reason stays one line. Numbers read as the game reads them.
TEST_F(PlatformTest, SettingsTextReadsNumbersSafelyAndRefusesWithOneLine) {
  struct Case {
    const char* text;
    bool parses;
    const char* key;
    const char* value;  // "" = not set
  };
  const Case cases[] = {
      {"x =i\nli\nmulti\nli\x01\n", false, "x", ""},
      {"[audio]\nMusicVolume = 80\n", true, "audio.MusicVolume", "80"},
      {"[audio]\nMusicVolume = 80.0\n", true, "audio.MusicVolume", "80"},
      {"[audio]\nMusicVolume = 80.5\n", true, "audio.MusicVolume", ""},
      {"bx=555555555555e131\n", true, "bx", ""},  // a float far beyond any integer
      {"bx=-inf\n", true, "bx", ""},
  };
  for (const Case& c : cases) {
    qv::Settings::setForTesting({});
    std::string problem;
    EXPECT_EQ(qv::Settings::parse(c.text, "settings.toml", &problem), c.parses) << c.text;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\x01'), std::string::npos) << problem;
    if (!c.parses) {
      // Searching backwards from position 0 can match only at the very start, so this asks for a
      // prefix.
      EXPECT_EQ(problem.rfind("line ", 0), 0u) << problem;
    }
    // A file can parse and still leave a key unset: 80.0 is a whole number and reads as "80",
    // while 80.5 reads as not set.
    EXPECT_EQ(qv::Settings::get(c.key), c.value) << c.text;
  }
}
