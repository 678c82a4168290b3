// Merges the section files of the game data file into one JSON document.
// Usage: datamerge OUT PART.json...   A section defined twice is an error.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: datamerge OUT PART.json...\n");
    return 2;
  }
  // The ordered type keeps sections in the order of the arguments, so the output follows the
  // command line. Starting from an object makes the result {} when the parts hold no sections.
  nlohmann::ordered_json merged = nlohmann::ordered_json::object();
  for (int i = 2; i < argc; ++i) {
    std::ifstream f(argv[i], std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    // This catches a file that did not open. An empty file passes here and is refused by the JSON
    // parser instead.
    if (!f) {
      std::fprintf(stderr, "%s: cannot read\n", argv[i]);
      return 1;
    }
    nlohmann::ordered_json part;
    try {
      part = nlohmann::ordered_json::parse(ss.str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: not valid JSON: %s\n", argv[i], e.what());
      return 1;
    }
    if (!part.is_object()) {
      std::fprintf(stderr, "%s: must hold one JSON object of sections\n", argv[i]);
      return 1;
    }
    for (auto& [key, value] : part.items()) {
      // Must come before the assignment, which would silently replace the earlier section.
      if (merged.contains(key)) {
        std::fprintf(stderr, "%s: section '%s' is defined twice\n", argv[i], key.c_str());
        return 1;
      }
      merged[key] = value;
    }
  }
  // The document is written next to OUT and renamed at the end, so a failed write leaves an
  // existing OUT untouched.
  std::string tmp = std::string(argv[1]) + ".tmp";
  {
    // The inner block closes the stream before the file is renamed.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << merged.dump() << "\n";
    if (!out) {
      std::fprintf(stderr, "%s: cannot write\n", tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
