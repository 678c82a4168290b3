/*
 * Number formatting, rounding, random draws and display helpers, all stateless apart from the
 * game's random stream. That stream sits behind one accessor, so seeding, replacing the source and
 * drawing act on the same object. The game draws and their cosmetic twins share the same formulas
 * and differ only in where the uniform number comes from. The compact and ordinal texts both end
 * in numberText, which sets the digits and the spelling of NaN and infinities for all of them.
 */
#include "core/MyUtils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/display/Container.h"
#include "platform/display/DisplayObject.h"
#include "platform/system/RandomStream.h"

namespace {

// The game's stream: every draw that decides how a game goes.
platform::RandomStream& gameStream() {
  // Built at the first call, so code that draws during static initialisation still finds a
  // finished stream.
  static platform::RandomStream stream;
  return stream;
}

// U * (max - min) + min, floored when asked, then rounded to hundredths.
double scaled(double u, double min, double max, bool floor) {
  // With u below 1 the unrounded result stays below max, but rounding can reach it: u = 0.999 over
  // 0..1 gives 1.
  double r = u * (max - min) + min;
  if (floor) r = std::floor(r);
  return MyUtils::roundHundredths(r);
}

// floor(U * (b + 1 - a) + a).
double whole(double u, double a, double b) { return std::floor(u * (b + 1 - a) + a); }

}  // namespace

// Parentheses, not braces: brace initialisation may wrap the value in a one-element array,
// depending on the compiler.
nlohmann::json MyUtils::clone(const nlohmann::json& value) {
  // nlohmann::json copies are deep: objects and arrays own their elements.
  return nlohmann::json(value);
}

// Works from the bare digits and the decimal exponent. 1234.5 is written "1.2345e+03", giving
// digits "12345" and exponent 3, so four digits go before the point.
std::string MyUtils::numberText(double n) {
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
  if (n == 0) return "0";  // also -0

  // The shortest digits come from the scientific form "d.ddde+XX"; lay them out
  // as plain digits unless the number is very large or very small.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n, std::chars_format::scientific);
  if (result.ec != std::errc()) return "NaN";
  const std::string_view text(buffer, size_t(result.ptr - buffer));
  const size_t e = text.find('e');
  const bool negative = text[0] == '-';
  std::string digits;
  // Drops the sign and the point; the sign is put back when the output starts.
  for (char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  int exponent = 0;
  // std::from_chars accepts a minus but not a plus, so a plus has to be stepped over or the
  // exponent would stay 0.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

  std::string out = negative ? "-" : "";
  if (exponent >= 21 || exponent < -7) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(exponent < 0 ? -exponent : exponent);
  } else if (exponent >= 0) {
    const size_t whole = size_t(exponent) + 1;
    if (digits.size() <= whole) {
      // Too few digits for the whole part are padded: 1500 has digits "15" and exponent 3, so two
      // zeros follow.
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  } else {
    // The exponent is -1 to -7 here. 0.00015 has digits "15" and exponent -4, so three zeros come
    // after the point.
    out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
  }
  return out;
}

double MyUtils::roundHundredths(double x) { return std::floor(x * 100 + 0.5) / 100; }

int MyUtils::toInt(double x) {
  // NaN must go first: both range comparisons are false for it, and it would reach the cast.
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (x <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(x);
}

// Amounts from 10 up round upward, to a tenth of the unit once a letter is used: 10050 / 100 =
// 100.5, up to 101, shown as 10.1K. The unit is chosen before rounding, so 999999 reads 1000K.
// Negative amounts and NaN fail every threshold and take the last line.
std::string MyUtils::ezNum(double n) {
  if (n >= 1000000000000.0) return numberText(std::ceil(n / 100000000000.0) / 10) + "T";
  if (n >= 1000000000.0) return numberText(std::ceil(n / 100000000.0) / 10) + "B";
  if (n >= 1000000.0) return numberText(std::ceil(n / 100000.0) / 10) + "M";
  if (n >= 10000.0) return numberText(std::ceil(n / 100.0) / 10) + "K";
  if (n >= 10.0) return numberText(std::ceil(n));
  return numberText(std::floor(n * 100) / 100);
}

// Matches exact values only, so 11, 12 and 13 keep "th" without a case of their own, as does a
// fraction such as 21.5.
std::string MyUtils::ordinal(double n) {
  const char* suffix = "th";
  if (n == 1 || n == 21 || n == 31 || n == 41 || n == 51) {
    suffix = "st";
  } else if (n == 2 || n == 22 || n == 32 || n == 42 || n == 52) {
    suffix = "nd";
  } else if (n == 3 || n == 23 || n == 33 || n == 43 || n == 53) {
    suffix = "rd";
  }
  return numberText(n) + suffix;
}

double MyUtils::rnd(double min, double max, bool floor) { return scaled(random(), min, max, floor); }

double MyUtils::lowRnd(double min, double max, bool floor) {
  // Two draws on every call, whatever the arguments; changing that number would shift every later
  // draw of a seeded run.
  const double u1 = random();
  const double u2 = random();
  const double r = u1 * u2 * (max - min) + min;
  return floor ? std::floor(r) : roundHundredths(r);
}

double MyUtils::rndInt(double a, double b) { return whole(random(), a, b); }

double MyUtils::cosmeticRandom() { return platform::RandomStream::cosmetic().uniform(); }

double MyUtils::cosmeticRnd(double min, double max) { return scaled(cosmeticRandom(), min, max, false); }

double MyUtils::cosmeticRndInt(double a, double b) { return whole(cosmeticRandom(), a, b); }

void MyUtils::hideChilds(platform::Container& container) {
  for (int i = 0; i < container.numChildren(); ++i) {
    if (const auto& child = container.getChildAt(i)) child->alpha = 0;
  }
}

void MyUtils::showChilds(platform::Container& container) {
  for (int i = 0; i < container.numChildren(); ++i) {
    if (const auto& child = container.getChildAt(i)) child->alpha = 1;
  }
}

double MyUtils::distanceTo(const platform::DisplayObject& a, const platform::DisplayObject& b) {
  const double dx = double(a.x) - double(b.x);
  const double dy = double(a.y) - double(b.y);
  return std::sqrt(dx * dx + dy * dy);
}

// Two equal points give 0.
double MyUtils::getAngle(double x1, double y1, double x2, double y2) { return std::atan2(y2 - y1, x2 - x1); }

double MyUtils::random() { return gameStream().uniform(); }

void MyUtils::seed(uint64_t value) { gameStream().seed(value); }

void MyUtils::setRandomSource(std::function<double()> source) { gameStream().setSource(std::move(source)); }

platform::RandomStream& MyUtils::gameRandomStream() { return gameStream(); }

void MyUtils::resetRandomSource() { gameStream().setSource(nullptr); }
