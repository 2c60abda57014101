// Replays are tied to the simulation version, not the build, so the version
// must change exactly when the simulation's results do. The golden runs pin the
// results: their digest is listed here under the version that produces them.
// Results changed on purpose (the golden files regenerated): raise
// kSimulationVersion and add the new digest under it. A golden case added with
// nothing else changed: add its digest under the same version.
#include "common/simulation_version.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "common/replay_file.h"

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SimulationVersion, TheGoldenRunsBelongToTheVersionReplaysAreTiedTo) {
  const std::map<int, std::set<uint32_t>> digests = {
      {1, {0x0265763cu}},
  };
  const std::string golden = QUIVER_GOLDEN_DIR;
  const std::string results =
      readAll(golden + "/trace.txt") + readAll(golden + "/../../e2e/golden/headless.jsonl");
  const uint32_t digest = replay::crc32(results);
  auto it = digests.find(replay::kSimulationVersion);
  ASSERT_NE(it, digests.end()) << "no digests listed for simulation version " << replay::kSimulationVersion;
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08xu", digest);
  EXPECT_TRUE(it->second.count(digest))
      << "the golden runs changed (digest " << hex << ") but the simulation version is still "
      << replay::kSimulationVersion << ": raise it, so no replay plays differently than it was recorded";
}

}  // namespace
