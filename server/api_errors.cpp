// Every refusal the service gives, with the sentence the player reads. The
// same sentence answers an unknown name and a wrong password. Kept short: the
// account screen shows one line, after a prefix such as "ログインに失敗: ".
#include <map>
#include <nlohmann/json.hpp>

#include "server/api_types.h"

namespace qserver {
namespace {

// Turns a refusal code into the JSON the client gets. The table is built on the first call and
// then shared by every later one; apiError() looks the code up there and pairs it with its
// sentence. The "internal" entry doubles as the fallback, so it has to stay in the table: at()
// would throw without it.
const std::map<std::string, std::string>& messages() {
  // Initialisation of a local static runs once even when several threads arrive together, and
  // lookups afterwards need no lock because the map is const. Of two entries with the same code
  // the map keeps the first, so repeating a code further down changes nothing.
  static const std::map<std::string, std::string> m = {
      {"bad_json", "送信データの形式が正しくありません。"},
      {"bad_request", "通信の形式が正しくありません。"},
      {"unknown_field", "使えない項目が含まれています。"},
      {"bad_value", "項目の値が正しくありません。"},
      {"unknown_class", "そのデータの種類はありません。"},
      {"not_found", "その操作はありません。"},
      {"method", "その操作はこの方法では使えません。"},
      {"name_invalid", "ユーザー名は1〜32文字で、見えない文字は使えません。"},
      {"password_invalid", "パスワードは1〜128文字で入力してください。"},
      {"name_taken", "このユーザー名はすでに使われています。"},
      {"bad_login", "ユーザー名またはパスワードが違います。"},
      {"unauthorized", "ログインしていないか、ログインの期限が切れています。"},
      {"rate_limited", "試行が多すぎます。しばらく待ってください。"},
      {"too_large", "送信データが大きすぎます。"},
      {"timeout", "通信に時間がかかりすぎました。"},
      {"record_not_found", "その記録は見つかりません。"},
      {"bad_name", "名前は12文字以内で、見えない文字は使えません。"},
      {"bad_score", "そのスコアは登録できません。"},
      {"write_key", "この記録を書き換えることはできません。"},
      {"busy", "サーバーが混み合っています。時間をおいてください。"},
      {"replay_required", "記録にはプレイのリプレイが必要です。"},
      {"bad_replay", "リプレイが壊れているため確認できません。"},
      {"replay_too_large", "リプレイが大きすぎます。"},
      {"other_build", "別のバージョンのリプレイは確認できません。"},
      {"score_mismatch", "リプレイのスコアと一致しません。"},
      {"replay_too_slow", "リプレイの確認に時間がかかりすぎました。"},
      {"unfair_run", "テスト用の設定やオートプレイの記録は登録できません。"},
      {"no_replay", "この記録にはリプレイがありません。"},
      {"no_ticket", "オフラインで遊んだランは送信できません。"},
      {"ticket_used", "このランのチケットは使えません（使用済みか不明）。"},
      {"ticket_expired", "このランのチケットは期限切れです。もう一度遊んでください。"},
      {"ticket_owner", "このランのチケットは別の記録のものです。"},
      {"replay_reused", "このリプレイはすでに登録されています。"},
      {"replay_too_long", "ランの長さがスコアに見合いません。"},
      {"bad_scene", "リプレイの開始場面が正しくありません。"},
      {"bad_rng", "リプレイの乱数がチケットと一致しません。"},
      {"bad_time_scale", "リプレイの時間の速さが正しくありません。"},
      {"bad_clock", "リプレイの開始時刻が正しくありません。"},
      {"bad_frame_step", "リプレイのフレーム時間が正しくありません。"},
      {"bad_screen", "リプレイの画面の大きさが正しくありません。"},
      {"bad_date", "リプレイの日付が正しくありません。"},
      {"bad_loadout", "リプレイの装備が正しくありません。"},
      {"bad_store", "リプレイの保存データが正しくありません。"},
      {"unavailable", "サーバーが一時的に使えません。"},
      {"internal", "サーバーでエラーが起きました。"},
  };
  return m;
}

}  // namespace

// An unlisted code is still sent as it is; just its sentence falls back. For example, 404 with
// "not_found" gives that code beside "その操作はありません。". The status is the caller's choice and is not
// checked against the code, and retryAfter stays 0 until a caller such as rateLimited() sets it.
ApiResponse apiError(int status, const std::string& code) {
  auto it = messages().find(code);
  nlohmann::json j = {{"code", code},
                      {"error", it == messages().end() ? messages().at("internal") : it->second}};
  return ApiResponse{status, j.dump()};
}

}  // namespace qserver
