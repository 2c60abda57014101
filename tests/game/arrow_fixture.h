#pragma once
// The real run scene with its own arrow stream switched off, so a test places
// exactly the arrows it talks about.
#include <memory>
#include <string>

#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/arrows/arrow_generator.h"
#include "game/arrows/arrow_names.h"
#include "game/arrows/arrow_stats.h"
#include "game/arrows/level_manager.h"
#include "game/arrows/special_arrow_clock.h"
#include "game/events/event.h"
#include "game/run/kaihi_check.h"
#include "game/run/run_names.h"
#include "game/scenes/arrow_templates.h"
#include "game/scenes/run_arrows.h"
#include "run_fixture.h"

// The run fixture resets every process-wide static (Event::ArrowSD among them).
class ArrowSceneTest : public RunSceneTest {
 protected:
  ArrowGenerator* launcher(const std::string& name) {
    qv::GameObject* o = engine.find(name);
    return o ? o->getComponent<ArrowGenerator>() : nullptr;
  }
  /// Stops the launchers' own firing and the special-arrow clock.
  void quiet() { scenes::quietArrows(); }
  /// The character can no longer be hit (arrows fly through it).
  void untouchable() { setTouchable(false); }
  void setTouchable(bool on) {
    if (!charaBody) charaBody = engine.find(object::CharaBody);  // found while active
    charaBody->setActive(on);
  }
  qv::Ref<qv::GameObject> charaBody;

  qv::GameObject& spawn(const qv::Template& t, glm::vec3 pos) { return engine.spawn(t, pos); }

  /// Runs frames while the object lives (at most `seconds`); true if it ended.
  bool runUntilGone(qv::GameObject& obj, float seconds) {
    qv::Ref<qv::GameObject> r(obj);
    for (int i = 0; i < static_cast<int>(seconds / kDt) && r; ++i) engine.frame(kDt);
    return !r;
  }
};

/// Records, when the sensor's object goes, whether the arrow had closed its sensor.
class SensorWitness : public qv::Behaviour {
 public:
  std::shared_ptr<int> closed = std::make_shared<int>(-1);  // -1: not destroyed yet
  KaihiCheck* check = nullptr;  // a sibling: still in memory while the object's onDestroy hooks run
  void onDestroy() override { *closed = check && check->isDestroy ? 1 : 0; }
};

inline std::shared_ptr<int> witness(qv::GameObject& arrow) {
  qv::Transform* s = arrow.transform().find(object::KaihiCheck);
  if (!s) return nullptr;
  auto& w = s->gameObject().addComponent<SensorWitness>();
  w.check = s->gameObject().getComponent<KaihiCheck>();
  return w.closed;
}
