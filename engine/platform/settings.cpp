#include "engine/platform/settings.h"

#include <toml++/toml.h>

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
    } else if (auto i = node.value<int64_t>()) {
      values()[key] = std::to_string(*i);
    }
  }
}
}  // namespace

bool Settings::load(const std::string& path, std::string* problem) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  std::string text, why;
  if (readBoundedFile(path, kMaxBytes, text, why)) {
    try {
      const toml::table t = toml::parse(text, path);
      flatten(t, "");
      return true;
    } catch (const toml::parse_error& e) {
      why = std::string(e.description());
    }
  }
  Log::write("settings file " + path + " ignored: " + why);
  if (problem) *problem = why;
  return false;
}

void Settings::setForTesting(std::map<std::string, std::string> v) { values() = std::move(v); }

std::string Settings::get(const std::string& key, const std::string& fallback) {
  auto it = values().find(key);
  return it == values().end() ? fallback : it->second;
}

}  // namespace qv
