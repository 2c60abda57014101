/*
 * Compile-time strings in a header: `inline constexpr` lets several source files include them
 * without duplicate definitions. Adjacent literals join into one body, so a line breaks only where
 * \n is written.
 */
#pragma once
// The title scene's reading matter: four how-to-play pages and the credits.
#include <array>
#include <string>

namespace scenes::texts {

struct Page {
  const char* heading;
  const char* body;
};

// The headings carry their own count, such as 1/4, so adding a page means changing the array size
// and the headings. The 54 on the last page is plain text too, not read from the background list.
inline constexpr std::array<Page, 4> kAsobikata{{
    {"あそびかた 1/4  うごかす",
     "左下の ◀ ▶ ボタンで走ります。\n"
     "右下の ジャンプボタンは「はなした時」にジャンプ！\n"
     "カベにくっついて空中でジャンプを押すと、カベキックで反対がわへ飛びます。\n"
     "キーボード：←→ で走る、スペースでジャンプ、↓ でスライディング。\n"
     "パッド：十字キー・左スティックで走る、A でジャンプ、B でスライディング。\n"
     "ポーズ：右上のボタン、P、Esc、パッドのスタート。"},
    {"あそびかた 2/4  よける",
     "矢が上・右・左から飛んできます。当たるとハートが1つへります。\n"
     "青い矢は予告線の方向へまっすぐ、緑はジグザグ、赤は追いかけてきます。\n"
     "黄色はステージで跳ね返ります。色だけでなく、羽の形でも見分けられます。"},
    {"あそびかた 3/4  ぎりぎり回避",
     "矢が体のすぐそばをかすめると「ぎりぎり回避」でボーナス得点！\n"
     "天井にはりついて歩いたり、▼ボタンでスライディングや急降下もできます。\n"
     "アイテムを取ると、スピードアップ・ジャンプし放題・無敵などになります。"},
    {"あそびかた 4/4  ポイントと背景",
     "生きのびた秒数とボーナスがスコアになり、そのままポイントとしてたまります。\n"
     "ポイントはショップで背景と交換できます。全部で54種類！\n"
     "ハートがなくなるか、ステージから落ちるとゲームオーバーです。"},
}};

inline constexpr const char* kCreditHeading = "クレジット";
inline constexpr const char* kCreditBody =
    "Quiver（クイバー）\n"
    "企画・プログラム：Quiver 開発チーム\n"
    "グラフィック・サウンド：Quiver 開発チーム\n"
    "物理エンジン：Box2D　描画・音声：SDL2\n"
    "フォント：Noto Sans CJK\n"
    "遊んでくれて ありがとう！";

}  // namespace scenes::texts
