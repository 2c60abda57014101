/*
 * Builds the ranking board as a canvas above the title, and wires it to two controllers.
 * RankManager gets the labels for this device's records; RankingSceneManager gets the name field,
 * the send and close buttons, the status labels and the scrolling list. The rows and notices are
 * not built here: the board receives functions that create them under the list's content when it
 * calls them. Those functions outlive the builder, so they hold their layout values by copy and
 * reach the board and the scroll view through Refs.
 */
#include "game/scenes/ranking_scene.h"

#include <algorithm>

#include "engine/ui/ui_input_field.h"
#include "game/online/ranking_names.h"
#include "game/online/ranking_scene_manager.h"
#include "game/run/run_names.h"
#include "game/scenes/ui_build.h"
#include "game/title/rank_manager.h"
#include "game/title/title_names.h"
#include "server/shared/hiscore_schema.h"

using namespace qv;
using namespace scenes::ui;

namespace scenes {
namespace {

struct RankingValues {
  int sortingOrder = 20;  // above the title's canvas
  float startX = 2500;    // the panel waits off to the right, slides to 300
  glm::vec2 panelSize{1240, 1000};
  glm::vec2 recordsSize{420, 700};  // left column: records, scores, name, send
  glm::vec2 listSize{720, 680};     // right column: the 30 rows
  float rowHeight = 62;
  float rowFont = 34;
  glm::vec4 rowTint{1, 1, 1, 0.55f};
  glm::vec4 ownRowTint{1.0f, 0.85f, 0.35f, 0.9f};  // this device's entry stands out
  float top = -185;                                // below the heading band of the panel art
  glm::vec4 noticeInk{0.45f, 0.2f, 0.15f, 1};
};

// Places a caption and its number on one line, y units from the parent's top edge, negative going
// down. The number reads "0" until a controller writes to the returned text.
UIText& value(GameObject& parent, const std::string& name, const std::string& caption, float y) {
  label(parent, name + "Caption", caption, kTop, {-70, y}, 30, {260, 50}).color = kInk;
  UIText& t = label(parent, name, "0", kTop, {120, y}, 34, {160, 50});
  t.color = kInk;
  t.align = UIText::Align::Right;
  return t;
}

void notice(GameObject& content, const std::string& name, const std::string& text, const RankingValues& v) {
  UIText& t = label(content, name, text, kTop, {0, -60}, 36, {v.listSize.x - 40, 80});
  t.color = v.noticeInk;
}

}  // namespace

void buildRankingScene(Scene& scene) {
  const RankingValues v;
  GameObject& ui = canvas(scene, "RankingCanvas", v.sortingOrder);
  GameObject& ranks = rect(ui, "Ranks", kCentre, {v.startX, 0}, {1920, 1080});
  ranks.addComponent<UIImage>().color = {0, 0, 0, 0};  // catches touches meant for the title under it
  ranks.getComponent<UIImage>()->sprite = "solid";
  ranks.addComponent<UIButton>();
  // The offset cancels the resting place of the sliding parent: once that stands at 300, the
  // panel's centre is at 300 - 300 = 0, the middle of the canvas.
  GameObject& panel = image(ranks, "RankPanel", "panel", kCentre, {-300, 0}, v.panelSize).gameObject();
  panelHeading(panel, "BoardName", "ハイスコアランキング", v.panelSize).color = kInk;

  // Left column: this device's records, the score to send and the stored entry.
  GameObject& left = rect(panel, "RecordsPanel", kTopLeft, {50, v.top}, v.recordsSize);
  GameObject& recordsObj = scene.create("RankManager");
  auto& records = recordsObj.addComponent<RankManager>();
  records.isRankBord = true;
  records.ranks = ranks;
  records.text = value(left, "BestScoreNum", "ベスト", -20);
  records.playNum = value(left, "PlayNum", "プレイ回数", -75);
  records.kamikaihiNum = value(left, "KamikaihiNum", "ぎりぎり回避", -130);
  records.LongTime = value(left, "LongTime", "最長(秒)", -185);

  GameObject& boardObj = scene.create(object::RankingSceneManager);
  auto& board = boardObj.addComponent<RankingSceneManager>();
  board.ranks = ranks;
  board.scoreLabel = value(left, "ScoreLabel", "今回送るスコア", -270);
  board.highScoreLabel = value(left, "HighScoreLabel", "登録済み", -325);
  // Clears the "0" that value() puts in, which would otherwise read as a registered score of zero
  // before the board has written anything here.
  board.highScoreLabel->text = "";
  label(left, "NameCaption", "なまえ（12文字まで）", kTop, {0, -395}, 30, {400, 50}).color = kInk;
  auto& name = rect(left, object::NameField, kTop, {0, -455}, {400, 80}).addComponent<UIInputField>();
  name.fontSize = 38;
  // The limit comes from the schema shared with the server, but the caption above spells out 12 as
  // text, so a change to the constant needs the caption changed too.
  name.characterLimit = static_cast<int>(records::kMaxNameChars);
  name.placeholder = "名無し";
  board.nameInputField = name;
  board.sendScoreButton = button(left, object::SendScoreB, "btn_wide", "スコアを送る", kTop, {0, -570},
                                 {360, 110}, call(board, &RankingSceneManager::SendScore), 40);
  UIText& caption = label(left, "CaptionLabel", "", kTop, {0, -680}, 26, {410, 90});
  caption.color = v.noticeInk;
  board.captionLabel = caption;

  // Right column: the list in a scrolling viewport.
  GameObject& view = rect(panel, "RankingView", kTopRight, {-60, v.top}, v.listSize);
  view.addComponent<UIImage>().sprite = "solid";
  view.getComponent<UIImage>()->color = {1, 1, 1, 0.25f};
  auto& scroll = view.addComponent<UIScrollView>();
  GameObject& content = rect(view, "Content", kTop, {0, 0}, v.listSize);
  scroll.content = content;
  board.scrollViewContent = content;
  Ref<UIScrollView> scrollRef(scroll);
  Ref<RankingSceneManager> boardRef(board);
  // The board passes index counting from 0, and it alone decides the row's place; row.no serves
  // for the shown number and the object names.
  board.rankingNodePrefab = [v, scrollRef, boardRef](GameObject& parent, const RankingSceneManager::Row& row,
                                                     int index) {
    // Index 0 starts at -6 and index 2 at -62 * 2 - 6 = -130. Each row is drawn 6 shorter than its
    // step, which leaves the gap between neighbours.
    const float y = -v.rowHeight * index - 6;  // the row's top edge
    auto& bg = image(parent, "RankingNode" + std::to_string(row.no), "solid", kTop, {0, y},
                     {v.listSize.x - 20, v.rowHeight - 6});
    bg.color = row.mine ? v.ownRowTint : v.rowTint;
    GameObject& node = bg.gameObject();
    label(node, "NoText", std::to_string(row.no), kCentre, {-320, 0}, v.rowFont, {90, v.rowHeight}).color =
        kInk;
    // Measured from the row's centre, the name spans -260 to 60, the score 70 to 250 and the watch
    // button 255 to 345, just inside the half width of 350. Widening one column means moving the
    // others.
    UIText& n = label(node, "NameText", row.name, kCentre, {-100, 0}, v.rowFont, {320, v.rowHeight});
    n.color = kInk;
    n.align = UIText::Align::Left;
    UIText& s = label(node, "ScoreText", row.score, kCentre, {160, 0}, v.rowFont, {180, v.rowHeight});
    s.color = kInk;
    s.align = UIText::Align::Right;
    // "見る": the run that earned the record, played back in the run scene.
    const std::string id = row.objectId;
    // The handler keeps its own copy of the id, since row is only a reference passed for this call
    // while the tap comes later.
    button(
        node, std::string(object::WatchB) + std::to_string(row.no), "btn_wide", "見る", kCentre, {300, 0},
        {90, v.rowHeight - 14},
        [boardRef, id] {
          // The Ref is resolved at the tap, and a null result makes the tap do nothing.
          if (auto* b = boardRef.get()) b->Watch(id);
        },
        26);
    // The content grows with its rows, so every row lies inside it and can be scrolled to.
    const float height = std::max(v.listSize.y, v.rowHeight * (index + 1) + 12);
    // Index 9 needs 62 * 10 + 12 = 632, so the height stays at the viewport's 680 and nothing
    // scrolls; index 29 gives 1872 and a scroll range of 1192. Each call overwrites the height, so
    // rows must be added in rising index order for the last one to set the full length.
    if (auto* rt = parent.getComponent<RectTransform>()) rt->sizeDelta.y = height;
    if (auto* sv = scrollRef.get()) sv->scrollRange.y = height - v.listSize.y;
  };
  board.readingNodePrefab = [v](GameObject& c) { notice(c, "ReadingNode", "読み込み中...", v); };
  board.notFoundNodePrefab = [v](GameObject& c) { notice(c, "NotFoundNode", "まだ記録がありません", v); };
  board.unavailableNodePrefab = [v](GameObject& c) {
    notice(c, "UnavailableNode", "ランキングを取得できませんでした", v);
  };
  // Hangs on the panel rather than on the content, so it stays in view while the list scrolls. The
  // list ends 1000 - 185 - 680 = 135 above the panel's bottom, which leaves room for this line
  // beneath it.
  UIText& own = label(panel, "OwnRankLabel", "", kBottomRight, {-40, 14}, 32, {v.listSize.x, 50});
  own.color = kInk;
  board.ownRankLabel = own;

  UIButton& close = button(panel, object::RankCloseB, "btn_wide", "とじる", kBottomLeft, {110, 40},
                           {300, 100}, call(board, &RankingSceneManager::OnCloseButtonClick));
  close.keys = kCloseKeys;
  board.closeButton = close;
}

}  // namespace scenes
