#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {
class Container;
class DisplayObject;
class RandomStream;
}  // namespace platform

// Small helpers used all over the game: copying data records, the compact
// number format, ordinals, the random draws and a few display helpers.
//
// Two random streams. Everything that decides how a game goes draws from the
// game's stream: random(), rnd, lowRnd and rndInt. What is only seen or heard
// (shake, floating-text flight, picture and sound variants, wording) draws
// from the cosmetic stream through the cosmetic... functions, so that sound,
// screen shake or particles never change a seeded run.
class MyUtils {
 public:
  // Deep copy of a data record; changing the copy never changes the original.
  static nlohmann::json clone(const nlohmann::json& value);

  // Compact amount text: 9999, 10K, 10.1K, 16.8M, 1B, 1.5T; below 10 cut down
  // to hundredths (9.999 -> 9.99, -0.001 -> -0.01).
  static std::string ezNum(double n);

  // English ordinal: 1st, 2nd, 3rd, 4th, 11th, 21st ... 53rd; 61th and upward
  // always take "th". NaN gives "NaNth".
  static std::string ordinal(double n);

  // The shortest decimal text that reads back to the same double: 15, 1.5,
  // 0.30000000000000004. Plain digits for magnitudes from 1e-7 below 1e21,
  // exponent form outside; "NaN", "Infinity", "-Infinity".
  static std::string numberText(double n);

  // x truncated toward zero as an int, saturating: beyond the ends of int it
  // gives the nearest end, NaN gives 0 (a plain cast is undefined there).
  static int toInt(double x);

  // floor(x * 100 + 0.5) / 100: halves go up (-0.125 -> -0.12).
  static double roundHundredths(double x);

  // U * (max - min) + min, floored when asked, then rounded to hundredths.
  static double rnd(double min, double max, bool floor = false);
  // U * U * (max - min) + min with two draws, so low values are far more likely;
  // floored when asked, otherwise rounded to hundredths.
  static double lowRnd(double min, double max, bool floor = false);
  // floor(U * (b + 1 - a) + a): for whole a <= b uniform over a..b inclusive.
  static double rndInt(double a, double b);

  // The same draws from the cosmetic stream (platform::RandomStream::cosmetic()).
  static double cosmeticRandom();
  static double cosmeticRnd(double min, double max);
  static double cosmeticRndInt(double a, double b);

  // Set the alpha of each direct child to 0 / 1. Grandchildren and the
  // container itself are left alone; hidden children still get touches.
  static void hideChilds(platform::Container& container);
  static void showChilds(platform::Container& container);

  // Distance between the positions (x, y) of two display objects.
  static double distanceTo(const platform::DisplayObject& a, const platform::DisplayObject& b);
  // atan2(y2 - y1, x2 - x1) in radians.
  static double getAngle(double x1, double y1, double x2, double y2);

  // One uniform draw in [0, 1) from the game's stream. Unless seed() was
  // called, the stream is seeded from the system's entropy at its first use.
  static double random();
  // Restarts the game's stream from a seed; the same seed gives the same draws
  // on every machine.
  static void seed(uint64_t value);
  // Replaces the game's stream by a source of exact draws (for tests); an
  // empty function restores the stream, as does resetRandomSource().
  static void setRandomSource(std::function<double()> source);
  static void resetRandomSource();
  // The game's stream itself, to set aside and put back (the title screen's
  // backdrop draws from it without changing the game that follows).
  static platform::RandomStream& gameRandomStream();
};
