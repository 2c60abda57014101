// Floating-point text for replays and saves: the same text on every target, the
// shortest that reads back exactly, and a reader that takes what from_chars takes.
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#if defined(__GLIBCXX__)
#include <charconv>
#endif

namespace {

// Pins down both directions of the number text code: shortestText from a float or double to
// characters, and readNumber from a character range back to a value. A table fixes exact
// spellings, random bit patterns then go through both functions and are compared bit for bit, and
// a last table fixes where the reader stops. A refused or overflowing text must leave the output
// variable as it was.
TEST(NumberText, WritesTheShortestExactFormWithTheLibraryTieBreak) {
  struct Case {
    double v;
    const char* text;
  };
  // The shorter of plain and exponent form wins, and a tie goes to plain: 0.001 and 1e-03 are both
  // five characters, so 0.001 stays, while 0.0001 is six against five for 1e-04.
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {100.0, "100"},
      {123456.0, "123456"},
      {1e20, "1e+20"},
      {1.5e20, "1.5e+20"},
      {1e15, "1e+15"},
      {123456789012.0, "123456789012"},
      {0.001, "0.001"},
      {0.0001, "1e-04"},
      {2.5e-7, "2.5e-07"},
      {-42.25, "-42.25"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::shortestText(c.v), c.text) << c.text;
  // The argument type sets the precision: 0.016666668 is enough to single out the float 1.0f / 60,
  // though not the double nearest to 1/60.
  EXPECT_EQ(qv::shortestText(0.1f), "0.1");
  EXPECT_EQ(qv::shortestText(1.0f / 60), "0.016666668");
  EXPECT_EQ(qv::shortestText(16777216.0f), "16777216");
  EXPECT_EQ(qv::shortestText(3e38f), "3e+38");
  EXPECT_EQ(qv::shortestText(std::nanf("")), "nan");
}

// Random bit patterns cover every exponent: each text reads back to the same bits,
// and where the C++ library has floating-point to_chars the text is exactly its.
TEST(NumberText, EveryValueRoundTripsAndMatchesTheLibrary) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    float f;
    const uint32_t fbits = static_cast<uint32_t>(bits >> 32);
    std::memcpy(&f, &fbits, sizeof f);
    // A NaN's payload bits would not survive the text, so the bit comparison below is kept to
    // finite pairs.
    if (!std::isfinite(d) || !std::isfinite(f)) continue;
    const std::string dt = qv::shortestText(d), ft = qv::shortestText(f);
    double dback = 0;
    float fback = 0;
    ASSERT_EQ(qv::readNumber(dt.data(), dt.data() + dt.size(), dback).ec, std::errc()) << dt;
    ASSERT_EQ(qv::readNumber(ft.data(), ft.data() + ft.size(), fback).ec, std::errc()) << ft;
    // Comparing bytes tells -0.0 from 0.0, which == would let pass as equal.
    ASSERT_EQ(std::memcmp(&dback, &d, sizeof d), 0) << dt;
    ASSERT_EQ(std::memcmp(&fback, &f, sizeof f), 0) << ft;
#if defined(__GLIBCXX__)
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    ASSERT_EQ(dt, std::string(buf, r.ptr));
    r = std::to_chars(buf, buf + sizeof buf, f);
    ASSERT_EQ(ft, std::string(buf, r.ptr));
#endif
  }
}

TEST(NumberText, ReadsWhatFromCharsReadsAndNothingMore) {
  struct Case {
    const char* text;
    size_t used;  // 0: refused
    double value;
  };
  // An unfinished exponent is left unread, so "1e+" uses one character and gives 1; "0x10" stops
  // after the 0 because hex is not read.
  const Case cases[] = {
      {"1.5", 3, 1.5},  {"-2", 2, -2},  {".5", 2, 0.5},       {"5.", 2, 5},
      {"1e3", 3, 1000}, {"1e", 1, 1},   {"1e+", 1, 1},        {"2E-2x", 4, 0.02},
      {"12abc", 2, 12}, {"0x10", 1, 0}, {"inf", 3, INFINITY}, {"-Infinity", 9, -INFINITY},
      {"+1", 0, 0},     {" 1", 0, 0},   {"", 0, 0},           {"-", 0, 0},
      {".", 0, 0},      {"e5", 0, 0},
  };
  for (const Case& c : cases) {
    double v = 99;
    const char* end = c.text + std::strlen(c.text);
    const qv::NumberRead r = qv::readNumber(c.text, end, v);
    if (c.used == 0) {
      EXPECT_EQ(r.ec, std::errc::invalid_argument) << c.text;
      EXPECT_EQ(r.ptr, c.text) << c.text;
      EXPECT_EQ(v, 99) << "a refused text leaves the value: " << c.text;
    } else {
      EXPECT_EQ(r.ec, std::errc()) << c.text;
      EXPECT_EQ(static_cast<size_t>(r.ptr - c.text), c.used) << c.text;
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  double v = 7;
  const char* big = "1e400";
  EXPECT_EQ(qv::readNumber(big, big + 5, v).ec, std::errc::result_out_of_range);
  EXPECT_EQ(v, 7);
  float f = 0;
  const char* third = "0.33333334";
  ASSERT_EQ(qv::readNumber(third, third + 10, f).ec, std::errc());
  EXPECT_EQ(f, 1.0f / 3);
}

}  // namespace
