/*
 * Writes the board's JSON by appending to one string. boardJson() lays out the rows in the order
 * given, using appendString() for quoted text and appendScore() for numbers; no rows give
 * {"results":[]}.
 */
#include "server/board_json.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "common/hiscore_schema.h"

namespace qserver {
namespace {

void appendString(std::string& out, const std::string& s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void appendScore(std::string& out, double v) {
  // Scores are whole numbers (record_rules.h); the library writes those as "N.0".
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.0f.0", v);
    out.append(buf, static_cast<size_t>(n));
    return;
  }
  out += nlohmann::json(v).dump();
}

}  // namespace

std::string boardJson(const std::vector<ScoreRecord>& rows) {
  std::string out;
  // Only an estimate to save reallocations; longer rows still fit because the string grows.
  out.reserve(16 + rows.size() * 64);
  out += "{\"results\":[";
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) out += ',';
    // Keys in the library's (sorted) order, so both forms are one text.
    out += "{\"";
    out += records::kName;
    out += "\":";
    appendString(out, rows[i].name);
    out += ",\"";
    out += records::kObjectId;
    out += "\":";
    appendString(out, rows[i].objectId);
    out += ",\"";
    out += records::kScore;
    out += "\":";
    appendScore(out, rows[i].score);
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace qserver
