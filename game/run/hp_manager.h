#pragma once
// The hearts: counted, animated when lost or regained, a 0.5 s no-damage window
// after each hit, the game-over sequence, and the results panel's to-title button.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"
#include "engine/routine/routine.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/run/run_names.h"

class IntarAdManager;

class HPmanager : public qv::Behaviour {
 public:
  qv::Ref<qv::GameObject> CharacterEffects, CharaEffe2, runSmoke, powerUp;
  qv::Ref<qv::GameObject> Charactor;
  bool isDam = false;
  bool isNoDam = false;
  std::vector<qv::Ref<qv::UIImage>> Harts;  // index 0 first
  float HPnum = 0;
  float MaxHpNum = 0;  // hearts at run start (scene value)
  bool isDebug = false;
  qv::Ref<qv::FeedbackSet> LastDamage, gameover, gameover2;
  qv::Ref<qv::GameObject> bgm;
  qv::Ref<qv::GameObject> zanzou;
  qv::Ref<qv::GameObject> Results;
  qv::Ref<qv::UIText> text;
  /// The results' best score, its new-best mark and the run's near misses.
  qv::Ref<qv::UIText> bestText, nearMissText;
  qv::Ref<qv::GameObject> newBestMark;
  /// The run's buttons, put away as the character sinks below the floor.
  std::vector<qv::Ref<qv::GameObject>> Controls;
  qv::Ref<IntarAdManager> intarAdManager;
  qv::Ref<qv::AudioSource> biribiri;
  int ad = 4;  // interstitial threshold of this run
  /// Where the to-title button goes when no interstitial is due.
  std::string titleScene = scene::StartScene;

  void awake() override;

  /// Loses a heart; opens the no-damage window, or starts the game over at zero.
  void Damage();
  /// Regains a heart below the maximum.
  void HpUp();
  /// Empties the heart at index HPnum over 0.5 s (on real time with isGameOve).
  void HPDown(float DamageAmount, bool isGameOve);
  /// The timed game-over sequence; its waits run on real time.
  qv::Routine GameOver();
  void ToTitleB();
  /// Leaves as ToTitleB does (booked, interstitial when due) and asks the
  /// title for the next run of the same mode at once.
  void RetryB();
  int ran();

  /// The game-over sequence has started in this run.
  bool gameOverStarted() const { return gameOverStarted_; }
  /// Run seconds (score-clock time) when the game over started, or -1.
  double gameOverAt() const { return gameOverAt_; }

 private:
  qv::Routine NoDamTime();
  void showResults();
  void fillHeart(int index, float fill, float seconds, bool unscaled);
  bool gameOverStarted_ = false;
  double gameOverAt_ = -1;
};
