// Every arrow leaves by its own rule: two minutes of the full arrow stream, with
// a retune every 20 s as the event director would do, keep the live objects bounded.
#include <algorithm>

#include "arrow_fixture.h"
#include "game/run/player_information.h"

TEST_F(ArrowSceneTest, LiveObjectsStayBoundedOverTwoMinutesOfArrows) {
  untouchable();  // the character survives, so the clock never freezes
  auto* lm = PlayerInformation::find()->levelManager.get();
  step(10.0f);
  const size_t settled = engine.objectCount();
  size_t peak = settled;
  for (int t = 10; t < 120; t += 1) {
    if (t % 20 == 0) lm->LevelChange(WorldManager::PlayTime);
    step(1.0f);
    peak = std::max(peak, engine.objectCount());
  }
  const long spawned = RunRecord::current().arrowsSpawned;
  EXPECT_GT(spawned, 100);
  // A screenful of arrows (each with its parts), three stuck rare arrows and a
  // force-field burst at most; nothing that grows with the number fired.
  EXPECT_LT(peak, settled + 200) << "settled " << settled << ", spawned " << spawned;
  EXPECT_LT(engine.objectCount(), settled + 120);
  std::printf("arrows spawned %ld, objects settled %zu, peak %zu, end %zu, near misses %d\n", spawned,
              settled, peak, engine.objectCount(), WorldManager::KamikaihiNum);
}
