/*
 * Pins down the shared helpers for number text, JSON copies, random draws, angles, distances and
 * fading of children. Most tests walk a table of cases and print the failing one. The random tests
 * share a fixture in two ways: feed() supplies chosen draws and taken_ counts those used, which
 * checks a formula exactly, while MyUtils::seed() starts a real stream, which checks repeatability
 * and distribution. The streams outlive a single call, so a test has to feed or seed before it
 * compares draws.
 */
#include "core/MyUtils.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "ExactDraws.h"
#include "platform/display/Container.h"
#include "platform/display/DisplayObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/system/RandomStream.h"

namespace {

using MyUtilsRandom = ExactDraws;

}  // namespace

// Below 10 the amount is floored to hundredths, so 9.999 gives 9.99 and -0.001 gives -0.01. From
// 10 it is rounded up to a whole number, and from 10000 up to a tenth of its unit: 10001 is
// 10.001K, shown as 10.1K. The unit is chosen before rounding, which is why 999999 reads 1000K and
// not 1M, and 9999.5 reads 10000 and not 10K.
TEST(MyUtilsText, EzNumFormatsAmounts) {
  struct Case {
    double n;
    const char* text;
  };
  const Case cases[] = {
      {9.999, "9.99"},
      {10, "10"},
      {10.01, "11"},
      {10.2, "11"},
      {9999, "9999"},
      {9999 + 0.5, "10000"},
      {10000, "10K"},
      {10000 + 1, "10.1K"},
      {1000000 - 1, "1000K"},
      {1000000, "1M"},
      {16777215, "16.8M"},
      {1000000000, "1B"},
      {1.5 * 1000000000000, "1.5T"},
      {0.5, "0.5"},
      {0, "0"},
      {-0.001, "-0.01"},
      {-5000, "-5000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MyUtils::ezNum(c.n), c.text) << "n = " << c.n;
  }
}

// 11, 12 and 13 take "th" despite their last digit, while 21, 52 and 53 follow it. Zero, fractions
// and NaN fall back to "th" as well.
TEST(MyUtilsText, OrdinalSuffixes) {
  struct Case {
    double n;
    const char* text;
  };
  const Case cases[] = {
      {1, "1st"},     {2, "2nd"},           {3, "3rd"},
      {4, "4th"},     {11, "11th"},         {12, "12th"},
      {13, "13th"},   {21, "21st"},         {52, "52nd"},
      {53, "53rd"},   {61, "61th"},         {0, "0th"},
      {1.5, "1.5th"}, {100000, "100000th"}, {std::numeric_limits<double>::quiet_NaN(), "NaNth"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MyUtils::ordinal(c.n), c.text) << "n = " << c.n;
  }
}

// The text has the fewest digits that read back as the same double, so 0.1 + 0.2 shows its full
// tail. Plain digits are kept below 1e21 and down to 1e-7; beyond that an exponent is used, with a
// plus sign when positive. Negative zero loses its sign.
TEST(MyUtilsText, NumberTextIsShortestRoundTrip) {
  struct Case {
    double n;
    const char* text;
  };
  const Case cases[] = {
      {15, "15"},
      {12.34, "12.34"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-0.0, "0"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e21, "1e+21"},
      {1e-7, "0.0000001"},
      {-1.5e-8, "-1.5e-8"},
      {2.5e300, "2.5e+300"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MyUtils::numberText(c.n), c.text);
  }
}

TEST(MyUtilsClone, CopyIsIndependentOfOriginal) {
  const nlohmann::json original = {
      {"name", "Sword"},
      {"level", 3},
      {"stats", {{"attackDamage", 4.5}, {"critChance", 0.1}}},
      {"tags", {"melee", nlohmann::json::array({1, 2})}},
      {"usable", false},
      {"owner", nullptr},
  };
  nlohmann::json copy = MyUtils::clone(original);
  EXPECT_EQ(copy, original);

  // The edits reach a nested object, an array inside an array, a top-level value and a whole key,
  // so a copy that shared any of these levels would change the original.
  copy["stats"]["attackDamage"] = 99;
  copy["tags"][1].push_back(3);
  copy["name"] = "Axe";
  copy.erase("owner");

  EXPECT_EQ(original["stats"]["attackDamage"], 4.5);
  EXPECT_EQ(original["tags"][1].size(), 2u);
  EXPECT_EQ(original["name"], "Sword");
  EXPECT_TRUE(original.contains("owner"));
}

TEST_F(MyUtilsRandom, ExactDrawsGiveTheFormulas) {
  struct Case {
    const char* what;
    std::vector<double> draws;
    // A function to call later rather than a value, so that the draws are taken after feed() and
    // not while the table is built.
    double (*call)();
    double expected;
  };
  // rnd rounds to hundredths with halves going up, so -0.125 becomes -0.12. Floored, it stays
  // under the upper bound: 1 + 0.99 * 4 = 4.96 gives 4. rndInt floors low + draw * (high - low +
  // 1): for 2.4 to 2.7, a draw of 0.46 gives 2.998 and so 2, and 0.47 gives 3.011 and so 3.
  const Case cases[] = {
      {"rnd low end", {0}, [] { return MyUtils::rnd(-0.35, 0.35); }, -0.35},
      {"rnd middle", {0.5}, [] { return MyUtils::rnd(-0.35, 0.35); }, 0},
      {"rnd half goes up (negative)", {0}, [] { return MyUtils::rnd(-0.125, 1); }, -0.12},
      {"rnd half goes up (positive)", {0}, [] { return MyUtils::rnd(0.125, 1); }, 0.13},
      {"rnd floored", {0.99}, [] { return MyUtils::rnd(1, 5, true); }, 4},
      {"lowRnd uses the product of two draws", {0.5, 0.5}, [] { return MyUtils::lowRnd(0, 10); }, 2.5},
      {"lowRnd rounded", {0.3, 0.3}, [] { return MyUtils::lowRnd(0, 1); }, 0.09},
      {"lowRnd floored", {0.9, 0.9}, [] { return MyUtils::lowRnd(1, 10, true); }, 8},
      {"rndInt top of range", {0.999999}, [] { return MyUtils::rndInt(1, 4); }, 4},
      {"rndInt bottom of range", {0}, [] { return MyUtils::rndInt(1, 4); }, 1},
      {"rndInt single value", {0.999999}, [] { return MyUtils::rndInt(0, 0); }, 0},
      {"rndInt fractional bounds low", {0.46}, [] { return MyUtils::rndInt(2.4, 2.7); }, 2},
      {"rndInt fractional bounds high", {0.47}, [] { return MyUtils::rndInt(2.4, 2.7); }, 3},
  };
  for (const Case& c : cases) {
    feed(c.draws);
    EXPECT_DOUBLE_EQ(c.call(), c.expected) << c.what;
    // The number of draws matters as much as the result: one draw more or less would shift every
    // later draw of a seeded run.
    EXPECT_EQ(taken_, c.draws.size()) << c.what;
  }
}

TEST_F(MyUtilsRandom, SeedGivesTheSameStreamEverywhere) {
  MyUtils::seed(42);
  std::vector<double> first;
  for (int i = 0; i < 5; ++i) first.push_back(MyUtils::random());
  MyUtils::seed(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(MyUtils::random(), first[i]);
  MyUtils::seed(43);
  EXPECT_NE(MyUtils::random(), first[0]);

  // Pinned draws for seed 1 (xoshiro256** over splitmix64): if these change,
  // seeded runs no longer match earlier builds.
  MyUtils::seed(1);
  // Hexadecimal literals give the doubles bit for bit, so the comparison can be exact.
  const double pinned[] = {0x1.67e55eda1f8e2p-1, 0x1.0a76ab2c8e6c9p-1, 0x1.25f12eac10548p-1};
  for (double expected : pinned) EXPECT_EQ(MyUtils::random(), expected);
}

// What is only seen or heard draws from the cosmetic stream: however many
// cosmetic draws come in between, the game's draws stay the same, and the
// cosmetic stream repeats from its own seed with the game's formulas.
TEST_F(MyUtilsRandom, CosmeticDrawsNeverMoveTheGameStream) {
  auto& cosmetic = platform::RandomStream::cosmetic();
  // A braced list is evaluated from left to right, which keeps the order of these draws fixed. The
  // shift leaves at most 53 bits of a 64-bit seed, which a double holds exactly.
  auto cosmeticDraws = [] {
    return std::vector<double>{MyUtils::cosmeticRandom(), MyUtils::cosmeticRnd(-2, 2), MyUtils::cosmeticRndInt(1, 4),
                               double(platform::ParticleSystem::nextEmitterSeed() >> 11)};
  };
  MyUtils::seed(42);
  std::vector<double> alone;
  for (int i = 0; i < 6; ++i) alone.push_back(MyUtils::random());
  MyUtils::seed(42);
  cosmetic.seed(7);
  std::vector<double> mixed, looks;
  for (int i = 0; i < 6; ++i) {
    for (double v : cosmeticDraws()) looks.push_back(v);
    mixed.push_back(MyUtils::random());
  }
  EXPECT_EQ(mixed, alone);
  cosmetic.seed(7);
  std::vector<double> again;
  for (int i = 0; i < 6; ++i) {
    for (double v : cosmeticDraws()) again.push_back(v);
  }
  EXPECT_EQ(again, looks);

  // The two streams get different values so that a mix-up shows: 0.75 gives -2 + 0.75 * 4 = 1 and
  // the integer 4, where the game's 0.25 would give -1 and 2.
  feed({0.25});
  cosmetic.setSource([] { return 0.75; });
  EXPECT_DOUBLE_EQ(MyUtils::cosmeticRnd(-2, 2), 1);
  EXPECT_DOUBLE_EQ(MyUtils::cosmeticRndInt(1, 4), 4);
  EXPECT_EQ(taken_, 0u) << "no exact game draw taken by a cosmetic one";
}

// The seed is fixed, so these checks give the same result on every run. The tolerances leave room
// for the spread of 200000 samples.
TEST_F(MyUtilsRandom, SeededDistributions) {
  MyUtils::seed(20240601);
  const int n = 200000;

  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const double u = MyUtils::random();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    sum += u;
  }
  EXPECT_NEAR(sum / n, 0.5, 0.005);

  std::map<double, int> ints;
  for (int i = 0; i < n; ++i) ints[MyUtils::rndInt(1, 4)]++;
  ASSERT_EQ(ints.size(), 4u);
  for (const auto& [value, count] : ints) {
    EXPECT_TRUE(value == 1 || value == 2 || value == 3 || value == 4) << value;
    EXPECT_NEAR(double(count) / n, 0.25, 0.01) << value;
  }

  int twos = 0;
  for (int i = 0; i < n; ++i) {
    const double v = MyUtils::rndInt(2.4, 2.7);
    ASSERT_TRUE(v == 2 || v == 3) << v;
    twos += v == 2;
  }
  // rndInt gives 2 while draw * 1.3 stays below 0.6, which is 6/13 of the range.
  EXPECT_NEAR(double(twos) / n, 6.0 / 13, 0.01);

  int lowerHalf = 0;
  for (int i = 0; i < n; ++i) lowerHalf += MyUtils::lowRnd(0, 1) < 0.5;
  // A product of two uniform draws is below 0.5 with probability 0.5 + 0.5 * ln 2, about 0.847.
  // Rounding to hundredths lifts 0.495 to 0.5 and brings that to about 0.843, still within the
  // tolerance.
  EXPECT_NEAR(double(lowerHalf) / n, 0.85, 0.01);

  for (int i = 0; i < n; ++i) {
    const double v = MyUtils::lowRnd(1, 10, true);
    ASSERT_EQ(v, std::floor(v));
    ASSERT_GE(v, 1);
    // The product stays below 1, so 1 + 9 * product stays below 10 and floors to 9 at most.
    ASSERT_LE(v, 9);
  }

  for (int i = 0; i < n; ++i) {
    const double v = MyUtils::rnd(-0.35, 0.35);
    ASSERT_GE(v, -0.35);
    ASSERT_LE(v, 0.35);
    // Hundredths are rarely exact in binary, hence the small tolerance.
    ASSERT_NEAR(v * 100, std::round(v * 100), 1e-9) << v;
  }
}

// The angle runs from the first point to the second, in radians from -pi to pi, with positive y
// giving positive angles. Two equal points give 0.
TEST(MyUtilsGeometry, GetAngle) {
  struct Case {
    double x1, y1, x2, y2, angle;
  };
  const Case cases[] = {
      {0, 0, 1, 0, 0},
      {0, 0, 0, 1, std::numbers::pi / 2},
      {5, 5, 4, 5, std::numbers::pi},
      {0, 0, -1, -1, -3 * std::numbers::pi / 4},
      {3, 3, 3, 3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(MyUtils::getAngle(c.x1, c.y1, c.x2, c.y2), c.angle);
  }
}

TEST(MyUtilsDisplay, HideAndShowTouchOnlyDirectChildren) {
  auto root = std::make_shared<platform::Container>();
  auto group = std::make_shared<platform::Container>();
  auto leaf = std::make_shared<platform::DisplayObject>();
  auto grandchild = std::make_shared<platform::DisplayObject>();
  group->addChild(grandchild);
  root->addChild(group);
  root->addChild(leaf);
  root->alpha = 0.7f;
  leaf->alpha = 0.5f;
  grandchild->alpha = 0.3f;

  MyUtils::hideChilds(*root);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_EQ(leaf->alpha, 0);
  EXPECT_EQ(grandchild->alpha, 0.3f);
  EXPECT_EQ(root->alpha, 0.7f);
  EXPECT_TRUE(leaf->visible);

  // Showing sets alpha to 1 and does not bring back the old value: the leaf had 0.5 before it was
  // hidden.
  MyUtils::showChilds(*root);
  EXPECT_EQ(group->alpha, 1);
  EXPECT_EQ(leaf->alpha, 1);
  EXPECT_EQ(grandchild->alpha, 0.3f);
  EXPECT_EQ(root->alpha, 0.7f);
}

TEST(MyUtilsGeometry, DistanceToUsesPositionsOnly) {
  platform::DisplayObject a, b;
  a.setPosition(1, 2);
  b.setPosition(4, 6);
  b.scaleX = -2;  // mirroring or scaling does not move the position
  // The offsets are 3 and 4, so the distance is 5 in either direction.
  EXPECT_DOUBLE_EQ(MyUtils::distanceTo(a, b), 5);
  EXPECT_DOUBLE_EQ(MyUtils::distanceTo(b, a), 5);
  EXPECT_DOUBLE_EQ(MyUtils::distanceTo(a, a), 0);
}
