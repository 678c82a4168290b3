#pragma once
// Seeded mutations of a JSON document, for the fuzzing of the files the game
// reads (its data file, its saves): values of the wrong type, huge, tiny and
// negative numbers, deep nesting, and text cut short or with bytes changed.
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fuzz {

using nlohmann::json;

// Every value of the document below its root, containers included, by its
// pointer; with `numbersOnly` just the numbers.
inline std::vector<json::json_pointer> pointersOf(const json& doc, bool numbersOnly) {
  std::vector<json::json_pointer> out;
  std::vector<std::pair<json::json_pointer, const json*>> open{{json::json_pointer(), &doc}};
  while (!open.empty()) {
    auto [ptr, value] = open.back();
    open.pop_back();
    if (!ptr.empty() && (!numbersOnly || value->is_number())) out.push_back(ptr);
    if (value->is_object()) {
      for (const auto& [key, child] : value->items()) open.push_back({ptr / key, &child});
    } else if (value->is_array()) {
      for (size_t i = 0; i < value->size(); ++i) open.push_back({ptr / i, &(*value)[i]});
    }
  }
  return out;
}

// A value nested `depth` levels deep in arrays or in objects, built without recursion.
inline json nested(size_t depth, bool objects) {
  json v = 1;
  for (size_t i = 0; i < depth; ++i) v = objects ? json{{"a", std::move(v)}} : json::array({std::move(v)});
  return v;
}

inline std::string nestedText(size_t depth, bool objects) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += objects ? "{\"a\":" : "[";
  text += "1";
  text += std::string(depth, objects ? '}' : ']');
  return text;
}

struct Mutator {
  std::mt19937_64 rng;
  const json& good;
  const std::vector<json::json_pointer>& values;
  const std::vector<json::json_pointer>& numbers;

  size_t below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; }

  json oddNumber() {
    switch (below(9)) {
      case 0:
        return 1e308;
      case 1:
        return -1e308;
      case 2:
        return 1e-300;
      case 3:
        return std::numeric_limits<int64_t>::max();
      case 4:
        return std::numeric_limits<int64_t>::min();
      case 5:
        return std::numeric_limits<uint64_t>::max();
      case 6:
        return -1;
      case 7:
        return 0;
      default:
        return 2147483648.0;
    }
  }

  json oddValue() {
    switch (below(7)) {
      case 0:
        return "text";
      case 1:
        return "";
      case 2:
        return true;
      case 3:
        return nullptr;
      case 4:
        return json::array();
      case 5:
        return json::object();
      default:
        return oddNumber();
    }
  }

  // Changes values of a copy of the parsed file.
  json mutateValues() {
    json doc = good;
    for (size_t n = 1 + below(4); n > 0; --n) {
      const bool number = below(2) == 0;
      const json::json_pointer& at = number ? numbers[below(numbers.size())] : values[below(values.size())];
      if (!doc.contains(at)) continue;  // an earlier change took it away
      json& v = doc[at];
      if (number) {
        v = below(3) || !v.is_number() ? oddNumber() : json(-v.get<double>() * static_cast<double>(1 + below(1000)));
        continue;
      }
      switch (below(3)) {
        case 0:
          v = oddValue();
          break;
        case 1:
          v = nested(200 + below(20000), below(2));
          break;
        default:
          if (v.is_object() && !v.empty())
            v.erase(v.begin());
          else if (v.is_array() && !v.empty())
            v.erase(v.size() - 1);
          else
            v = oddValue();
      }
    }
    return doc;
  }

  // Changes the text: cut it, change bytes, or nest deeply where a key may go.
  std::string mutateText(std::string text) {
    switch (below(3)) {
      case 0:
        text.resize(below(text.size()));
        break;
      case 1:
        for (size_t n = 1 + below(8); n > 0; --n) text[below(text.size())] = static_cast<char>(below(256));
        break;
      default: {
        size_t brace = text.find('{', below(text.size()));
        if (brace == std::string::npos) brace = 0;
        text.insert(brace + 1, "\"deep\": " + nestedText(1000 + below(100000), below(2)) + ",");
      }
    }
    return text;
  }
};

}  // namespace fuzz
