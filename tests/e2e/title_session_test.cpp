// Two whole sessions of play through the real binary: title, start, a run until
// game over, back to the title; then the save store is read back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "e2e_support.h"
#include "engine/store/save_store.h"
#include "game/run/run_names.h"

namespace {

std::string run(const std::string& args, int& status) {
  std::string out;
  FILE* p = popen((std::string(QUIVER_BIN) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int st = pclose(p);
  status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

int intField(const std::string& json, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + key + "\":\\[?(-?[0-9]+)"))) return -1;
  return std::stoi(m[1]);
}

}  // namespace

TEST(TitleSession, TwoRunsAreBookedWithTheirScoresMoneyAndNearMisses) {
  namespace fs = std::filesystem;
  e2e::Scratch scratch;
  const fs::path dir = scratch.data();
  const fs::path script = scratch.path("play.txt");
  {
    std::ofstream f(script);
    f << "1.0 tap StartB\n";
    // The to-title button exists only once the results are up; earlier taps do nothing.
    for (int t = 3; t < 290; ++t) f << t << ".5 tap ToTitleB\n";
  }
  int scores[2], near[2];
  for (int i = 0; i < 2; ++i) {
    int status = -1;
    const std::string out = run("--headless --seconds 300 --seed " + std::to_string(5 + i) + " --data-dir " +
                                    dir.string() + " --input " + script.string(),
                                status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\"scene\":\"StartScene\""), std::string::npos) << out;  // back on the title
    scores[i] = intField(out, "run_scores");
    near[i] = intField(out, "near_misses_total");
    ASSERT_GE(scores[i], 0) << "run " << i << " did not end: " << out;
  }
  qv::SaveStore store((dir / "save.db").string());
  EXPECT_EQ(store.loadInt(key::playnum), 2);
  EXPECT_EQ(store.loadFloat(key::BestScore), static_cast<float>(std::max(scores[0], scores[1])));
  EXPECT_EQ(store.loadInt(key::TotalMoney), scores[0] + scores[1]);
  EXPECT_EQ(store.loadInt(key::KamikaihiNum), near[0] + near[1]);
  EXPECT_GE(store.loadInt(key::playTime).value_or(-1), 1);
}
