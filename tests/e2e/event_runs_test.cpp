// Events through the real binary: each sky event alone with --event NAME, and a
// long --events-all run through every registered event.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using e2e::quiver;
using e2e::RunResult;

struct Spawn {
  std::string name;
  double at;
};

std::vector<Spawn> spawns(const std::string& json) {
  std::vector<Spawn> out;
  const std::regex re("\\{\"name\":\"([A-Za-z]+)\",\"at\":([0-9.]+),\"until\":[-0-9.e+]+\\}");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back({(*it)[1], std::stod((*it)[2])});
  return out;
}

double field(const std::string& json, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + key + "\":(-?[0-9.eE+-]+)"))) {
    ADD_FAILURE() << "no " << key << " in " << json;
    return 0;
  }
  return std::stod(m[1]);
}

// The names --list-events prints, in event-number order.
std::vector<std::string> registeredEvents() {
  RunResult r = quiver("--list-events");
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<std::string> names;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    int n;
    std::string name;
    if (l >> n >> name) names.push_back(name);
  }
  return names;
}

}  // namespace

// The runner always picks the named event: it is spawned after the first pause
// and announcement, and when its end flag has come the director picks it again a
// pause and an announcement later. The gap is the event's own length plus 30.5 s.
TEST(EventRuns, EachSkyEventAloneEndsAfterItsLengthAndComesAgain) {
  struct Case {
    const char* name;
    double minLength, maxLength;
  };
  const Case cases[] = {{"Sun", 13.9, 14.3},  {"Moon", 18.9, 19.3}, {"CloudThunder", 16.9, 17.3},
                        {"Kumo", 22.9, 23.3}, {"Bird", 20.5, 27.0}, {"Eggs", 13.7, 34.6}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    e2e::Scratch scratch;
    RunResult r = quiver(std::string("--headless --scene SampleScene --seconds 100 --invulnerable --event ") +
                         k.name + scratch.dataArg());
    ASSERT_EQ(r.status, 0) << r.out;
    const auto s = spawns(r.out);
    ASSERT_GE(s.size(), 2u) << r.out;
    EXPECT_EQ(s[0].name, k.name);
    EXPECT_EQ(s[1].name, k.name);
    EXPECT_NEAR(s[0].at, 30.5, 0.1);
    const double length = s[1].at - s[0].at - 30.5;
    EXPECT_GE(length, k.minLength - 0.1);
    EXPECT_LE(length, k.maxLength + 0.1);
    EXPECT_NE(r.out.find("\"game_over\":false"), std::string::npos);
  }
}

// Twenty minutes of every event in turn: each registered event comes at least
// once (so each one ended and let the next come) and the live object count stays bounded.
TEST(EventRuns, TwentyMinutesOfEveryEventInTurnGoThroughAllWithABoundedObjectCount) {
  const std::vector<std::string> names = registeredEvents();
  ASSERT_FALSE(names.empty());
  e2e::Scratch scratch;
  RunResult r =
      quiver("--headless --scene SampleScene --seconds 1200 --events-all --invulnerable" + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  std::map<std::string, int> seen;
  for (const Spawn& s : spawns(r.out)) ++seen[s.name];
  for (const std::string& n : names) EXPECT_GE(seen[n], 1) << n << " never came in " << r.out;
  EXPECT_NE(r.out.find("\"game_over\":false"), std::string::npos);
  EXPECT_LT(field(r.out, "peak_objects"), 500);
  EXPECT_LT(field(r.out, "objects"), 400);
}
