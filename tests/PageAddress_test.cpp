// Which web addresses of the game data a button may open.
#include "core/PageAddress.h"

#include <gtest/gtest.h>

namespace {

// Accepted addresses show that a user name, port, path, query or fragment does no harm. Refused
// ones lack a web scheme or a host, or name a host kept for examples, tests or the local machine.
// Capitals and a trailing dot must not let such a host through, hence "MARROWDEEP.EXAMPLE.".
TEST(PageAddress, OnlyARealWebPageCounts) {
  const struct {
    const char* address;
    bool real;
  } cases[] = {
      {"https://gloomlight.games/", true},
      {"http://www.gloomlight.games/more?from=title#top", true},
      {"https://user@shop.gloomlight.games:8443/marrowdeep", true},
      {"", false},
      {"gloomlight.games", false},
      {"ftp://gloomlight.games/", false},
      {"https://", false},
      {"https://marrowdeep.example/", false},
      {"https://marrowdeep.example/android", false},
      {"https://MARROWDEEP.EXAMPLE./ios", false},
      {"https://example.com/", false},
      {"https://www.example.org/page", false},
      {"https://shop.test/", false},
      {"https://nowhere.invalid/", false},
      {"http://localhost:8080/", false},
      {"https://intranet/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PageAddress::isReal(c.address), c.real) << c.address;
}

TEST(PageAddress, FindGivesTheAddressOnlyWhenItIsARealPage) {
  const nlohmann::json data = {{"real", "https://gloomlight.games/"},
                               {"placeholder", "https://marrowdeep.example/"},
                               {"empty", ""},
                               {"number", 7}};
  EXPECT_EQ(PageAddress::find(data, "real"), "https://gloomlight.games/");
  // A refused address, a value that is not a string and an absent key all give the same empty
  // string, so a caller has one result to check for.
  for (const char* key : {"placeholder", "empty", "number", "missing"}) EXPECT_EQ(PageAddress::find(data, key), "") << key;
  // An array has no keys to look up, and the answer is still the empty string, not an exception.
  EXPECT_EQ(PageAddress::find(nlohmann::json::array(), "real"), "");
}

}  // namespace
