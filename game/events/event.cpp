/*
 * Runs the cycle between events: a pause clock fills, an event is picked, its title flies in and
 * out, and the generator is told to spawn. The clock stops at the pick and resumes when the shared
 * end flag is seen. A game over breaks the cycle by stopping the announcement.
 */
#include "game/events/event.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_text.h"
#include "game/arrows/level_manager.h"
#include "game/events/event_generator.h"
#include "game/run/hp_manager.h"
#include "game/run/run_names.h"
#include "game/run/run_record.h"
#include "game/run/world_manager.h"

void Event::start() {
  // Flags from the previous run are process-wide and may still be set.
  if (EventGenerator* g = eveGen.get()) num = g->AllDebugFrom;
  if (qv::GameObject* o = qv::engine().findWithTag(tag::HPmanage))
    hp_ = o->getComponentInChildren<HPmanager>();
  // Left set, this would make the first update count an event's end, with its level change, before
  // any event had run.
  WorldManager::reEvent = false;
  ArrowSD = false;
  isKakasi = false;
}

void Event::update() {
  if (!lettersLeft_ && hp_ && hp_->gameOverStarted()) lettersLeave();
  const float dt = qv::Time::deltaTime();
  // A later "time" item does not restart the spell: it ends 15 s after it began.
  if (ArrowSD) {
    SDelta += dt;
    if (SDelta > 15) {
      ArrowSD = false;
      SDelta = 0;
    }
  }
  if (WorldManager::reEvent) {
    // Cleared as soon as it is seen, so one end is handled once and not again next frame.
    WorldManager::reEvent = false;
    if (LevelManager* lm = levelManager.get()) lm->LevelChange(WorldManager::PlayTime);
    RunRecord::current().directorEventEnded();
    isCount = true;
    delta += dt;
  } else if (isCount) {
    delta += dt;
  }
  if (delta > static_cast<float>(span)) EventAppear();
}

void Event::EventAppear() {
  delta = 0;
  isCount = false;
  EventGenerator* g = eveGen.get();
  // With nothing registered the director stays quiet for the rest of the run.
  if (!g || g->EvePre.empty()) return;
  const int count = static_cast<int>(g->EvePre.size());
  number = qv::engine().random().range(0, count);
  if (g->isDebug) number = g->debugNum;
  // The walk is tested last, so it overrides both the random draw and debugNum. With 6 templates
  // and num at 6, number becomes 0 and num 1.
  if (g->isAllDebug) {
    number = num % count;  // after the last template the walk starts again at 0
    num = number + 1;
  }
  // There may be fewer titles than templates; the range check keeps such a pick from reading past
  // the list.
  const std::string text = number >= 0 && number < static_cast<int>(g->EveText.size())
                               ? g->EveText[static_cast<size_t>(number)]
                               : "";
  startRoutine(TextOneToOne(text));
}

void Event::lettersLeave() {
  lettersLeft_ = true;
  stopAllRoutines();
  for (size_t s = 0; s < texts.size() && s < StartPositions.size(); ++s) {
    qv::GameObject* slot = texts[s].get();
    if (!slot) continue;
    // A letter still flying out would otherwise keep its old move, which would compete with the
    // one sending it home.
    qv::TweenSystem::current().kill(*slot);
    if (slot->transform().localPosition() != StartPositions[s])
      qv::Tweens::localMove(*slot, StartPositions[s], 1.0f).setUpdate(true);
  }
}

// Shifts short titles along the row: 4 letters land on places 2 to 5, 5 letters on places 1 to 5.
int Event::letterOffset(int n) {
  if (n == 5) return 1;
  if (n == 4) return 2;
  return 0;
}

std::vector<std::string> Event::letters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xE3 shifted right by 4 is 0xE, so 3 bytes. A stray byte
    // counts as 1, so the loop still advances.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    out.push_back(text.substr(i, len));
    i += len;
  }
  return out;
}

// The text is taken by value because the routine outlives the caller's local string across its
// waits.
qv::Routine Event::TextOneToOne(std::string message) {
  co_await qv::wait(1.0f);
  const std::vector<std::string> ls = letters(message);
  const int n = static_cast<int>(ls.size());
  a = letterOffset(n);
  for (int i = 0; i < n; ++i) {
    const size_t s = static_cast<size_t>(i);
    // A slot or place the scene did not provide is skipped (a title too long).
    if (s >= texts.size() || s >= StartPositions.size() || s + static_cast<size_t>(a) >= setPositions.size())
      continue;
    qv::GameObject* slot = texts[s].get();
    if (!slot) continue;
    if (auto* label = slot->getComponent<qv::UIText>()) label->text = ls[s];
    // Puts the slot at its resting place first, so the flight starts there wherever the last title
    // left it.
    slot->transform().setLocalPosition(StartPositions[s]);
    qv::Tweens::localMove(*slot, setPositions[s + static_cast<size_t>(a)], 1.0f);
    qv::Tweens::shakeScale(*slot, 5.5f, 0.01f, 10, 90, false);
  }
  co_await qv::wait(4.5f);
  for (int i = 0; i < n; ++i) {
    const size_t s = static_cast<size_t>(i);
    if (s >= texts.size() || s >= StartPositions.size()) continue;
    if (qv::GameObject* slot = texts[s].get()) qv::Tweens::localMove(*slot, StartPositions[s], 1.0f);
  }
  // At once, without waiting for the letters to fly home.
  if (EventGenerator* g = eveGen.get()) g->isEvent = true;
}
