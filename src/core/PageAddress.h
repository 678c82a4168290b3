#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The web pages the game's buttons may open (the publisher's page, the
// stores), as the game data names them. A button opens a page, and shows at
// all, only when the data names a real one: not an empty value, and not an
// address kept for examples and tests (example.com, .example, .test,
// .invalid, localhost), which would lead the player nowhere.
class PageAddress {
 public:
  // The address under `key` in the data, or empty when it names no real page.
  static std::string find(const nlohmann::json& data, const char* key);
  // A web address (http or https) of a host that is not kept for examples and tests.
  static bool isReal(std::string_view address);
};
