#include "game/scenes/ranking_scene.h"

#include <algorithm>

#include "common/hiscore_schema.h"
#include "engine/ui/ui_input_field.h"
#include "game/online/rank_manager.h"
#include "game/online/ranking_names.h"
#include "game/online/ranking_scene_manager.h"
#include "game/run/run_names.h"
#include "game/scenes/ui_build.h"
#include "game/title/title_names.h"

using namespace qv;
using namespace scenes::ui;

namespace scenes {
namespace {

// Reference pixels. The panel stands between the title's plates (top 150) and
// the screen's bottom; everything else lies inside its dashed frame: the
// records column on the left, the list with the own rank and the notices on
// the right.
struct RankingValues {
  int sortingOrder = 20;  // above the title's canvas
  float startX = 2500;    // the board waits off to the right, slides to 300
  float restX = 300;      // (the title's rank manager slides it there)
  glm::vec2 panelAt{-300, -70}, panelSize{1400, 900};
  float columnWidth = 440;  // the records column
  float columnGap = 20;
  float statStep = 42;  // the records' rows
  float rowHeight = 62;
  float rowFont = 34;
  glm::vec4 rowTint{1, 1, 1, 0.55f};
  glm::vec4 ownRowTint{1.0f, 0.85f, 0.35f, 0.9f};  // this device's entry stands out
  glm::vec4 noticeInk{0.45f, 0.2f, 0.15f, 1};
  float ownRankHeight = 44, captionHeight = 70;  // under the list
};

UIText& value(GameObject& parent, const std::string& name, const std::string& caption, float y) {
  label(parent, name + "Caption", caption, kTop, {-90, y}, 30, {240, 42}).color = kInk;
  UIText& t = label(parent, name, "0", kTop, {120, y}, 34, {170, 42});
  t.color = kInk;
  t.align = UIText::Align::Right;
  return t;
}

void notice(GameObject& content, const std::string& name, const std::string& text, float width,
            const RankingValues& v) {
  UIText& t = label(content, name, text, kTop, {0, -60}, 36, {width - 40, 80});
  t.color = v.noticeInk;
}

}  // namespace

void buildRankingScene(Scene& scene) {
  const RankingValues v;
  GameObject& ui = canvas(scene, "RankingCanvas", v.sortingOrder);
  // Wide enough that, resting at its place, it still catches every touch meant
  // for the title under it.
  GameObject& ranks = rect(ui, "Ranks", kCentre, {v.startX, 0}, {2 * (960 + v.restX), 1080});
  ranks.addComponent<UIImage>().color = {0, 0, 0, 0};
  ranks.getComponent<UIImage>()->sprite = "solid";
  ranks.addComponent<UIButton>();
  GameObject& panel = dialog(ranks, "RankPanel", "ハイスコアランキング", v.panelSize, v.panelAt);
  const PanelBody body = panelBody(v.panelSize);

  // Left column: this device's records, the score to send, the stored entry,
  // the name, send and close.
  GameObject& left =
      rect(panel, "RecordsPanel", kCentre, {body.left + v.columnWidth / 2, (body.top + body.bottom) / 2},
           {v.columnWidth, body.height()});
  GameObject& recordsObj = scene.create("RankManager");
  auto& records = recordsObj.addComponent<RankManager>();
  records.isRankBord = true;
  records.ranks = ranks;
  const float s0 = 0;  // each row hangs from its top
  records.text = value(left, "BestScoreNum", "ベスト", s0);
  records.playNum = value(left, "PlayNum", "プレイ回数", s0 - v.statStep);
  records.kamikaihiNum = value(left, "KamikaihiNum", "ぎりぎり回避", s0 - 2 * v.statStep);
  records.LongTime = value(left, "LongTime", "最長(秒)", s0 - 3 * v.statStep);

  GameObject& boardObj = scene.create(object::RankingSceneManager);
  auto& board = boardObj.addComponent<RankingSceneManager>();
  board.ranks = ranks;
  board.scoreLabel = value(left, "ScoreLabel", "今回送るスコア", s0 - 4.2f * v.statStep);
  board.highScoreLabel = value(left, "HighScoreLabel", "登録済み", s0 - 5.2f * v.statStep);
  board.highScoreLabel->text = "";
  label(left, "NameCaption", "なまえ（12文字まで）", kTop, {0, -268}, 28, {400, 44}).color = kInk;
  auto& name = rect(left, object::NameField, kTop, {0, -316}, {400, 64}).addComponent<UIInputField>();
  name.fontSize = 36;
  name.characterLimit = static_cast<int>(records::kMaxNameChars);
  name.limitSkipsLeadingBlanks = true;  // the board trims them before it keeps the name
  name.placeholder = "名無し";
  board.nameInputField = name;
  board.sendScoreButton = button(left, object::SendScoreB, "btn_wide", "スコアを送る", kTop, {0, -392},
                                 {340, 90}, call(board, &RankingSceneManager::SendScore), 40);
  UIButton& close = button(left, object::RankCloseB, "btn_wide", "とじる", kBottom, {0, 0}, {300, 90},
                           call(board, &RankingSceneManager::OnCloseButtonClick));
  close.keys = kCloseKeys;
  board.closeButton = close;

  // Right column: the list in a scrolling viewport, the own rank and the notices under it.
  const float listLeft = body.left + v.columnWidth + v.columnGap;
  const glm::vec2 listSize{body.right - listLeft, body.height() - v.ownRankHeight - v.captionHeight};
  const float listX = (listLeft + body.right) / 2;
  GameObject& view = rect(panel, "RankingView", kCentre, {listX, body.top - listSize.y / 2}, listSize);
  view.addComponent<UIImage>().sprite = "solid";
  view.getComponent<UIImage>()->color = {1, 1, 1, 0.25f};
  auto& scroll = view.addComponent<UIScrollView>();
  GameObject& content = rect(view, "Content", kTop, {0, 0}, listSize);
  scroll.content = content;
  board.scrollViewContent = content;
  Ref<UIScrollView> scrollRef(scroll);
  Ref<RankingSceneManager> boardRef(board);
  board.rankingNodePrefab = [v, listSize, scrollRef, boardRef](
                                GameObject& parent, const RankingSceneManager::Row& row, int index) {
    const float y = -v.rowHeight * index - 6;  // the row's top edge
    auto& bg = image(parent, "RankingNode" + std::to_string(row.no), "solid", kTop, {0, y},
                     {listSize.x - 20, v.rowHeight - 6});
    bg.color = row.mine ? v.ownRowTint : v.rowTint;
    GameObject& node = bg.gameObject();
    // Number, name, score and "見る" across the row, in from its ends.
    const float w = listSize.x - 20;
    label(node, "NoText", std::to_string(row.no), kCentre, {-w / 2 + 55, 0}, v.rowFont, {90, v.rowHeight})
        .color = kInk;
    UIText& n = label(node, "NameText", row.name, kCentre, {-w / 2 + 275, 0}, v.rowFont, {330, v.rowHeight});
    n.color = kInk;
    n.align = UIText::Align::Left;
    UIText& s = label(node, "ScoreText", row.score, kCentre, {w / 2 - 215, 0}, v.rowFont, {190, v.rowHeight});
    s.color = kInk;
    s.align = UIText::Align::Right;
    // "見る": the run that earned the record, played back in the run scene.
    const std::string id = row.objectId;
    button(
        node, std::string(object::WatchB) + std::to_string(row.no), "btn_wide", "見る", kCentre,
        {w / 2 - 60, 0}, {90, v.rowHeight - 14},
        [boardRef, id] {
          if (auto* b = boardRef.get()) b->Watch(id);
        },
        26);
    // The content grows with its rows, so every row lies inside it and can be scrolled to.
    const float height = std::max(listSize.y, v.rowHeight * (index + 1) + 12);
    if (auto* rt = parent.getComponent<RectTransform>()) rt->sizeDelta.y = height;
    if (auto* sv = scrollRef.get()) sv->scrollRange.y = height - listSize.y;
  };
  const float lw = listSize.x;
  board.readingNodePrefab = [v, lw](GameObject& c) { notice(c, "ReadingNode", "読み込み中...", lw, v); };
  board.notFoundNodePrefab = [v, lw](GameObject& c) {
    notice(c, "NotFoundNode", "まだ記録がありません", lw, v);
  };
  board.unavailableNodePrefab = [v, lw](GameObject& c) {
    notice(c, "UnavailableNode", "ランキングを取得できませんでした", lw, v);
  };
  const float underList = body.top - listSize.y;
  UIText& own = label(panel, "OwnRankLabel", "", kCentre, {listX, underList - v.ownRankHeight / 2}, 30,
                      {listSize.x, v.ownRankHeight});
  own.color = kInk;
  board.ownRankLabel = own;
  // Notices and refusals (a failed send and its reason) wrap inside this box.
  UIText& caption = label(panel, "CaptionLabel", "", kCentre, {listX, body.bottom + v.captionHeight / 2}, 26,
                          {listSize.x, v.captionHeight});
  caption.color = v.noticeInk;
  board.captionLabel = caption;
}

}  // namespace scenes
