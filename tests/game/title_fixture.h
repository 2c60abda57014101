/*
 * Gives title tests an engine, a save store in a temporary folder and a browser that records the
 * addresses it is given, with process-wide state reset first. SetUp loads no scene itself:
 * openTitle does that and runs one frame, step advances time, and find and store read the outcome.
 * A derived SetUp must call this one first.
 */
#pragma once
// The title scene over a save store in a fresh folder of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/browser.h"
#include "engine/platform/settings.h"
#include "engine/store/device_storage.h"
#include "game/run/run_names.h"
#include "game/run/world_manager.h"
#include "game/scenes/process_state.h"
#include "game/scenes/scene_registry.h"
#include "game/title/shop_manager.h"

class TitleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::Log::setEcho(false);
    scenes::resetProcessState();
    dir = std::filesystem::temp_directory_path() /
          ("quiver_title_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    qv::DeviceStorage::setDataDir(dir.string());
    auto browser = std::make_unique<qv::RecordingBrowser>();
    // Taken before the move below empties the unique_ptr; tests read the recorded addresses
    // through it.
    this->browser = browser.get();
    qv::BrowserOpener::replace(std::move(browser));
    scenes::registerAll(engine);
  }
  void TearDown() override {
    qv::DeviceStorage::close();
    qv::DeviceStorage::setDataDir("");
    qv::BrowserOpener::replace(nullptr);
    std::filesystem::remove_all(dir);
  }
  /// Creates (or re-creates) the title scene, as a return from a run does.
  void openTitle() {
    ASSERT_TRUE(engine.loadNow(scene::StartScene));
    engine.frame(1.0f / 60);
  }
  // Rounds to whole 60 Hz frames: 0.1 s gives 6, and 0.02 s gives 1.2 + 0.5, cut to 1.
  void step(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine.frame(1.0f / 60);
  }
  template <class T>
  T* find(const std::string& objectName) {
    qv::GameObject* o = engine.find(objectName);
    return o ? o->getComponent<T>() : nullptr;
  }
  qv::SaveStore& store() { return qv::DeviceStorage::saves(); }

  qv::Engine engine{1};
  std::filesystem::path dir;
  qv::RecordingBrowser* browser = nullptr;
};
