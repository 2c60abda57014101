#pragma once
// The bird count: birds fly past, three counts are offered on three boards, and
// the player answers by where the character stands when the countdown ends. A
// right answer brings five bonus balloons, a wrong one a volley of blue arrows.
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/present/audio_source.h"
#include "engine/routine/routine.h"
#include "engine/ui/ui_text.h"
#include "game/events/event_root.h"

class PlayerInformation;

class Bird : public EventRoot {
 public:
  enum class ScoreItem { up1 = 0, up5 = 1, up10 = 2, up30 = 3, up50 = 4, up100 = 5 };

  int BirdNum = 0;
  qv::Template bird;
  std::vector<glm::vec3> move1, move2, move3, move4;  // flight paths, world coordinates
  int r = 0;
  qv::Ref<qv::GameObject> go;
  qv::Ref<qv::UIText> textL, textC, textR;
  qv::Ref<qv::GameObject> L, C, R;
  qv::Ref<qv::UIText> count;
  qv::Ref<qv::GameObject> countPlate;  // what the countdown shows on, up while the choice is open
  int countDown = 5;
  float time = 0;
  bool isSet = false;
  int selectNum = 0;  // -1 left, 0 centre, 1 right
  int answer = 0;     // the board with the true count
  qv::Ref<PlayerInformation> playerInformation;
  std::array<qv::Ref<qv::AudioSource>, 4> audioSources;  // reveal, right, wrong, choice opens
  qv::Template BaloonPrefab;
  int thisScore = 1;
  ScoreItem scoreItem = ScoreItem::up1;

  float birdGap = 0.4f;    // seconds between birds
  float flightTime = 4;    // seconds of one bird's path
  float leftEdge = -1.3f;  // the character left of this stands on the left board
  float rightEdge = 2.5f;  // ... right of this on the right board
  float chosenScale = 1.5f;

  /// The three offered counts and the board that is right, for a draw of 0 to 2.
  struct Boards {
    int left, centre, right, answer;
  };
  static Boards boardsFor(int birdNum, int draw);
  /// The board a character at x chooses.
  int choiceAt(float x) const;
  /// Bonus objects and arrow volleys this event has given.
  int rewardsGiven() const { return rewards_; }
  int volleysGiven() const { return volleys_; }

  void start() override;
  void update() override;

 private:
  qv::Routine Flock();
  qv::Routine ResultOpen();
  qv::GameObject* board(int select) const;
  void music(bool on) const;
  int rewards_ = 0, volleys_ = 0;
};
