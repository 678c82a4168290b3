// Every picture the code or the data file can ask for is in the atlas.
#include <set>

#include <gtest/gtest.h>

#include "platform/display/BitmapFont.h"
#include "platform/render/Texture.h"
#include "shell/Embed.h"

namespace {

// Checks picture names against the loaded atlas: a fixed list written out in the code, and names
// built from the records of the data file. The tests share one Embed, built on the first call to
// embed() and kept for the rest of the process, so they need no order among themselves. A missing
// picture is a non-fatal failure, so one run lists each missing name with the record or group that
// asked for it.
struct AtlasFixture : ::testing::Test {
  static Embed& embed() {
    static Embed e(nullptr);
    return e;
  }
  void expectPicture(const std::string& name, const std::string& why) {
    EXPECT_TRUE(embed().atlas.has(name)) << name << " (" << why << ")";
  }
};

TEST_F(AtlasFixture, EmbeddedAssetsLoad) {
  Embed& e = embed();
  // Reported before the assertion below, which ends the test and would otherwise hide the reasons.
  for (const auto& err : e.errors) ADD_FAILURE() << err;
  ASSERT_TRUE(e.atlas.ok());
  // The backgrounds cover the stage at any landscape shape down to 5:4.
  for (const auto* r : {&e.bgTexture, &e.bgrTexture}) {
    EXPECT_GE(r->width(), 800);
    EXPECT_GE(r->height(), 640);
  }
  for (const char* font : Embed::kFonts) {
    auto f = platform::BitmapFont::find(font);
    // Fatal, because the next line dereferences f.
    ASSERT_TRUE(f) << font;
    EXPECT_TRUE(f->glyph('A') && f->glyph('z') && f->glyph('$') && f->glyph('0')) << font;
  }
}

TEST_F(AtlasFixture, InterfaceHeroAndParticlePictures) {
  const char* interface[] = {
      "tapPowerBg",      "autoSell",  "soundBtn",     "pauseBtn",     "moreGames",      "autoBtn",    "sponsor",
      "title",           "tap",       "storeAndroid", "storeIos",     "exit",           "shader",     "screenshake",
      "inventoryPause",  "delete",    "confirm",      "ceiling",      "lifeBarBg",      "lifeBar",    "lifeBarBig",
      "experienceBar",   "emptyItem", "bgInventory",  "inventoryBtn", "combinatorIcon", "combinator", "bgStats",
      "bgExtendedStats", "bgInfo",    "tooltipBg",    "bgWallet",     "glove",          "optionLamp",
      "statsBtn",        "statsPanel"};
  for (const char* n : interface) expectPicture(n, "interface");
  for (const char* n : {"warrior", "healer", "archer", "wizard"}) expectPicture(n, "hero");
  for (const char* n : {"bullet/snowflake", "bullet/blood", "bullet/fire"}) expectPicture(n, "particles");
  for (const char* f : Embed::kFonts) expectPicture(std::string("fonts/") + f, "font page");
  // The dialog's size is fixed by its layout.
  const auto& confirm = embed().atlas.region("confirm");
  EXPECT_NEAR(confirm.width(), 191, 0.5);
  EXPECT_NEAR(confirm.height(), 111, 0.5);
}

TEST_F(AtlasFixture, EveryTextureOfTheDataFile) {
  const nlohmann::json& data = embed().json;
  // A key that is absent or not a string reads as empty. The contains() test must come first:
  // operator[] on a const json object is undefined for a missing key.
  auto str = [](const nlohmann::json& r, const char* key) {
    return r.contains(key) && r[key].is_string() ? r[key].get<std::string>() : std::string();
  };
  if (data.contains("Tiles")) {
    for (const char* kind : {"floor", "wall"}) {
      for (const auto& rec : data["Tiles"].value(kind, nlohmann::json::array())) {
        int variations = rec.value("variations", 1);
        // Names are numbered from 0: a floor record "stone" with 3 variations needs floor/stone0,
        // floor/stone1 and floor/stone2.
        for (int v = 0; v < variations; ++v) {
          expectPicture(std::string(kind) + "/" + str(rec, "name") + std::to_string(v), "tile record");
        }
      }
    }
  }
  auto actor = [&](const nlohmann::json& rec, const std::string& why) {
    // A bullet is optional; a record without one asks for nothing here.
    if (!str(rec, "bullet").empty()) expectPicture("bullet/" + str(rec, "bullet"), why + " bullet");
  };
  if (data.contains("Heroes")) {
    for (const auto& [key, rec] : data["Heroes"].items()) {
      // A hero without a texture of its own uses its key as the picture name.
      expectPicture(str(rec, "texture").empty() ? key : str(rec, "texture"), "hero " + key);
      actor(rec, "hero " + key);
    }
  }
  auto enemy = [&](const nlohmann::json& rec, const std::string& why) {
    // There is no fallback here: a record lacking both fields still asks for "enemies//" rather
    // than being passed over.
    expectPicture("enemies/" + str(rec, "family") + "/" + str(rec, "texture"), why);
    actor(rec, why);
  };
  if (data.contains("Enemies")) {
    for (const auto& [key, rec] : data["Enemies"].items()) enemy(rec, "enemy " + key);
  }
  if (data.contains("Bosses")) {
    for (const auto& rec : data["Bosses"]) enemy(rec, "boss");
  }
  // Worn items also show on the hero.
  const std::set<std::string> worn{"weapon", "chest", "head", "shield", "boots"};
  if (data.contains("Items")) {
    for (const auto& [key, rec] : data["Items"].items()) {
      std::string family = str(rec, "family"), texture = str(rec, "texture");
      // This also skips the bullet check of such an item.
      if (texture.empty() || texture == "emptyItem") continue;
      expectPicture("items/" + family + "/" + texture, "item " + key);
      // Family "head" with texture "cap" needs both items/head/cap and overlayItems/head/cap.
      if (worn.count(family)) expectPicture("overlayItems/" + family + "/" + texture, "worn item " + key);
      actor(rec, "item " + key);
    }
  }
}

}  // namespace
