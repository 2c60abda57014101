// The quiver executable: the game, or a headless run of it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/headless_runner.h"

namespace {

constexpr const char* kUsage =
    "usage: quiver --headless [--scene NAME] [--seconds S] [--seed N] [--input FILE] [--dt STEP] [--verbose]";

int fail(const std::string& msg) {
  std::fprintf(stderr, "quiver: %s\n", msg.c_str());
  return 2;
}

bool parseDouble(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end && *end == '\0' && end != s;
}

bool parseSeed(const char* s, uint64_t& out) {
  if (!s || !*s || *s == '-') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s, &end, 10);
  return end && *end == '\0' && errno == 0;
}

}  // namespace

int main(int argc, char** argv) {
  app::HeadlessOptions opt;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    if (a == "--headless") {
      headless = true;
    } else if (a == "--verbose") {
      opt.verbose = true;
    } else if (a == "--scene" || a == "--input") {
      const char* v = value(a.c_str());
      if (!v) return fail(a + " needs a value");
      (a == "--scene" ? opt.scene : opt.inputPath) = v;
    } else if (a == "--seconds" || a == "--dt") {
      const char* v = value(a.c_str());
      double d = 0;
      if (!v || !parseDouble(v, d)) return fail(a + " needs a number");
      (a == "--seconds" ? opt.seconds : opt.dt) = d;
    } else if (a == "--seed") {
      const char* v = value(a.c_str());
      if (!v || !parseSeed(v, opt.seed)) return fail("--seed needs a whole number of 0 or more");
    } else if (a == "--help" || a == "-h") {
      std::printf("%s\n", kUsage);
      return 0;
    } else {
      return fail("unknown option " + a + " (see --help)");
    }
  }
  if (!headless) return fail("this build runs headless only (see --help)");

  app::HeadlessResult result;
  std::string error;
  if (!app::runHeadless(opt, result, error)) return fail(error);
  std::printf("%s\n", result.toJson().c_str());
  return 0;
}
