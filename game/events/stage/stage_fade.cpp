#include "game/events/stage/stage_fade.h"

#include "engine/core/time.h"
#include "engine/ui/ui_tweens.h"
#include "game/run/run_names.h"

namespace {
constexpr float kFadeSeconds = 1;
}

std::vector<qv::SpriteRenderer*> StageFade::pictures(qv::GameObject& stage) {
  // Here the stage's look is spread over its pieces, so every piece fades with it.
  // Whatever has stuck to a piece (a rare arrow, say) is a grandchild and stays seen.
  std::vector<qv::SpriteRenderer*> out;
  auto add = [&out](qv::GameObject& o) {
    if (o.compareTag(tag::Damage)) return;
    for (qv::SpriteRenderer* r : o.getComponents<qv::SpriteRenderer>()) out.push_back(r);
  };
  add(stage);
  for (qv::Transform* c : stage.transform().children()) add(c->gameObject());
  return out;
}

void StageFade::start() {
  if (qv::GameObject* s = lookUp().stage) stage = *s;
  if (auto* a = audioSource.get()) a->play();
  fadeAll(0, false);
}

void StageFade::update() {
  delta += qv::Time::deltaTime();
  if (back_ || delta <= static_cast<float>(span)) return;
  back_ = true;
  if (auto* a = audioSource.get()) a->play();
  fadeAll(1, true);
}

void StageFade::fadeAll(float alpha, bool endAfter) {
  qv::GameObject* s = stage.get();
  const auto pics = s ? pictures(*s) : std::vector<qv::SpriteRenderer*>{};
  if (pics.empty()) {
    if (endAfter) EndEvent();
    return;
  }
  // All fades take the same time: the event ends when the last one lands.
  for (size_t i = 0; i < pics.size(); ++i) {
    qv::Tween t = qv::Tweens::fade(*pics[i], alpha, kFadeSeconds);
    if (endAfter && i + 1 == pics.size()) t.onComplete([this] { EndEvent(); });
  }
}
