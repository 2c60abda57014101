// The log keeps its last lines in a ring written over in place: the order,
// counts and formatted lines must survive the ring wrapping many times.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LogRing : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::Log::setSink([this](const std::string& l) { heard.push_back(l); });
    qv::Log::clear();
  }
  void TearDown() override {
    qv::Log::setSink({});
    qv::Log::clear();
  }
  std::vector<std::string> heard;
};

TEST_F(LogRing, KeepsTheNewestLinesInOrderAcrossWraps) {
  const int total = 3 * 4096 + 123;  // wraps the ring three times and stops mid-way
  for (int i = 0; i < total; ++i) {
    // Lines of changing length: a slot that held a long line takes a short one and back.
    if (i % 3 == 0)
      qv::Log::writef("line %d %s", i, std::string(static_cast<size_t>(i % 50), 'x').c_str());
    else
      qv::Log::write("line " + std::to_string(i));
  }
  const auto kept = qv::Log::recent();
  ASSERT_EQ(kept.size(), 4096u);
  for (size_t k = 0; k < kept.size(); ++k) {
    const int i = total - 4096 + static_cast<int>(k);
    const std::string want =
        i % 3 == 0 ? "line " + std::to_string(i) + " " + std::string(static_cast<size_t>(i % 50), 'x')
                   : "line " + std::to_string(i);
    ASSERT_EQ(kept[k], want) << k;
  }
  EXPECT_EQ(heard.size(), static_cast<size_t>(total));  // the sink heard every line, as written
  EXPECT_EQ(heard.back(), kept.back());
  EXPECT_TRUE(qv::Log::contains("line " + std::to_string(total - 1)));
  EXPECT_FALSE(qv::Log::contains("line " + std::to_string(total - 4097)));  // dropped with the oldest
}

TEST_F(LogRing, CountsAndClearSeeOnlyKeptLines) {
  qv::Log::write("same");
  qv::Log::write("other");
  qv::Log::write("same");
  EXPECT_EQ(qv::Log::count("same"), 2u);
  qv::Log::clear();
  EXPECT_EQ(qv::Log::count("same"), 0u);
  EXPECT_TRUE(qv::Log::recent().empty());
  qv::Log::writef("%s-%d", "after", 7);
  ASSERT_EQ(qv::Log::recent(), std::vector<std::string>{"after-7"});  // nothing from before the clear
  const std::string longLine(300, 'y');
  qv::Log::writef("%s", longLine.c_str());
  EXPECT_EQ(qv::Log::recent().back(), longLine);
}

}  // namespace
