// The crush ending in the run scene: a floor and a ceiling of two solids that
// squeeze the character end the run after 0.3 s; the two strips of one thin
// block, touched together beside its end, never do.
#include "engine/physics/colliders_2d.h"
#include "game/events/yellow_wall_manager.h"
#include "game/run/hp_manager.h"
#include "run_fixture.h"

namespace {
namespace st = scenes::stage;
using Type = YellowWallManager::Type;
}  // namespace

class CrushTest : public CalmRunSceneTest {
 protected:
  void SetUp() override {
    CalmRunSceneTest::SetUp();
    wall = engine.find("YellowWallManager")->getComponent<YellowWallManager>();
    hp = engine.findWithTag(tag::HPmanage)->getComponent<HPmanager>();
    wall->delta = -1e9f;  // no block but the test's own
  }
  /// Stands the block of `placement` and returns its world box (centre, half size).
  qv::GameObject& stand(Type placement) {
    wall->clearBlocks();
    wall->place(static_cast<int>(placement));
    frames(1);
    return *wall->blockFor(placement);
  }
  /// Steps up to `seconds`, counting the frames on which both flags were set.
  int wedgedFrames(float seconds) {
    int n = 0;
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      frames(1);
      if (c->isGround && c->isCeil) ++n;
    }
    return n;
  }
  YellowWallManager* wall = nullptr;
  HPmanager* hp = nullptr;
};

TEST_F(CrushTest, BothStripsOfAThinSlabTouchedBesideItsEndAreNoCrush) {
  struct Case {
    Type placement;
    int end;    // -1 the left end, 1 the right end
    bool jump;  // jumps from the floor into the end's face; else starts against it in the air
  };
  const Case cases[] = {{Type::LDown, -1, false}, {Type::LDown, 1, false}, {Type::LUp, -1, false},
                        {Type::LUp, 1, false},    {Type::LDown, -1, true}, {Type::LDown, 1, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "placement " << static_cast<int>(k.placement) << " end " << k.end
                                    << (k.jump ? " jumping in" : " against its face"));
    qv::GameObject& slab = stand(k.placement);
    const glm::vec2 size = slab.getComponent<qv::BoxCollider2D>()->size();
    const glm::vec3 at = slab.transform().position();
    const float half = chara->getComponent<qv::BoxCollider2D>()->size().x / 2;
    // Just off the end, pressing toward the slab.
    const float x = at.x + k.end * (size.x / 2 + half + 0.02f);
    const char* toward = k.end > 0 ? object::LeftButton : object::RightButton;
    teleport({x, k.jump ? st::kFloorTop : at.y - 0.9f, 0});
    if (k.jump) {
      press(object::JumpButton);
      frames(1);
      release(object::JumpButton);
      step(0.25f);  // up beside the end, then into it
    }
    press(toward);
    const int wedged = wedgedFrames(2);
    release(toward);
    EXPECT_GT(wedged, static_cast<int>(0.3f / kDt)) << "never held against the end";
    EXPECT_FALSE(c->OnceGameOver);
    EXPECT_FALSE(hp->gameOverStarted());
    if (c->OnceGameOver) return;
  }
}

TEST_F(CrushTest, ABlockPressingOnTheHeadOfACharacterOnTheFloorCrushes) {
  // The low slab let down onto the head: floor and block are two solids.
  qv::GameObject& slab = stand(Type::LDown);
  const float thick = slab.getComponent<qv::BoxCollider2D>()->size().y;
  const float tall = chara->getComponent<qv::BoxCollider2D>()->size().y;
  teleport({slab.transform().position().x, st::kFloorTop, 0});
  slab.transform().setPosition({slab.transform().position().x, st::kFloorTop + tall + thick / 2 + 0.02f, 0});
  step(0.25f);
  EXPECT_FALSE(c->OnceGameOver);
  step(0.1f);
  EXPECT_TRUE(c->OnceGameOver);
}
