#include "game/scenes/side_scene.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "game/arrows/arrow_generator.h"
#include "game/arrows/arrow_names.h"
#include "game/arrows/side/side_launcher.h"
#include "game/run/player_information.h"
#include "game/run/run_mode.h"
#include "game/run/run_names.h"
#include "game/scenes/arrow_templates.h"
#include "game/scenes/run_arrows.h"
#include "game/scenes/sample_scene.h"
#include "game/scenes/side_arrow_templates.h"

using namespace qv;

namespace scenes {
namespace {

// --- side launchers -----------------------------------------------------------------
constexpr float kRightX = 9.0f;  // just outside the right wall, inside the view
constexpr float kLeftX = -8.4f;  // the same on the left (the stage sits 0.3 right)
constexpr int kSpanMin = 2;      // a side arrow every 2 or 3 s from each side
constexpr int kSpanMax = 4;
constexpr float kFirstLeft = 1;   // the first one after a second, as the launcher starts
constexpr float kFirstRight = 2;  // the right one a beat later, so the two never open together

template <class L>
void sideLauncher(Scene& scene, const char* name, float x, side::Side s, float firstSpan) {
  GameObject& o = scene.create(name);
  o.setTag(name);
  auto& g = o.addComponent<L>();
  g.arrowStartPosX = x;
  g.spanMin = kSpanMin;
  g.spanMax = kSpanMax;
  g.span = firstSpan;
  g.Arrows = side::table(s);
  if (!g.validate(name)) g.setEnabled(false);
}

// The yellow arrows bounce off the stage only; they pass each other and the items.
void yellowLayers() {
  auto& w = engine().system<PhysicsWorld>();
  const int yellow[] = {layerNamed(layer::TopYellowArrow), layerNamed(layer::LeftYellowArrow),
                        layerNamed(layer::RightYellowArrow)};
  const int items = layerNamed(layer::Items);
  const int arrows = layerNamed(layer::Arrows);
  for (int a : yellow) {
    for (int b : yellow) w.setLayerCollision(a, b, false);
    w.setLayerCollision(a, items, false);
    w.setLayerCollision(a, 0, false);       // other arrows
    w.setLayerCollision(a, arrows, false);  // the top launcher's
  }
}

}  // namespace

void addSideArrows(Scene& scene, PlayerInformation& info) {
  using namespace scenes::arrows;
  yellowLayers();
  addNearMissZone(scene, info);
  // The top launcher keeps its own kinds; its yellow one is the family's.
  addTopLauncher(scene, info,
                 {blackArrow(Edge::Top), blueArrow(Edge::Top), greenArrow(Edge::Top), redArrow(Edge::Top),
                  side::topYellowArrow()});
  sideLauncher<ArrowGeneratorLeft>(scene, tag::ArrowGeneratorLeft, kLeftX, side::Side::Left, kFirstLeft);
  sideLauncher<ArrowGeneratorRight>(scene, tag::ArrowGeneratorRight, kRightX, side::Side::Right, kFirstRight);
  addLevelManager(scene, info);
  // The moving wall: six laps over the stage, the first 72 s of the run.
  const Template wall = side::yellowWall();
  engine().spawn(wall, {-4, 3, 0});
}

void buildSideScene(Scene& scene) {
  buildRunScene(scene, {addSideArrows, {}, false});
  RunMode::isSide = true;
}

}  // namespace scenes
