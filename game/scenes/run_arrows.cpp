#include "game/scenes/run_arrows.h"

#include <tuple>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"
#include "engine/present/particle_system.h"
#include "engine/present/sprite_renderer.h"
#include "game/arrows/arrow_generator.h"
#include "game/arrows/arrow_names.h"
#include "game/arrows/arrow_stats.h"
#include "game/arrows/level_manager.h"
#include "game/arrows/special_arrow_clock.h"
#include "game/run/charactor_controller.h"
#include "game/run/kaihi_manager.h"
#include "game/run/player_information.h"
#include "game/run/run_names.h"
#include "game/scenes/arrow_templates.h"
#include "game/scenes/stage_layout.h"

using namespace qv;
using scenes::arrows::Edge;

namespace scenes {
namespace {

// --- launcher values ------------------------------------------------------------
constexpr float kTopPxy = stage::kTopLineY;      // top arrows wait at the view's top edge
constexpr int kTopRangeMin = stage::kFloorMinX;  // top start x -7..8: the whole stage width
constexpr int kTopRangeMax = stage::kFloorMaxX;
constexpr float kRightPxy = 9.0f;  // right arrows wait just inside the view's right edge
constexpr float kLeftPxy = -8.4f;  // left arrows the same on the left (the stage sits 0.3 right)
constexpr int kSideRangeMin = -3;  // side volleys start at height -3..3
constexpr int kSideRangeMax = 4;

// --- force field ------------------------------------------------------------------
constexpr glm::vec3 kFieldPos{0.3f, 2.6f, 0};  // high over the stage centre
constexpr int kFieldOneIn = 3;                 // one roll in three attacks
constexpr float kFirstFieldRoll = 30;          // seconds before the first roll

// --- near miss ---------------------------------------------------------------------
constexpr glm::vec2 kZoneSize{1.6f, 2.2f};  // about half a body's width beyond each side
constexpr float kZoneCentreY = 0.65f;       // the character's body centre above its feet
constexpr int kKamikaihiScore = 5;          // bonus per near miss: five seconds of survival

std::vector<Template> table(Edge e) {
  using namespace scenes::arrows;
  // ArrowGenerator::ArrowType order: black, blue, green, red, yellow.
  return {blackArrow(e), blueArrow(e), greenArrow(e), redArrow(e), yellowArrow(e)};
}

ArrowGenerator& launcher(Scene& scene, const char* name, const char* tag, ArrowGenerator::GeneratorType type,
                         float pxy, int rangeMin, int rangeMax, Edge edge) {
  GameObject& o = scene.create(name);
  o.setTag(tag);
  auto& g = o.addComponent<ArrowGenerator>();
  g.generatorType = type;
  g.pxy = pxy;
  g.RangeMin = rangeMin;
  g.RangeMax = rangeMax;
  g.Arrows = table(edge);
  return g;
}

/// A bad table is reported and replaced by an empty one, which the launcher skips.
void checkLauncher(ArrowGenerator& g, const std::string& name) {
  if (!g.validate(name)) {
    Log::write("ArrowGenerator " + name + ": launcher switched off");
    g.setEnabled(false);
  }
}

void buildForceField(Scene& scene) {
  GameObject& o = scene.create(object::ForceFieldGenerator);
  auto& g = o.addComponent<ArrowGenerator>();
  g.generatorType = ArrowGenerator::GeneratorType::ForceField;
  g.random = kFieldOneIn;
  g.delta2 = kFirstFieldRoll;
  g.ForceBlueArrow = scenes::arrows::forceBlueArrow();
  o.transform().setLocalPosition(kFieldPos);

  GameObject& field = scene.create("ForceField");
  field.transform().setLocalPosition(kFieldPos);
  auto& look = field.addComponent<SpriteRenderer>();
  look.sprite = "fx_spark";
  look.size = {1.6f, 1.6f};
  look.color = {0.5f, 0.8f, 1.0f, 0.8f};
  look.sortingOrder = 35;
  auto& ps = field.addComponent<ParticleSystem>();
  ps.sprite = "fx_spark";
  ps.loop = true;
  ps.rate = 20;
  auto& hum = field.addComponent<AudioSource>();
  hum.clip = "warning";
  hum.loop = true;
  field.setActive(false);
  g.ForcrFieldobj = field;
  g.particleSytem = ps;
  g.biribiri = hum;
  checkLauncher(g, object::ForceFieldGenerator);
}

void buildZone(Scene& scene, PlayerInformation& info) {
  GameObject* chara = info.NowPlayer.get();
  if (!chara) {
    Log::write("addArrows: no character, near-miss zone not built");
    return;
  }
  GameObject& zone = chara->createChild(object::KamikaihiColl);
  zone.setTag(tag::KamikaihiCollider);
  zone.setLayer(layerNamed(layer::PlayerZones));  // kept off the stage, like the damage body
  zone.transform().setLocalPosition({0, kZoneCentreY, 0});
  // Its own body: the character must not hear the zone's contacts as its own.
  zone.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
  auto& box = zone.addComponent<BoxCollider2D>();
  box.setSize(kZoneSize);
  box.setTrigger(true);
  info.KamikaihiColl = zone;
  if (auto* c = chara->getComponent<CharactorController>()) c->KamikaihiColl = zone;

  GameObject& mgr = scene.create("KaihiManager");
  mgr.setTag(tag::Kamikaihi);
  auto& k = mgr.addComponent<KaihiManager>();
  k.charactor = *chara;
  k.kamikaihiPrefab = scenes::arrows::kamikaihiWord();
  k.thisScore = kKamikaihiScore;
  auto& feel = mgr.addComponent<FeedbackSet>();
  feel.sounds = {"kamikaihi"};
  feel.flash = {0.1f, {1, 1, 0.6f, 0.25f}};  // a faint warm flash
  k.feel = feel;
}

}  // namespace

void addNearMissZone(Scene& scene, PlayerInformation& info) { buildZone(scene, info); }

ArrowGenerator& addTopLauncher(Scene& scene, PlayerInformation& info, std::vector<Template> table) {
  auto& top = launcher(scene, object::ArrowGenerator, tag::ArrowGenerator, ArrowGenerator::GeneratorType::Top,
                       kTopPxy, kTopRangeMin, kTopRangeMax, Edge::Top);
  top.Arrows = std::move(table);
  checkLauncher(top, object::ArrowGenerator);
  info.TopGenerator = top;
  return top;
}

LevelManager& addLevelManager(Scene& scene, PlayerInformation& info) {
  GameObject& sched = scene.create(object::LevelManager);
  auto& lm = sched.addComponent<LevelManager>();
  // The schedule retunes whichever edge launchers the scene has.
  for (auto [g, o, r] : {std::tuple{&info.TopGenerator, &lm.TopGenerator, &lm.ToparrowGenerator},
                         std::tuple{&info.RightGenerator, &lm.RightGenerator, &lm.RightarrowGenerator},
                         std::tuple{&info.LeftGenerator, &lm.LeftGenerator, &lm.LeftarrowGenerator}}) {
    if (ArrowGenerator* gen = g->get()) {
      *o = gen->gameObject();
      *r = *gen;
    }
  }
  info.levelManager = lm;
  return lm;
}

void addArrows(Scene& scene, PlayerInformation& info) {
  using GT = ArrowGenerator::GeneratorType;
  buildZone(scene, info);

  addTopLauncher(scene, info, table(Edge::Top));
  auto& right = launcher(scene, object::ArrowGeneratorRight, tag::ArrowGeneratorRight, GT::Right, kRightPxy,
                         kSideRangeMin, kSideRangeMax, Edge::Right);
  auto& left = launcher(scene, object::ArrowGeneratorLeft, tag::ArrowGeneratorLeft, GT::Left, kLeftPxy,
                        kSideRangeMin, kSideRangeMax, Edge::Left);
  checkLauncher(right, object::ArrowGeneratorRight);
  checkLauncher(left, object::ArrowGeneratorLeft);
  info.RightGenerator = right;
  info.LeftGenerator = left;

  // Volley-only: events fire storms through it without touching the edge launchers.
  auto& volley = launcher(scene, object::ArrowGeneratorEvent, GameObject::kUntagged, GT::Top, kTopPxy,
                          kTopRangeMin, kTopRangeMax, Edge::Top);
  volley.isEventGene = true;
  checkLauncher(volley, object::ArrowGeneratorEvent);

  buildForceField(scene);

  addLevelManager(scene, info);

  // Fire and rare arrows: not in the five-kind tables, so a clock of their own.
  GameObject& special = scene.create(object::SpecialArrowClock);
  auto& sc = special.addComponent<SpecialArrowClock>();
  sc.fireArrows = {arrows::fireArrow(Edge::Top), arrows::fireArrow(Edge::Right),
                   arrows::fireArrow(Edge::Left)};
  sc.rareArrows = {arrows::rareArrow(Edge::Top), arrows::rareArrow(Edge::Right),
                   arrows::rareArrow(Edge::Left)};
  sc.spanMin = 8;  // a special arrow every 8 to 14 s
  sc.spanMax = 14;
  sc.span = 12;      // the first one after 12 s, once the opening burst has passed
  sc.rareOneIn = 4;  // one in four is rare
  sc.maxRare = 3;    // stuck rare arrows stay; at most three at a time
  sc.topY = kTopPxy;
  sc.topMinX = kTopRangeMin;
  sc.topMaxX = kTopRangeMax;
  sc.sideRightX = kRightPxy;
  sc.sideLeftX = kLeftPxy;
  sc.sideMinY = -2.5f;  // within reach of a standing or jumping character
  sc.sideMaxY = 2.5f;
  // Rare side arrows start inside the room: from outside they would stick in their own wall.
  sc.rareRightX = 7.2f;
  sc.rareLeftX = -6.6f;
  if (!sc.validate()) {
    Log::write("SpecialArrowClock: switched off");
    sc.setEnabled(false);
  }
}

void quietArrows() {
  auto& e = engine();
  for (const char* n : {object::ArrowGenerator, object::ArrowGeneratorRight, object::ArrowGeneratorLeft}) {
    if (GameObject* o = e.find(n))
      if (auto* g = o->getComponent<ArrowGenerator>()) g->setEnabled(false);
  }
  if (GameObject* o = e.find(object::ForceFieldGenerator))
    if (auto* g = o->getComponent<ArrowGenerator>()) g->delta2 = 1e9f;  // a started attack still runs
  if (GameObject* o = e.find(object::SpecialArrowClock))
    if (auto* c = o->getComponent<SpecialArrowClock>()) c->setEnabled(false);
}

}  // namespace scenes
