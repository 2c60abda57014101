#pragma once
// A real run scene stepped with a fixed frame step: what the game tests drive.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/ui/ui_button.h"
#include "game/run/charactor_controller.h"
#include "game/run/world_manager.h"
#include "game/scenes/scene_registry.h"
#include "game/scenes/stage_layout.h"

class RunSceneTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    qv::Log::setEcho(false);
    qv::Log::clear();
    WorldManager::resetForProcessStart();
    scenes::registerAll(engine);
    ASSERT_TRUE(engine.loadNow("SampleScene"));
    chara = engine.findWithTag("Player");
    ASSERT_NE(chara, nullptr);
    c = chara->getComponent<CharactorController>();
    rb = chara->getComponent<qv::Rigidbody2D>();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(rb, nullptr);
  }

  void step(float seconds) {
    const int n = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < n; ++i) engine.frame(kDt);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kDt);
  }
  qv::UIButton& button(const std::string& name) {
    qv::GameObject* o = engine.find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->getComponent<qv::UIButton>();
  }
  void press(const std::string& name) { button(name).press(); }
  void release(const std::string& name) { button(name).release(); }
  glm::vec3 pos() const { return chara->transform().position(); }
  bool param(const char* name) const { return c->anim->getBool(name); }
  /// Puts the character at a world position at rest and lets contacts settle.
  void teleport(glm::vec3 p, int settleFrames = 3) {
    chara->transform().setPosition(p);
    rb->setVelocity({0, 0});
    frames(settleFrames);
  }

  qv::Engine engine{1};
  qv::GameObject* chara = nullptr;
  CharactorController* c = nullptr;
  qv::Rigidbody2D* rb = nullptr;
};
