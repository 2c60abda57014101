#pragma once
// The event director and announcer: waits `span` seconds, picks the next event,
// flies its title in letter by letter, and hands the pick to the spawner. Also
// owns the run-wide flags of slowed arrows and the scarecrow decoy.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"
#include "game/run/scene_channel.h"

class EventGenerator;
class HPmanager;
class LevelManager;

class Event : public qv::Behaviour, public EventFlags {
 public:
  int span = 30;        // seconds from an event's end (or the run's start) to the next announcement
  bool isCount = true;  // the pause clock runs
  float delta = 0;      // pause clock
  float SDelta = 0;     // slowed-arrow clock
  qv::Ref<EventGenerator> eveGen;
  int number = 0;                              // the current pick; the spawner reads it
  std::vector<qv::Ref<qv::GameObject>> texts;  // letter slots, each carrying a label
  std::vector<glm::vec3> StartPositions;       // resting local position of each slot
  std::vector<glm::vec3> setPositions;         // on-screen local positions letters fly to
  int a = 0;                                   // letter offset into setPositions for the current text
  int num = 0;                                 // next event of the walk-through debug mode
  qv::Ref<LevelManager> levelManager;

  void start() override;
  void update() override;

  /// The pick: resets the pause clock, chooses `number` and starts the announcement.
  void EventAppear();
  /// The flying-letter announcement of `message`; sets eveGen.isEvent 5.5 s in.
  qv::Routine TextOneToOne(std::string message);

  /// The offset into setPositions for a text of n characters: 1 for 5, 2 for 4, else 0.
  static int letterOffset(int n);
  /// Splits a UTF-8 text into its characters, one per letter slot. Titles use
  /// characters of the basic plane only, so the count equals their UTF-16 length.
  static std::vector<std::string> letters(const std::string& text);

 private:
  /// The game over has frozen the game clock: letters in flight would hang over
  /// the results for good, so they fly home on real time and the announcement stops.
  void lettersLeave();

  qv::Ref<HPmanager> hp_;     // whose game over the letters leave with
  bool lettersLeft_ = false;  // lettersLeave has run
};
