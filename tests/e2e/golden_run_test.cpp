// A fixed set of seeds and input scripts played through the real binary must give
// exactly the JSON recorded in tests/e2e/golden/headless.jsonl (wall-clock time
// left out). It guards refactors and speed work against changing what a player
// sees. When a change of behaviour is meant, regenerate the file with
// scripts/update-golden.sh and review the diff.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = QUIVER_GOLDEN_DIR;

std::string runQuiver(const std::string& args, int& status) {
  std::string out;
  FILE* p = popen((std::string(QUIVER_BIN) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int st = pclose(p);
  status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

std::vector<std::string> readLines(const fs::path& path, bool skipComments) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || (skipComments && l[0] == '#')) continue;
    lines.push_back(l);
  }
  return lines;
}

// "--input weave.txt" names a file beside the cases.
std::string resolveInputs(const std::string& args) {
  std::istringstream in(args);
  std::string out, word;
  bool nextIsInput = false;
  while (in >> word) {
    if (nextIsInput) word = (kGoldenDir / word).string();
    nextIsInput = word == "--input";
    out += (out.empty() ? "" : " ") + word;
  }
  return out;
}

std::string withoutWallClock(std::string json) {
  json = std::regex_replace(json, std::regex("\"wall_seconds\":[0-9.eE+-]+,"), "");
  while (!json.empty() && (json.back() == '\n' || json.back() == '\r')) json.pop_back();
  return json;
}

}  // namespace

TEST(GoldenRuns, HeadlessJsonMatchesTheRecordedRuns) {
  const std::vector<std::string> cases = readLines(kGoldenDir / "cases.txt", true);
  ASSERT_FALSE(cases.empty());
  std::vector<std::string> got;
  for (size_t i = 0; i < cases.size(); ++i) {
    const fs::path data =
        fs::temp_directory_path() / ("quiver_golden_" + std::to_string(getpid()) + "_" + std::to_string(i));
    fs::remove_all(data);
    fs::create_directories(data);
    int status = -1;
    const std::string out =
        runQuiver("--headless " + resolveInputs(cases[i]) + " --data-dir " + data.string(), status);
    fs::remove_all(data);
    ASSERT_EQ(status, 0) << cases[i] << " -> " << out;
    got.push_back(cases[i] + " => " + withoutWallClock(out));
  }
  const fs::path golden = kGoldenDir / "headless.jsonl";
  if (const char* update = std::getenv("QUIVER_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream f(golden);
    for (const auto& l : got) f << l << "\n";
    GTEST_SKIP() << "rewrote " << golden;
  }
  const std::vector<std::string> want = readLines(golden, false);
  ASSERT_EQ(want.size(), got.size()) << "cases and " << golden << " differ in length; regenerate it";
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]);
}
