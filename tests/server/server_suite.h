#pragma once
// The fixture of the suites that run once per storage backend.
#include <gtest/gtest.h>

#include <memory>

#include "tests/server/http_call.h"
#include "tests/server/server_process.h"
#include "tests/server/test_databases.h"

namespace qtest {

/// Generous limits so that only the rate-limit tests meet them; scores are
/// checked by replay as in production.
inline std::vector<std::string> checkedLimits() {
  return {"--auth-per-minute",          "100000", "--auth-burst",         "100000",
          "--name-per-minute",          "1000",   "--name-burst",         "100",
          "--writes-per-minute",        "100000", "--write-burst",        "100000",
          "--record-writes-per-minute", "100000", "--record-write-burst", "100000",
          "--verifies-per-minute",      "100000", "--verify-burst",       "100000",
          "--tickets-per-minute",       "100000", "--ticket-burst",       "100000"};
}

/// The same with scores trusted: for the suites about other things than the
/// score check, whose records carry no replay.
inline std::vector<std::string> relaxedLimits() {
  auto v = checkedLimits();
  v.push_back("--trust-scores");
  return v;
}

class BackendSuite : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    std::string why;
    db_ = freshDatabase(GetParam(), dir_, why);
    if (db_.empty()) GTEST_SKIP() << "skipping the " << backendName(GetParam()) << " suite: " << why;
  }
  std::unique_ptr<ServerProcess> start(std::vector<std::string> extra = relaxedLimits()) {
    return std::make_unique<ServerProcess>(db_, extra);
  }
  TempDir dir_;
  std::string db_;
};

inline std::string backendLabel(const ::testing::TestParamInfo<Backend>& info) {
  return backendName(info.param);
}

}  // namespace qtest
