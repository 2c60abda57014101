#pragma once
// The ranking board: this device's entry, the top 30, and sending the best
// score under a name. Every opening rebuilds from the backend; only the
// record's id and write key stay on the device between openings.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"
#include "game/online/backend.h"
#include "game/online/ranking_info.h"

class RankingSceneManager : public qv::Behaviour {
 public:
  qv::Ref<qv::UIText> captionLabel, scoreLabel, highScoreLabel;
  qv::Ref<qv::UIInputField> nameInputField;
  qv::Ref<qv::UIButton> sendScoreButton, closeButton;
  qv::Ref<qv::GameObject> scrollViewContent;
  /// Row templates: each builds its copy under the given parent (the list content).
  struct Row {
    int no;
    std::string name, score;
    bool mine;             // this device's own entry
    std::string objectId;  // the record, for watching its run
  };
  std::function<void(qv::GameObject& parent, const Row& row, int index)> rankingNodePrefab;
  std::function<void(qv::GameObject&parent)> readingNodePrefab, notFoundNodePrefab, unavailableNodePrefab;
  /// "あなたの順位": this device's place when it is not among the rows.
  qv::Ref<qv::UIText> ownRankLabel;
  qv::Ref<qv::GameObject> ranks;

  static constexpr int kRows = 30;

  void start() override;

  void SendScore();
  /// "見る": downloads the record's run and plays it back in the run scene.
  void Watch(const std::string& objectId);
  void OnCloseButtonClick();
  /// The name field's text, cleaned; "名無し" when nothing is left.
  std::string InputtedNameForSave() const;

  std::string ObjectID();
  void setObjectID(const std::string& id);
  const online::RankingInfo& board() const { return board_; }
  bool hasRecord() const { return record_.has_value(); }
  /// True between the start of a send or a load and its end.
  bool busy() const { return busy_ > 0; }
  /// The opening sequence has run to its end (entry, list and button settled).
  bool opened() const { return opened_; }

 private:
  qv::Routine GetHighScoreAndRankingBoard();
  qv::Routine SendScoreEnumerator();
  qv::Routine LoadRankingBoard();
  qv::Routine LoadOwnRank();
  qv::Routine WatchEnumerator(std::string objectId);
  void clearRows();
  void setInteractable(bool on);

  online::RankingInfo board_;
  std::shared_ptr<online::IScore> lastScore_;
  std::optional<online::ScoreRecord> record_;
  std::optional<std::string> objectId_;  // cached after the first read
  bool listFailed_ = false;              // the board could not be read: the server is out of reach
  int busy_ = 0;
  bool opened_ = false;
};
