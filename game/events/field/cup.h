#pragma once
// The flood: pipes bring water that rises to -1 twice, sinks back to -2 in
// between, and finally drains to -7; the end flag comes when it is drained (31 s).
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

namespace qv {
class AudioSource;
}

class Cup : public EventRoot {
 public:
  qv::Ref<qv::GameObject> water;         // the water body; its area is tagged "water"
  qv::Ref<qv::GameObject> pipes;         // the pipes that bring the water
  qv::Ref<qv::GameObject> streams;       // what pours from the pipes while the water rises
  qv::Ref<qv::GameObject> mask;          // PlayerInformation::StageMask, taken at creation
  qv::Ref<qv::AudioSource> audioSource;  // the water sound, looping while the flood runs
  qv::Ref<qv::AudioSource> audio2;       // documented field; nothing reads it
  bool c = false;                        // the game-over stop of the sound has been done

  void start() override;
  void update() override;

  /// The water is drained and the end flag raised; the pipes are on their way out.
  bool drained() const { return drained_; }

 private:
  qv::Routine CupRotate();
  void End();
  bool drained_ = false;
};
