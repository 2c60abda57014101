#pragma once
// The run scene with its skill executor, touched through the real hit test.
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/camera.h"
#include "engine/ui/pointer_router.h"
#include "game/scenes/process_state.h"
#include "game/skills/set_skill_manager.h"
#include "game/skills/skill_names.h"
#include "game/skills/touch_field.h"
#include "game/title/button_manager.h"
#include "run_fixture.h"

class SkillRunTest : public CalmRunSceneTest {
 protected:
  void SetUp() override {
    qv::Screen::setSize(1920, 1080);
    CalmRunSceneTest::SetUp();
    refresh();
  }
  /// Builds the run again with this loadout, as the start button would.
  void reload(int skill, int ability) {
    ButtonManager::skill1Num = skill;
    ButtonManager::skill2Num = ability;
    ASSERT_TRUE(engine.loadNow(scene::SampleScene));
    chara = engine.findWithTag(tag::Player);
    c = chara->getComponent<CharactorController>();
    rb = chara->getComponent<qv::Rigidbody2D>();
    calm();
    refresh();
  }
  void refresh() {
    skills = engine.findWithTag(tag::SkillManager)->getComponent<SetSkillManager>();
    field = engine.find(object::TouchField)->getComponent<TouchField>();
  }
  /// A finger down and up at a world point, as a player touches the stage.
  void touch(glm::vec2 world) {
    const glm::vec2 at = qv::Camera::main()->worldToScreen({world, 0.0f});
    router.pointerDown(engine, 7, at);
    router.pointerUp(engine, 7, at);
  }
  int count(const std::string& name) {
    int n = 0;
    engine.forEachObject([&](qv::GameObject& o) {
      if (o.name() == name && o.activeInHierarchy()) ++n;
    });
    return n;
  }

  SetSkillManager* skills = nullptr;
  TouchField* field = nullptr;
  qv::PointerRouter router;
};
