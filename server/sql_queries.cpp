#include "server/sql_queries.h"

#include <cctype>

namespace qserver::sql {
namespace {

/// The ranking rule: by the asked field, equal scores in the order they were
/// reached (updated_at moves only when a score changes), then the older record.
std::string rankingOrder(const ScoreQuery& q) {
  std::string order;
  if (q.orderField) order += std::string(scoreColumn(*q.orderField)) + (q.descending ? " DESC, " : " ASC, ");
  if (q.orderField == ScoreField::Score) order += "updated_at ASC, ";
  return order + "seq ASC";
}

}  // namespace

std::string scoreQuery(const ScoreQuery& q) {
  std::string text = "SELECT object_id, name, score FROM hiscore";
  int n = 0;
  if (q.whereField)
    text += std::string(" WHERE ") + scoreColumn(*q.whereField) + " = $" + std::to_string(++n);
  return text + " ORDER BY " + rankingOrder(q) + " LIMIT $" + std::to_string(++n);
}

std::string sqliteText(const char* text) {
  std::string out(text);
  for (size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
  return out;
}

}  // namespace qserver::sql
