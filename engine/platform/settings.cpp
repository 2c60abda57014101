#include "engine/platform/settings.h"

#include <toml++/toml.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/bounded_file.h"

namespace qv {
namespace {
std::map<std::string, std::string>& values() {
  static std::map<std::string, std::string> v;
  return v;
}

void flatten(const toml::table& t, const std::string& prefix) {
  for (const auto& [k, node] : t) {
    const std::string key = prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
    if (const auto* sub = node.as_table()) {
      flatten(*sub, key);
    } else if (auto s = node.value<std::string>()) {
      values()[key] = *s;
    } else if (const auto* i = node.as_integer()) {
      values()[key] = std::to_string(i->get());
    } else if (const auto* f = node.as_floating_point()) {
      // A whole float (80.0) reads as the integer it names; the library's own
      // conversion is undefined for one out of range, so the range is checked here.
      const double d = f->get();
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
        values()[key] = std::to_string(static_cast<int64_t>(d));
    }
  }
}
}  // namespace

bool Settings::load(const std::string& path, std::string* problem) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  std::string text, why;
  if (readBoundedFile(path, kMaxBytes, text, why) && parse(text, path, &why)) return true;
  Log::write("settings file " + path + " ignored: " + why);
  if (problem) *problem = why;
  return false;
}

bool Settings::parse(const std::string& text, const std::string& source, std::string* problem) {
  try {
    const toml::table t = toml::parse(text, source);
    flatten(t, "");
    return true;
  } catch (const toml::parse_error& e) {
    // The library's description quotes the offending text, which may be any
    // bytes at all (newlines included): written out as \xNN, it stays one line.
    std::string line = "line " + std::to_string(e.source().begin.line) + ", column " +
                       std::to_string(e.source().begin.column) + ": ";
    for (unsigned char c : e.description()) {
      if (c < 0x20 || c == 0x7F) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        line += hex;
      } else {
        line += static_cast<char>(c);
      }
    }
    if (problem) *problem = line.size() > 300 ? line.substr(0, 300) + "..." : line;
    return false;
  }
}

void Settings::setForTesting(std::map<std::string, std::string> v) { values() = std::move(v); }

std::string Settings::get(const std::string& key, const std::string& fallback) {
  auto it = values().find(key);
  return it == values().end() ? fallback : it->second;
}

}  // namespace qv
