#pragma once
// External settings (link addresses, advertising unit ids, backend endpoint):
// a TOML file read once. A missing file gives the defaults; a broken one gives
// the defaults and a log line naming the file and the fault.
#include <map>
#include <string>

namespace qv {

class Settings {
 public:
  /// Largest settings file read; anything bigger is refused unread.
  static constexpr size_t kMaxBytes = 64 * 1024;
  /// Reads `path` (a regular file of at most kMaxBytes); keys are "table.key"
  /// (e.g. "links.survey"). False, with the reason in the log and in `problem`
  /// ("is not a regular file", a parse error), when the file is there but unusable.
  static bool load(const std::string& path, std::string* problem = nullptr);
  /// Takes in the text of a settings file; `source` names it in errors. False
  /// with the parse error in `problem`, and no value changed, when it does not parse.
  static bool parse(const std::string& text, const std::string& source, std::string* problem = nullptr);
  /// Replaces every value (tests).
  static void setForTesting(std::map<std::string, std::string> values);
  static std::string get(const std::string& key, const std::string& fallback = "");
};

}  // namespace qv
