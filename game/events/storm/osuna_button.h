#pragma once
// The push button: stands on the stage for 15 s. Untouched, it goes and nothing
// happens. Pressed by the character, the run music stops and a red alarm flashes
// for 7 s (one press in six: a fanfare instead), then one of six outcomes follows:
// blue arrows from all three launchers, stomping shoes, bouncing balls, the
// eight-hand beam barrage, falling bombs or a shower of score balloons.
#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "game/events/event_root.h"

class PlayerInformation;

class OsunaButton : public EventRoot {
 public:
  enum class ScoreItem { up1 = 0, up5 = 1, up10 = 2, up30 = 3, up50 = 4, up100 = 5 };
  enum Outcome {
    BlueRain = 0,
    StompShoes = 1,
    BounceBalls = 2,
    BeamBarrage = 3,
    FallBombs = 4,
    BalloonShower = 5
  };

  qv::Ref<qv::Collider2D> AfterWall;  // off until the press
  qv::Ref<PlayerInformation> playerInformation;
  std::string sp;                                // the pressed-button picture
  qv::Ref<qv::GameObject> parent;                // the button's body, whose picture becomes sp
  qv::Ref<qv::AudioSource> audioSource;          // the alarm; the fanfare in the lucky branch
  qv::Ref<qv::AudioSource> poti;                 // the click of the press
  qv::Template shoes, ball, beam, bomb, baloon;  // the follow-up templates
  bool isPress = false;
  qv::Ref<qv::GameObject> go;                             // the last spawned follow-up
  qv::Ref<qv::GameObject> cam;                            // the main camera's object
  std::string auc;                                        // the fanfare clip
  bool c = false;                                         // the game-over stop of the alarm is done
  int n = 0;                                              // the outcome, drawn in start()
  float waitTime = 15;                                    // seconds the button waits for a touch
  float balloonMinX = -5, balloonMaxX = 6, balloonY = 6;  // where the balloons of outcome 5 appear

  void start() override;
  void update() override;
  void onTriggerEnter(qv::Collider2D& other) override;

  /// The outcomes whose templates are set; n is drawn among them.
  bool outcomeReady(int outcome) const;
  /// The press (also what a "CharaWall" contact does).
  void press();
  /// The fanfare instead of the alarm (outcome 5).
  bool lucky() const { return n > 4; }

 private:
  qv::Routine Begin();
  void Panic();
  qv::Routine atari();
  qv::Routine Atack(float b);
  qv::Tween flash_;
};
