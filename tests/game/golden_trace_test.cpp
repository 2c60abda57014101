// Long runs the character cannot lose, with arrows flying the whole time: once a
// second the run's counters and a digest of every object's place are written out
// and compared with tests/game/golden/trace.txt. Contact and dispatch changes
// that alter play show up here first. When a change of behaviour is meant,
// regenerate with scripts/update-golden.sh and review the diff.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/arrows/arrow_stats.h"
#include "game/run/hp_manager.h"
#include "game/run/run_names.h"
#include "run_fixture.h"

namespace {

const std::filesystem::path kTrace = std::filesystem::path(QUIVER_GOLDEN_DIR) / "trace.txt";

std::string line(qv::Engine& e, int second) {
  double sx = 0, sy = 0, sr = 0;
  size_t n = 0;
  e.forEachObject([&](qv::GameObject& o) {
    if (o.isDestroying()) return;
    const glm::vec3 p = o.transform().position();
    ++n;
    // Weighted by creation index, so two objects swapping places still changes the sum.
    sx += p.x * static_cast<double>(n);
    sy += p.y * static_cast<double>(n);
    sr += o.transform().rotation();
  });
  float hearts = -1;
  if (qv::GameObject* h = e.findWithTag(tag::HPmanage)) hearts = h->getComponent<HPmanager>()->HPnum;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "t=%d score=%d near=%d arrows=%ld objects=%zu hearts=%g x=%.9g y=%.9g r=%.9g", second,
                WorldManager::score, WorldManager::KamikaihiNum, RunRecord::current().arrowsSpawned, n,
                hearts, sx, sy, sr);
  return buf;
}

class GoldenTrace : public RunSceneTest {};

}  // namespace

TEST_F(GoldenTrace, UnlosableRunsReplayExactly) {
  std::vector<std::string> got;
  // Three runs from three seeds; the fixture's engine plays the first.
  for (uint64_t seed : {1, 2, 3}) {
    std::unique_ptr<qv::Engine> local;
    if (seed != 1) {
      WorldManager::resetForProcessStart();
      local = std::make_unique<qv::Engine>(seed);
      scenes::registerAll(*local);
      ASSERT_TRUE(local->loadNow(scene::SampleScene));
    }
    qv::Engine& e = local ? *local : engine;
    e.makeCurrent();
    e.findWithTag(tag::HPmanage)->getComponent<HPmanager>()->isDebug = true;
    got.push_back("seed " + std::to_string(seed));
    const char* moves[] = {"RightButton", "LeftButton"};
    for (int s = 1; s <= 75; ++s) {
      // Run one way for most of a second, hop every third second.
      auto* move = e.find(moves[s % 2])->getComponent<qv::UIButton>();
      auto* jump = e.find(object::JumpButton)->getComponent<qv::UIButton>();
      move->press();
      if (s % 3 == 0) jump->press();
      for (int f = 0; f < 10; ++f) e.frame(kDt);
      if (s % 3 == 0) jump->release();
      for (int f = 10; f < 45; ++f) e.frame(kDt);
      move->release();
      for (int f = 45; f < 60; ++f) e.frame(kDt);
      got.push_back(line(e, s));
    }
  }
  engine.makeCurrent();
  if (const char* update = std::getenv("QUIVER_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream f(kTrace);
    for (const auto& l : got) f << l << "\n";
    GTEST_SKIP() << "rewrote " << kTrace;
  }
  std::vector<std::string> want;
  std::ifstream in(kTrace);
  for (std::string l; std::getline(in, l);) want.push_back(l);
  ASSERT_EQ(want.size(), got.size()) << kTrace << " is out of date; regenerate it";
  int shown = 0;
  for (size_t i = 0; i < got.size() && shown < 5; ++i) {
    if (got[i] != want[i]) {
      ADD_FAILURE() << "line " << i + 1 << "\n want " << want[i] << "\n got  " << got[i];
      ++shown;
    }
  }
}
