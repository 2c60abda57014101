// The server's replay mode: one run replayed with the game's own simulation
// (no window, no sound), in a child process of the server.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "common/replay_file.h"
#include "headless/headless_runner.h"
#include "server/replay_verifier.h"

namespace qserver {

int verifyReplayMain(const CheckLimits& limits) {
  auto answer = [](const nlohmann::json& j) {
    std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    std::fflush(stdout);
    return 0;
  };
  std::string why;
  switch (containSelf(limits, why)) {
    case Containment::Contained:
      break;
    case Containment::ParentGone:
      return 3;  // nobody to answer
    case Containment::Unconfined:
      // An unbounded replay could take the machine: say why (the server logs
      // the answer; stderr is for a run by hand) and play nothing.
      std::fprintf(stderr, "quiver-server: replay check not run unconfined: %s\n", why.c_str());
      answer({{"code", "unconfined"}, {"error", why}});
      return 4;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(0, buf, sizeof buf);
    if (n <= 0) break;
    if (bytes.size() + static_cast<size_t>(n) > replay::kMaxReplayBytes) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  replay::ParseResult parsed = replay::parseReplay(bytes);
  if (!parsed.replay) return answer({{"code", "bad_replay"}, {"error", parsed.error}});
  if (std::string why = replay::versionMismatch(*parsed.replay); !why.empty())
    return answer({{"code", "other_build"}, {"error", why}});
  headless::HeadlessOptions opt;
  opt.replay = &*parsed.replay;
  headless::HeadlessResult out;
  std::string error;
  if (!headless::runHeadless(opt, out, error)) return answer({{"code", "bad_replay"}, {"error", error}});
  // The score a replay earns: its best finished run, else the run it ends in.
  const int score =
      out.runScores.empty() ? out.score : *std::max_element(out.runScores.begin(), out.runScores.end());
  return answer({{"score", score}, {"frames", out.frames}});
}

}  // namespace qserver
