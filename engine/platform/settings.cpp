#include "engine/platform/settings.h"

#include <filesystem>
#include <toml++/toml.h>

#include "engine/core/log.h"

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
    } else if (auto i = node.value<int64_t>()) {
      values()[key] = std::to_string(*i);
    }
  }
}
}  // namespace

void Settings::load(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  try {
    const toml::table t = toml::parse_file(path);
    flatten(t, "");
  } catch (const toml::parse_error& e) {
    Log::write("settings file " + path + " ignored: " + std::string(e.description()));
  }
}

void Settings::setForTesting(std::map<std::string, std::string> v) { values() = std::move(v); }

std::string Settings::get(const std::string& key, const std::string& fallback) {
  auto it = values().find(key);
  return it == values().end() ? fallback : it->second;
}

}  // namespace qv
