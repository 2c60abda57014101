#include "game/scenes/practice_scene.h"

#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/sprite_renderer.h"
#include "game/characters/chara_skebo.h"
#include "game/run/hp_manager.h"
#include "game/run/run_names.h"
#include "game/run/title_return.h"
#include "game/scenes/loadout_entries.h"
#include "game/scenes/sample_scene.h"
#include "game/scenes/stage_layout.h"
#include "game/scenes/ui_build.h"
#include "game/skills/practice_run.h"
#include "game/skills/skill_names.h"
#include "game/skills/use_skill_manager.h"

using namespace qv;
using namespace scenes::ui;

namespace scenes {
namespace {

struct PracticeValues {
  // The move buttons: a column down the right edge, under the pause button.
  glm::vec2 firstButton{-90, -190};
  float buttonStep = 100;
  float buttonSize = 90;
  glm::vec2 backAt{0, 80}, backSize{300, 100};  // bottom centre, between the thumbs
  // The crawler: feet on the surface, its body a thin upright box a little
  // ahead of the feet. Turning in a corner swings the box off the surface it
  // leaves (it is thinner than the contact strips are deep, and stands
  // further ahead than they reach), so each corner turns once.
  glm::vec3 skeboStart{-3.0f, stage::kFloorTop, 0.0f};
  glm::vec2 skeboBox{0.1f, 0.5f};  // along the surface, away from it
  float skeboAhead = 0.3f;         // the box's centre ahead of the feet
  glm::vec2 skeboLook{0.9f, 0.6f};
  float gravityPower = 30;  // its own pull onto the surface, newtons on 1 kg
};

void addCrawler(Scene& scene, const PracticeValues& v, HPmanager* hp) {
  GameObject& o = scene.create("CharaSkebo");
  o.transform().setPosition(v.skeboStart);
  auto& rb = o.addComponent<Rigidbody2D>();
  rb.setMass(1);
  rb.setGravityScale(0);  // it pulls itself onto whatever it touches
  rb.setConstraints(RigidbodyConstraints2D::FreezeRotation);
  auto& box = o.addComponent<BoxCollider2D>();
  box.setSize(v.skeboBox);
  box.setOffset({v.skeboAhead, v.skeboBox.y / 2});
  box.setFriction(0);
  auto& look = o.addComponent<SpriteRenderer>();
  look.sprite = "skebo";
  look.pivot = {0.5f - v.skeboAhead / v.skeboLook.x, 0.0f};  // the picture round the box, feet down
  look.size = v.skeboLook;
  look.sortingOrder = 19;
  auto& s = o.addComponent<CharaSkebo>();
  s.rg2d = rb;
  s.gravityPower = v.gravityPower;
  s._renderer = look;
  if (hp) s.hpM = *hp;
}

}  // namespace

void buildPracticeScene(Scene& scene) {
  const PracticeValues v;
  buildSampleScene(scene, {});  // no events: the moves are the point here
  HPmanager* hp = nullptr;
  GameObject* canvasObj = nullptr;
  for (const auto& o : scene.objects()) {
    if (auto* h = o->getComponent<HPmanager>()) hp = h;
    if (o->name() == "Canvas") canvasObj = o.get();
  }
  if (hp) hp->isDebug = true;  // nothing is lost while practising
  // so the hearts, which would only run empty, are not shown.
  for (const auto& o : scene.objects())
    if (o->name().rfind("Heart", 0) == 0 && o->getComponent<UIImage>()) o->setActive(false);
  scene.create("PracticeRun").addComponent<PracticeRun>();  // and nothing is booked
  addCrawler(scene, v, hp);
  if (!canvasObj) return;
  for (int i = 0; i < skills::kSkillCount; ++i) {
    const LoadoutEntry& e = kSkillEntries[static_cast<size_t>(i)];
    UIButton& b =
        button(*canvasObj, object::PracticeSkillB + std::to_string(i), e.icon, "", kTopRight,
               {v.firstButton.x, v.firstButton.y - v.buttonStep * i}, glm::vec2(v.buttonSize), nullptr);
    auto& use = b.gameObject().addComponent<UseSkillManager>();
    use.skillNum = i;
    b.onClick.push_back(call(use, &UseSkillManager::OnClick));
  }
  button(*canvasObj, object::PracticeBackB, "btn_wide", "もどる", kBottom, v.backAt, v.backSize,
         [] { returnToTitle(scene::StartScene); });
}

}  // namespace scenes
