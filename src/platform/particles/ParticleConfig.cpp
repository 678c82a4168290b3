/*
 * Reads an XML emitter description into a ParticleConfig and stops with a message at the first
 * fault. A table of rules lists the elements and attributes allowed, with their ranges and setters
 * that write into a Draft. The order matters: root attributes first, then child elements, then
 * checks across elements, then values for what was left unstated. Only after that is the draft
 * copied over the object, so a failed parse leaves it unchanged.
 */
#include "platform/particles/ParticleConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include <pugixml.hpp>

namespace platform {

namespace {

// 1-based line of a byte offset into the document.
int lineAt(std::string_view xml, ptrdiff_t offset) {
  if (offset < 0) return 0;
  size_t end = std::min(static_cast<size_t>(offset), xml.size());
  int line = 1;
  for (size_t i = 0; i < end; ++i) {
    if (xml[i] == '\n') ++line;
  }
  return line;
}

// The result is a view into the caller's text and must not outlive it. The casts matter because
// isspace() is undefined for negative char values, which non-ASCII bytes can be.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Accepts text that is one finite number from end to end: " +1.5 " passes, while "12px", "nan" and
// blank text fail. `out` is written only on success.
bool parseNumber(std::string_view text, double& out) {
  text = trimmed(text);
  // from_chars does not accept a leading plus sign, so it is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars succeeds on "12px" by stopping at 'p', hence the test of `end`; it also reads "inf"
  // and "nan", hence isfinite().
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBBAA" into channels in [0, 1].
bool parseColour(std::string_view text, ParticleConfig::Rgba& out) {
  text = trimmed(text);
  // The alpha pair is not optional: the length must be '#' plus eight digits.
  if (text.size() != 9 || text[0] != '#') return false;
  float ch[4];
  for (int i = 0; i < 4; ++i) {
    int hi = hexDigit(text[1 + 2 * i]), lo = hexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    // In "#FF8000FF" the pair 80 gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

// %g drops trailing zeros, so messages show limits as 60 or 0.001 and not as 60.000000.
std::string formatLimit(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// One attribute an element may carry, and where its value goes.
struct Field {
  enum Kind { Real, Whole, Colour, Blend };
  const char* name;
  Kind kind;
  double min = 0, max = 0;
  // Only the setter that matches `kind` is filled in. Reader::apply() calls it without a test, and
  // an empty std::function would throw.
  std::function<void(double)> setNumber = {};
  std::function<void(const ParticleConfig::Rgba&)> setColour = {};
  std::function<void(BlendMode)> setBlend = {};
};

struct ElementRule {
  const char* name;
  std::vector<Field> fields;
  // Names of attributes that must be present; the others may be left out and then keep the draft's
  // value.
  std::vector<const char*> required = {};
};

// Applies rules to nodes and words the errors. It holds only a view of the XML text, for counting
// lines, and a pointer to the caller's error string, so both must outlive it.
class Reader {
 public:
  Reader(std::string_view xml, std::string* error) : xml_(xml), error_(error) {}

  // The result is false in all cases, so callers can report and leave in one `return fail(...)`. A
  // null error pointer just drops the message.
  bool fail(const pugi::xml_node& node, const std::string& message) {
    if (error_) *error_ = "line " + std::to_string(lineAt(xml_, node.offset_debug())) + ": " + message;
    return false;
  }

  // Applies the attributes of `node` through `rule`; false with a message on the first fault.
  bool apply(const pugi::xml_node& node, const ElementRule& rule) {
    std::string where = "<" + std::string(rule.name) + ">";
    for (const pugi::xml_attribute& attr : node.attributes()) {
      const Field* field = nullptr;
      for (const Field& f : rule.fields) {
        if (std::strcmp(f.name, attr.name()) == 0) field = &f;
      }
      if (!field) return fail(node, where + " has no attribute '" + attr.name() + "'");
      std::string_view value = attr.value();
      std::string what = where + " " + field->name;
      switch (field->kind) {
        case Field::Real:
        case Field::Whole: {
          double v = 0;
          bool ok = parseNumber(value, v);
          // Wholeness is judged by value and not by spelling: "5.0" is accepted, "5.5" is not.
          if (ok && field->kind == Field::Whole && v != std::floor(v)) ok = false;
          if (!ok || v < field->min || v > field->max) {
            return fail(node, what + " must be a " + (field->kind == Field::Whole ? "whole number" : "number") +
                                  " from " + formatLimit(field->min) + " to " + formatLimit(field->max) + ", not '" +
                                  std::string(value) + "'");
          }
          // Called only after the range check, which is what keeps the setters' casts to int and
          // float within range.
          field->setNumber(v);
          break;
        }
        case Field::Colour: {
          ParticleConfig::Rgba c;
          if (!parseColour(value, c)) {
            return fail(node, what + " must be a colour written #RRGGBBAA, not '" + std::string(value) + "'");
          }
          field->setColour(c);
          break;
        }
        case Field::Blend: {
          std::string_view v = trimmed(value);
          if (v == "normal") {
            field->setBlend(BlendMode::Normal);
          } else if (v == "add") {
            field->setBlend(BlendMode::Add);
          } else {
            return fail(node, what + " must be 'normal' or 'add', not '" + std::string(value) + "'");
          }
          break;
        }
      }
    }
    // Runs after the loop, so a faulty attribute is reported ahead of a missing one.
    for (const char* name : rule.required) {
      if (!node.attribute(name)) return fail(node, where + " needs the attribute '" + std::string(name) + "'");
    }
    return true;
  }

 private:
  std::string_view xml_;
  std::string* error_;
};

// A configuration while it is read, and which of its ends were stated.
struct Draft {
  ParticleConfig c;
  // These flags tell an end that was stated from one left out, which the value alone cannot show;
  // fillUnstated() depends on them.
  bool rateGiven = false, endSizeGiven = false, endColourGiven = false, endRotationGiven = false;
};

Field real(const char* name, double lo, double hi, float& target) {
  // The setter keeps a reference to `target`, so the Field may be used only while the object
  // holding that float is alive.
  return Field{name, Field::Real, lo, hi, [&target](double v) { target = static_cast<float>(v); }};
}

Field colour(const char* name, ParticleConfig::Rgba& target, bool* given = nullptr) {
  Field f{name, Field::Colour};
  // `given` is captured as a pointer and is null for colours whose absence needs no tracking.
  f.setColour = [&target, given](const ParticleConfig::Rgba& v) {
    target = v;
    if (given) *given = true;
  };
  return f;
}

// The elements an <emitter> may hold, writing into `d`.
std::vector<ElementRule> elementRules(Draft& d) {
  constexpr double kBig = 100000;
  constexpr int kMost = ParticleConfig::kMaxParticlesLimit;
  // The setters refer to the caller's Draft through `c` and `d`, so the returned rules stay usable
  // only while that Draft exists at the same place.
  ParticleConfig& c = d.c;
  return {
      {"particles",
       {{"max", Field::Whole, 1, kMost, [&c](double v) { c.maxParticles = static_cast<int>(v); }},
        {"rate", Field::Real, 0.001, kBig,
         [&d](double v) {
           // The rate, the end size and the end rotation have setters of their own because real()
           // cannot raise a flag.
           d.c.emissionRate = v;
           d.rateGiven = true;
         }},
        {"burst", Field::Whole, 0, kMost, [&c](double v) { c.burst = static_cast<int>(v); }}},
       {"max"}},
      {"life", {real("seconds", 0.001, 60, c.lifespan), real("variance", 0, 60, c.lifespanVariance)}, {"seconds"}},
      {"size",
       {real("start", 0, 1024, c.startSize),
        real("startVariance", 0, 1024, c.startSizeVariance),
        {"end", Field::Real, 0, 1024,
         [&d](double v) {
           d.c.endSize = static_cast<float>(v);
           d.endSizeGiven = true;
         }},
        real("endVariance", 0, 1024, c.endSizeVariance)}},
      {"motion",
       {real("speed", -10000, 10000, c.speed), real("speedVariance", 0, 10000, c.speedVariance),
        real("angle", -3600, 3600, c.angle), real("angleVariance", 0, 360, c.angleVariance)}},
      {"gravity", {real("x", -kBig, kBig, c.gravityX), real("y", -kBig, kBig, c.gravityY)}},
      {"acceleration",
       {real("radial", -kBig, kBig, c.radialAcceleration),
        real("radialVariance", 0, kBig, c.radialAccelerationVariance),
        real("tangential", -kBig, kBig, c.tangentialAcceleration),
        real("tangentialVariance", 0, kBig, c.tangentialAccelerationVariance)}},
      {"colour",
       {colour("start", c.startColor), colour("startVariance", c.startColorVariance),
        colour("end", c.endColor, &d.endColourGiven), colour("endVariance", c.endColorVariance)}},
      {"rotation",
       {real("start", -36000, 36000, c.startRotation),
        real("startVariance", 0, 36000, c.startRotationVariance),
        {"end", Field::Real, -36000, 36000,
         [&d](double v) {
           d.c.endRotation = static_cast<float>(v);
           d.endRotationGiven = true;
         }},
        real("endVariance", 0, 36000, c.endRotationVariance)}},
      {"source", {real("xVariance", 0, 10000, c.sourceVarianceX), real("yVariance", 0, 10000, c.sourceVarianceY)}},
  };
}

// Applies every element under the root through its rule, each at most once;
// the names of those present go into `present`. False on the first fault.
bool readElements(Reader& reader, const pugi::xml_node& root, const std::vector<ElementRule>& rules,
                  std::set<std::string>& present) {
  for (const pugi::xml_node& node : root.children()) {
    if (node.type() == pugi::node_comment) continue;
    // By default pugixml drops text made only of whitespace, so indentation between elements does
    // not end up here.
    if (node.type() != pugi::node_element) return reader.fail(node, "<emitter> holds only elements, not text");
    const ElementRule* rule = nullptr;
    for (const ElementRule& r : rules) {
      if (std::strcmp(r.name, node.name()) == 0) rule = &r;
    }
    if (!rule) return reader.fail(node, "unknown element <" + std::string(node.name()) + ">");
    // insert() reports in `second` whether the name was new, which catches a repeated element
    // before its attributes overwrite earlier ones.
    if (!present.insert(rule->name).second) {
      return reader.fail(node, "<" + std::string(rule->name) + "> appears more than once");
    }
    // Values are carried by attributes alone, so text or nested elements would otherwise be
    // ignored without notice.
    if (node.first_child()) return reader.fail(node, "<" + std::string(rule->name) + "> takes no content");
    if (!reader.apply(node, *rule)) return false;
  }
  return true;
}

// The rules across elements; false with a message when one is broken.
bool checkWhole(const std::set<std::string>& present, const ParticleConfig& c, std::string* error) {
  // An absent element has no node to take a position from, so this message carries no line number.
  for (const char* needed : {"particles", "life"}) {
    if (!present.count(needed)) {
      if (error) *error = "<emitter> needs a <" + std::string(needed) + "> element";
      return false;
    }
  }
  // Compared only here because the two attributes may be written in either order.
  if (c.burst > c.maxParticles) {
    if (error) {
      *error = "<particles> burst (" + std::to_string(c.burst) + ") is more than max (" +
               std::to_string(c.maxParticles) + ")";
    }
    return false;
  }
  return true;
}

// Unstated ends keep the start, so a particle only changes in what is asked.
void fillUnstated(Draft& d) {
  ParticleConfig& c = d.c;
  // This rate replaces particles as they expire: 100 particles living 2 seconds give 50 a second.
  // The divisor is not zero, since <life> and its `seconds` are required and start at 0.001.
  if (!d.rateGiven) c.emissionRate = c.maxParticles / c.lifespan;
  // Copying has to wait until reading is over, because an element may state its start after other
  // attributes.
  if (!d.endSizeGiven) c.endSize = c.startSize;
  if (!d.endColourGiven) c.endColor = c.startColor;
  if (!d.endRotationGiven) c.endRotation = c.startRotation;
}

}  // namespace

bool ParticleConfig::parse(std::string_view xml, std::string* error) {
  pugi::xml_document doc;
  // load_buffer() parses a copy, so `xml` stays intact for counting lines in later messages.
  pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
  if (!result) {
    if (error) {
      *error =
          "line " + std::to_string(lineAt(xml, result.offset)) + ": not well-formed XML (" + result.description() + ")";
    }
    return false;
  }
  pugi::xml_node root = doc.document_element();
  Reader reader(xml, error);
  if (!root || std::strcmp(root.name(), "emitter") != 0) {
    if (error) *error = "the document must have <emitter> as its root element";
    return false;
  }
  Draft d;  // filled in, then copied over this one only when all is well
  // The rules point into `d`, so it must be declared before them and stay in place while they are
  // used.
  const std::vector<ElementRule> rules = elementRules(d);
  // The root's one attribute is optional. The two empty setters only fill the places ahead of
  // setBlend, and the range of 0 to 0 is not read for this kind.
  ElementRule rootRule{"emitter", {{"blend", Field::Blend, 0, 0, {}, {}, [&d](BlendMode b) { d.c.blend = b; }}}};
  if (!reader.apply(root, rootRule)) return false;
  std::set<std::string> present;
  // Both calls write their own message, and the cross-element checks are skipped when reading has
  // already failed.
  if (!readElements(reader, root, rules, present) || !checkWhole(present, d.c, error)) return false;
  fillUnstated(d);
  *this = d.c;
  return true;
}

}  // namespace platform
