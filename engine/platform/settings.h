#pragma once
// External settings (link addresses, advertising unit ids, backend endpoint):
// a TOML file read once. A missing file gives the defaults; a broken one gives
// the defaults and a log line naming the file and the fault.
#include <map>
#include <string>

namespace qv {

class Settings {
 public:
  /// Reads `path`; keys are "table.key" (e.g. "links.survey").
  static void load(const std::string& path);
  /// Replaces every value (tests).
  static void setForTesting(std::map<std::string, std::string> values);
  static std::string get(const std::string& key, const std::string& fallback = "");
};

}  // namespace qv
