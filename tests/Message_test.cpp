// Floating texts: how each kind starts, how it moves, fades and leaves the
// director's list at the end of its life.
#include "ui/Message.h"

#include <cmath>
#include <string>

#include "WorldFixture.h"
#include "platform/system/RandomStream.h"
#include "core/MyUtils.h"

namespace {

// Fixture for the floating text tests: it pins the cosmetic random stream to one value, so start
// speeds and spin can be compared as exact numbers.
struct FloatingText : WorldFixture {
  void SetUp() override {
    WorldFixture::SetUp();
    // Every draw 0.75: vx = 1, vy = -1.75, vr = 0.02.
    platform::RandomStream::cosmetic().setSource([] { return 0.75; });
  }
  // The cosmetic stream is shared by the whole program, so the fixed source has to be taken off
  // again or later tests would draw 0.75 too.
  void TearDown() override { platform::RandomStream::cosmetic().setSource(nullptr); }
  // Only compares pointers and reads nothing through m, so it can also be asked about a text the
  // list has already freed.
  bool listed(Message* m) const {
    return std::find(director->messageList.begin(), director->messageList.end(), m) != director->messageList.end();
  }
};

// The critical flag outweighs the length of the text: "7" starts at 0.5 as a heal but at 5.0 as a
// critical hit, in a paler colour and 2 faster upwards. "level up!" and "!!!" start at fixed
// speeds, without sideways drift or spin.
TEST_F(FloatingText, HowEachKindStarts) {
  struct Case {
    std::string text;
    uint32_t colour;
    bool critical;
    float scale;
    uint32_t shownColour;
    float vx, vy, vr;
  };
  const Case cases[] = {
      {"25", 0xFF5555, false, 0.5f, 0xFF5555, 1, -1.75f, 0.02f},      // two characters start small
      {"250", 0xFF5555, false, 1.8f, 0xFF5555, 1, -1.75f, 0.02f},     // a hit
      {"7", 0xAAFFAA, false, 0.5f, 0xAAFFAA, 1, -1.75f, 0.02f},       // a heal of 7
      {"1200", 0xAAFFAA, false, 0.5f, 0xAAFFAA, 1, -1.75f, 0.02f},    // every heal starts small
      {"16.8M$", 0xFFFF00, false, 1.8f, 0xFFFF00, 1, -1.75f, 0.02f},  // gold
      {"100", 0xFF5555, true, 5.0f, 0xFFAAAA, 1, -3.75f, 0.02f},      // a critical hit
      {"7", 0xFF5555, true, 5.0f, 0xFFAAAA, 1, -3.75f, 0.02f},
      {"level up!", 0xFFFFFF, false, 0.3f, 0xFFFFFF, 0, -3, 0},
      {"!!!", 0xFFFFFF, false, 0.3f, 0xFFFFFF, 0, -3, 0},
  };
  for (const Case& c : cases) {
    auto m = Message::show(director->world, c.text, 100, 200, 24, 30, c.colour, c.critical);
    EXPECT_TRUE(listed(m)) << c.text;
    EXPECT_EQ(m->field->parent(), game->layers.message.get()) << c.text;
    EXPECT_EQ(m->field->text(), c.text);
    EXPECT_FLOAT_EQ(m->field->scaleX, c.scale) << c.text;
    EXPECT_FLOAT_EQ(m->field->scaleY, c.scale) << c.text;
    EXPECT_EQ(m->field->color, c.shownColour) << c.text;
    EXPECT_FLOAT_EQ(m->vx, c.vx) << c.text;
    EXPECT_FLOAT_EQ(m->vy, c.vy) << c.text;
    EXPECT_FLOAT_EQ(m->vr, c.vr) << c.text;
    EXPECT_TRUE(m->field->bold());
    EXPECT_FALSE(m->field->touchable);
    m->remove();
    EXPECT_FALSE(listed(m));
  }
}

TEST_F(FloatingText, DamageJumpsOutAndFalls) {
  auto m = Message::show(director->world, "250", 100, 200.3f, 24, 60, 0xFF5555);
  director->updateTexts();
  EXPECT_FLOAT_EQ(m->field->x, 101);
  EXPECT_FLOAT_EQ(m->vx, 0.96f);
  EXPECT_FLOAT_EQ(m->vy, -1.6f);
  EXPECT_FLOAT_EQ(m->field->y, 199) << "rounded to whole pixels";
  EXPECT_FLOAT_EQ(m->field->rotation, 0.02f);
  // The scale covers 15% of the way to 0.5 in a frame: 1.8 - 1.3 * 0.15 = 1.605.
  EXPECT_NEAR(m->field->scaleX, 1.8 - 1.3 * 0.15, 1e-5);
  float top = m->field->y, lastX = m->field->x;
  for (int i = 0; i < 40; ++i) {
    director->updateTexts();
    EXPECT_GT(m->field->x, lastX) << "drifts sideways, slower and slower";
    EXPECT_EQ(m->field->y, std::round(m->field->y));
    lastX = m->field->x;
    top = std::min(top, m->field->y);
  }
  EXPECT_LT(top, 195) << "rose first";
  EXPECT_GT(m->field->y, 230) << "then fell";
  EXPECT_NEAR(m->field->scaleX, 0.5, 0.01);
}

// Both texts start at vy = -3 and part ways afterwards. At 0.15 a frame the taunt reaches -3 + 39
// * 0.15 = 2.85, hence the bound of 2.5. Only 39 of the 40 frames are run, so both are still alive
// when read.
TEST_F(FloatingText, LevelUpRisesAndGrowsWhileTauntFalls) {
  auto up = Message::show(director->world, "level up!", 100, 200, 24, 40);
  auto taunt = Message::show(director->world, "!!!", 100, 200, 24, 40);
  float lastY = up->field->y, lastVy = up->vy;
  for (int i = 0; i < 39; ++i) {
    director->updateTexts();
    // Equal heights are allowed because y is rounded to whole pixels, and a slow rise can stay on
    // one pixel for a frame.
    EXPECT_LE(up->field->y, lastY) << "frame " << i;
    EXPECT_GT(up->vy, lastVy) << "slows down";
    lastY = up->field->y;
    lastVy = up->vy;
  }
  EXPECT_FLOAT_EQ(up->field->x, 100);
  EXPECT_NEAR(up->field->scaleX, 0.8, 0.01);
  EXPECT_LT(up->field->y, 160);
  EXPECT_GT(taunt->vy, 2.5f) << "falls like a damage number";
  EXPECT_GT(taunt->field->y, 200);
  EXPECT_NEAR(taunt->field->scaleX, 0.5, 0.01);
  EXPECT_TRUE(listed(up));
}

// A text shown without a life gets 30 frames: opaque through frame 25, then 0.2 fainter each frame
// (0.8 at 26, 0.2 at 29), and unlisted and off its layer at frame 30.
TEST_F(FloatingText, OpaqueUntilItsLastFiveFramesThenGone) {
  // Texts keep moving while the world is frozen.
  game->director->sleep = -1;
  auto m = Message::show(director->world, "25", 100, 200);
  // The list frees the text at the end of the frame it ends in; its drawing is kept here.
  const auto field = m->field;
  auto longer = Message::show(director->world, "level up!", 100, 200, 24, 40);
  for (int frame = 1; frame <= 25; ++frame) {
    director->update(1.0 / 60);
    ASSERT_FLOAT_EQ(field->alpha, 1) << "frame " << frame;
  }
  for (int frame = 26; frame <= 29; ++frame) {
    director->update(1.0 / 60);
    EXPECT_NEAR(field->alpha, 1 - 0.2 * (frame - 25), 1e-5) << "frame " << frame;
    EXPECT_TRUE(listed(m));
  }
  director->update(1.0 / 60);
  EXPECT_FALSE(listed(m));
  EXPECT_EQ(field->parent(), nullptr);
  EXPECT_TRUE(listed(longer));
  // Thirty frames have passed, so ten more use up the life of 40.
  for (int i = 0; i < 10; ++i) director->update(1.0 / 60);
  EXPECT_FALSE(listed(longer));

  // Nothing moves on the pause screen.
  auto held = Message::show(director->world, "25", 100, 200);
  director->state = DirectorState::Pause;
  // Forty updates would outlast the 30 frames of life if the pause did not stop the countdown.
  for (int i = 0; i < 40; ++i) director->update(1.0 / 60);
  EXPECT_TRUE(listed(held));
  EXPECT_EQ(held->life, 30);
}

}  // namespace
