#pragma once
// A real run scene stepped with a fixed frame step: what the game tests drive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/store/device_storage.h"
#include "engine/ui/ui_button.h"
#include "game/run/charactor_controller.h"
#include "game/run/run_names.h"
#include "game/run/world_manager.h"
#include "game/scenes/process_state.h"
#include "game/scenes/run_arrows.h"
#include "game/scenes/scene_registry.h"
#include "game/scenes/stage_layout.h"

class RunSceneTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    // Whatever the scenes save goes to a folder of this test's own.
    dataDir = std::filesystem::temp_directory_path() /
              ("quiver_run_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    qv::DeviceStorage::setDataDir(dataDir.string());
    qv::Log::setEcho(false);
    qv::Log::clear();
    scenes::resetProcessState();
    scenes::registerAll(engine);
    ASSERT_TRUE(engine.loadNow(scene::SampleScene));
    chara = engine.findWithTag(tag::Player);
    ASSERT_NE(chara, nullptr);
    c = chara->getComponent<CharactorController>();
    rb = chara->getComponent<qv::Rigidbody2D>();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(rb, nullptr);
  }

  void TearDown() override {
    qv::DeviceStorage::close();
    qv::DeviceStorage::setDataDir("");
    std::filesystem::remove_all(dataDir);
  }

  /// Switches every arrow source off, so a test sees only what it sets up.
  void calm() { scenes::quietArrows(); }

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

  std::filesystem::path dataDir;
  qv::Engine engine{1};
  qv::GameObject* chara = nullptr;
  CharactorController* c = nullptr;
  qv::Rigidbody2D* rb = nullptr;
};

/// The run scene without arrows: movement and hearts tests see only what they set up.
class CalmRunSceneTest : public RunSceneTest {
 protected:
  void SetUp() override {
    RunSceneTest::SetUp();
    calm();
  }
};
