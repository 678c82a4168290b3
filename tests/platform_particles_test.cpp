/*
 * Checks particle effects from XML configuration through emission and motion to the quads that
 * reach the renderer, using a NullRenderBackend in place of a real one. Most tests build a
 * ParticleConfig with steadyConfig or parse, turn it into a seeded emitter with makeEmitter, and
 * step it with run. They then read the live particles or render a frame and count draw calls and
 * quads. Expected counts follow from births falling due at 0, 1/rate, 2/rate and so on, strictly
 * before the emission time ends. Two pieces of state outlive a single test: the cosmetic random
 * stream and the setup given to ParticleSystem::init.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WhiteTexture.h"
#include "platform/app/Resources.h"
#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/particles/ParticleConfig.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Texture.h"
#include "platform/system/RandomStream.h"

namespace {

using platform::BlendMode;
using platform::Container;
using platform::Image;
using platform::Matrix;
using platform::NullRenderBackend;
using platform::ParticleConfig;
using platform::ParticleEmitter;
using platform::ParticleSystem;
using platform::RandomStream;
using platform::RenderContext;
using platform::Resources;
using platform::Texture;
using platform::TextureRegion;
using platform::Vertex;

constexpr double kFrame = 1.0 / 60.0;

// One 64 x 64 texture with a 32 x 32 picture at its top-left corner.
const TextureRegion& picture() {
  // Built once and shared, so emitters and images made from it draw from the same texture. The
  // batching test depends on that.
  static const TextureRegion region = [] {
    TextureRegion r;
    r.texture = makeTexture(64, 64);
    r.rect = {0, 0, 32, 32};
    r.frameWidth = r.frameHeight = 32;
    r.name = "bullet/snowflake";
    return r;
  }();
  return region;
}

// Particles that live long and stand still unless a test says otherwise.
ParticleConfig steadyConfig(double rate, int max = 1000, float life = 100) {
  // With up to 1000 particles living 100 s, short runs neither reach the cap nor lose particles to
  // age. The live count then equals the number emitted, which many tests rely on.
  ParticleConfig c;
  c.maxParticles = max;
  c.emissionRate = rate;
  c.lifespan = life;
  return c;
}

std::shared_ptr<ParticleEmitter> makeEmitter(const ParticleConfig& c, uint64_t seed = 7) {
  auto e = ParticleEmitter::create(c, picture());
  // Replaces the seed that create takes from the cosmetic stream, so results do not depend on
  // which tests ran earlier.
  e->seed(seed);
  return e;
}

void run(ParticleEmitter& e, double seconds, double dt = kFrame) {
  // Rounds up to whole steps, so a run may last slightly longer than asked: 0.005 s at 1/60 is 0.3
  // of a step and becomes 1. The 1e-6 absorbs division error; without it, a quotient a hair above
  // 30 would give 31 steps and shift the expected counts.
  int steps = static_cast<int>(std::ceil(seconds / dt - 1e-6));
  for (int i = 0; i < steps; ++i) e.advanceTime(dt);
}

// Renders one object as the whole frame and reports draw calls and quads.
struct FrameStats {
  int drawCalls, quads;
};
FrameStats renderFrame(platform::DisplayObject& object) {
  // Backend and context are new for each call, so counts from two renders can be compared without
  // one adding to the other.
  NullRenderBackend backend;
  RenderContext context(&backend);
  context.beginFrame(800, 600);
  object.render(context, object.localMatrix(), 1.0f);
  context.endFrame();
  return {context.drawCalls(), backend.frameQuads};
}

// ---------------------------------------------------------------------------
// Configuration

TEST(ParticleConfig, ReadsEveryElementOfAFullDocument) {
  const char* xml = R"(<?xml version="1.0"?>
<emitter blend="add">
  <!-- every element -->
  <particles max="40" rate="25.5" burst="3"/>
  <life seconds="0.8" variance="0.2"/>
  <size start="12" startVariance="2" end="4" endVariance="1"/>
  <motion speed="30" speedVariance="5" angle="-90" angleVariance="15"/>
  <gravity x="1.5" y="-20"/>
  <acceleration radial="3" radialVariance="1" tangential="-4" tangentialVariance="2"/>
  <colour start="#FF800040" startVariance="#10000000" end="#00FF00FF" endVariance="#000000FF"/>
  <rotation start="10" startVariance="5" end="-10" endVariance="2"/>
  <source xVariance="6" yVariance="4"/>
</emitter>)";
  ParticleConfig c;
  std::string error;
  ASSERT_TRUE(c.parse(xml, &error)) << error;
  EXPECT_EQ(c.blend, BlendMode::Add);
  EXPECT_EQ(c.maxParticles, 40);
  EXPECT_DOUBLE_EQ(c.emissionRate, 25.5);
  EXPECT_EQ(c.burst, 3);
  EXPECT_FLOAT_EQ(c.lifespan, 0.8f);
  EXPECT_FLOAT_EQ(c.lifespanVariance, 0.2f);
  EXPECT_FLOAT_EQ(c.startSize, 12);
  EXPECT_FLOAT_EQ(c.startSizeVariance, 2);
  EXPECT_FLOAT_EQ(c.endSize, 4);
  EXPECT_FLOAT_EQ(c.endSizeVariance, 1);
  EXPECT_FLOAT_EQ(c.speed, 30);
  EXPECT_FLOAT_EQ(c.speedVariance, 5);
  EXPECT_FLOAT_EQ(c.angle, -90);
  EXPECT_FLOAT_EQ(c.angleVariance, 15);
  EXPECT_FLOAT_EQ(c.gravityX, 1.5f);
  EXPECT_FLOAT_EQ(c.gravityY, -20);
  EXPECT_FLOAT_EQ(c.radialAcceleration, 3);
  EXPECT_FLOAT_EQ(c.radialAccelerationVariance, 1);
  EXPECT_FLOAT_EQ(c.tangentialAcceleration, -4);
  EXPECT_FLOAT_EQ(c.tangentialAccelerationVariance, 2);
  // Colours are written #RRGGBBAA and each byte is divided by 255. #FF800040 therefore gives red
  // 1, green 128/255, blue 0 and alpha 64/255.
  EXPECT_FLOAT_EQ(c.startColor.r, 1);
  EXPECT_NEAR(c.startColor.g, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(c.startColor.b, 0);
  EXPECT_NEAR(c.startColor.a, 64 / 255.0f, 1e-6);
  EXPECT_NEAR(c.startColorVariance.r, 16 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(c.startColorVariance.a, 0);
  EXPECT_FLOAT_EQ(c.endColor.r, 0);
  EXPECT_FLOAT_EQ(c.endColor.g, 1);
  EXPECT_FLOAT_EQ(c.endColorVariance.a, 1);
  EXPECT_FLOAT_EQ(c.startRotation, 10);
  EXPECT_FLOAT_EQ(c.startRotationVariance, 5);
  EXPECT_FLOAT_EQ(c.endRotation, -10);
  EXPECT_FLOAT_EQ(c.endRotationVariance, 2);
  EXPECT_FLOAT_EQ(c.sourceVarianceX, 6);
  EXPECT_FLOAT_EQ(c.sourceVarianceY, 4);
}

TEST(ParticleConfig, UnstatedEndsKeepTheStartAndTheRateFillsTheMaximumOverOneLife) {
  ParticleConfig c;
  std::string error;
  ASSERT_TRUE(c.parse(R"(<emitter>
      <particles max="30"/><life seconds="1.5"/>
      <size start="10"/><colour start="#20406080"/><rotation start="45"/>
    </emitter>)",
                      &error))
      << error;
  EXPECT_EQ(c.blend, BlendMode::Normal);
  // No rate is given, so it is derived as max divided by life: 30 / 1.5 = 20 per second. That
  // keeps the effect near its maximum once the first particles start to die.
  EXPECT_DOUBLE_EQ(c.emissionRate, 20);
  EXPECT_FLOAT_EQ(c.endSize, 10);
  EXPECT_FLOAT_EQ(c.endColor.b, c.startColor.b);
  EXPECT_FLOAT_EQ(c.endColor.a, c.startColor.a);
  EXPECT_FLOAT_EQ(c.endRotation, 45);
  EXPECT_EQ(c.burst, 0);
}

struct BadConfig {
  const char* what;
  const char* xml;
  const char* mentions;  // part of the expected message
};
// GoogleTest finds this overload through the argument's type and prints the case's short name in
// place of its raw bytes.
void PrintTo(const BadConfig& c, std::ostream* os) { *os << c.what; }

class ParticleConfigRefuses : public ::testing::TestWithParam<BadConfig> {};

TEST_P(ParticleConfigRefuses, WithAClearMessageAndLeavesTheConfigurationAsItWas) {
  ParticleConfig c;
  // Values that no document in the list uses, so a partly applied parse can be seen. Many of the
  // documents state a valid max of 10 before the broken element; a parser that wrote fields as it
  // read them would leave 10 here.
  c.maxParticles = 77;
  c.startSize = 5;
  std::string error;
  EXPECT_FALSE(c.parse(GetParam().xml, &error));
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << "message: " << error;
  EXPECT_EQ(c.maxParticles, 77);
  EXPECT_FLOAT_EQ(c.startSize, 5);
  EXPECT_FALSE(c.parse(GetParam().xml)) << "no message wanted must still fail";
}

#define ESSENTIALS R"(<particles max="10"/><life seconds="1"/>)"
// The last string of each case is matched as a substring of the error, so rewording a parser
// message means changing it here too.
INSTANTIATE_TEST_SUITE_P(
    BrokenAndOutOfRange, ParticleConfigRefuses,
    ::testing::Values(
        BadConfig{"empty", "", "not well-formed"},
        BadConfig{"unclosed", "<emitter>\n<particles max=\"3\">\n", "line 2: not well-formed XML"},
        BadConfig{"wrong root", "<particleEffect/>", "<emitter> as its root"},
        BadConfig{"unknown element", "<emitter>" ESSENTIALS "\n<sparkle/></emitter>",
                  "line 2: unknown element <sparkle>"},
        BadConfig{"unknown attribute", "<emitter>" ESSENTIALS "<size begin=\"3\"/></emitter>",
                  "<size> has no attribute 'begin'"},
        BadConfig{"unknown root attribute", "<emitter mode=\"add\">" ESSENTIALS "</emitter>", "no attribute 'mode'"},
        BadConfig{"no particles", "<emitter><life seconds=\"1\"/></emitter>", "needs a <particles>"},
        BadConfig{"no life", "<emitter><particles max=\"4\"/></emitter>", "needs a <life>"},
        BadConfig{"no max", "<emitter><particles rate=\"4\"/><life seconds=\"1\"/></emitter>",
                  "needs the attribute 'max'"},
        BadConfig{"twice", "<emitter>" ESSENTIALS "<gravity y=\"1\"/><gravity y=\"2\"/></emitter>",
                  "<gravity> appears more than once"},
        BadConfig{"text inside", "<emitter>" ESSENTIALS "<size>12</size></emitter>", "<size> takes no content"},
        BadConfig{"text in root", "<emitter>" ESSENTIALS "hello</emitter>", "only elements"},
        BadConfig{"zero max", "<emitter><particles max=\"0\"/><life seconds=\"1\"/></emitter>",
                  "<particles> max must be a whole number from 1 to 10000, not '0'"},
        BadConfig{"huge max", "<emitter><particles max=\"20000\"/><life seconds=\"1\"/></emitter>", "not '20000'"},
        BadConfig{"fractional max", "<emitter><particles max=\"2.5\"/><life seconds=\"1\"/></emitter>", "whole number"},
        BadConfig{"burst over max", "<emitter><particles max=\"4\" burst=\"5\"/><life seconds=\"1\"/></emitter>",
                  "burst (5) is more than max (4)"},
        BadConfig{"zero rate", "<emitter><particles max=\"4\" rate=\"0\"/><life seconds=\"1\"/></emitter>",
                  "<particles> rate"},
        BadConfig{"zero life", "<emitter><particles max=\"4\"/><life seconds=\"0\"/></emitter>", "<life> seconds"},
        BadConfig{"negative size", "<emitter>" ESSENTIALS "<size start=\"-1\"/></emitter>", "<size> start"},
        BadConfig{"angle spread over a turn", "<emitter>" ESSENTIALS "<motion angleVariance=\"400\"/></emitter>",
                  "<motion> angleVariance"},
        BadConfig{"not a number", "<emitter>" ESSENTIALS "<gravity y=\"down\"/></emitter>", "not 'down'"},
        BadConfig{"trailing junk", "<emitter>" ESSENTIALS "<gravity y=\"12px\"/></emitter>", "not '12px'"},
        BadConfig{"nan", "<emitter>" ESSENTIALS "<gravity y=\"nan\"/></emitter>", "not 'nan'"},
        BadConfig{"infinite", "<emitter>" ESSENTIALS "<motion speed=\"inf\"/></emitter>", "not 'inf'"},
        BadConfig{"short colour", "<emitter>" ESSENTIALS "<colour start=\"#FFF\"/></emitter>", "#RRGGBBAA"},
        BadConfig{"colour without hash", "<emitter>" ESSENTIALS "<colour end=\"FF0000FF\"/></emitter>",
                  "<colour> end must be a colour"},
        BadConfig{"colour with bad digit", "<emitter>" ESSENTIALS "<colour start=\"#FF00G0FF\"/></emitter>",
                  "not '#FF00G0FF'"},
        BadConfig{"unknown blend", "<emitter blend=\"screen\">" ESSENTIALS "</emitter>",
                  "must be 'normal' or 'add', not 'screen'"}),
    [](const ::testing::TestParamInfo<BadConfig>& info) {
      // Test names may hold only letters, digits and underscores, so "zero max" becomes
      // "zero_max". Names must also be unique, so two cases may not differ in punctuation alone.
      // The cast is needed because isalnum is undefined for negative char values.
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });
#undef ESSENTIALS

TEST(ParticleConfig, TheThreeShippedConfigurationsParseAndLookTheirPart) {
  struct Shipped {
    const char* name;
    bool rises;  // heal and fire rise, blood falls
  };
  for (const Shipped& s : {Shipped{"particles/heal.xml", true}, Shipped{"particles/blood.xml", false},
                           Shipped{"particles/fire.xml", true}}) {
    SCOPED_TRACE(s.name);
    std::string_view text = Resources::text(s.name);
    ASSERT_FALSE(text.empty()) << "not embedded";
    ParticleConfig c;
    std::string error;
    ASSERT_TRUE(c.parse(text, &error)) << error;
    // The y axis points down the screen, so a falling effect needs positive gravityY and a rising
    // one must not have it.
    EXPECT_EQ(c.gravityY > 0, !s.rises);

    // A tap-length start shows something, and the emitter dies out by itself.
    auto e = makeEmitter(c);
    // The emission time is shorter than one frame, so a single advance has to emit something and
    // also end the emission.
    e->start(0.005);
    e->advanceTime(kFrame);
    EXPECT_GT(e->numParticles(), 0);
    EXPECT_FALSE(e->isEmitting());
    // Waits for the longest life the variance allows, plus a margin of 0.1 s.
    run(*e, c.lifespan + c.lifespanVariance + 0.1);
    EXPECT_EQ(e->numParticles(), 0);
  }
}

// ---------------------------------------------------------------------------
// Emission

struct EmissionCase {
  // The expected count is rate times seconds, rounded up, because the first particle is due at 0.
  // At 2/s for 0.75 s they are due at 0 and 0.5, which makes 2.
  double rate, seconds, dt;
  int expected;  // particles due at 0, 1/rate, 2/rate, ... before `seconds`
};
void PrintTo(const EmissionCase& c, std::ostream* os) {
  *os << c.rate << "/s for " << c.seconds << " s in steps of " << c.dt << " s";
}

class ParticleEmission : public ::testing::TestWithParam<EmissionCase> {};

TEST_P(ParticleEmission, EmitsRateTimesDurationParticles) {
  const EmissionCase& k = GetParam();
  auto e = makeEmitter(steadyConfig(k.rate));
  e->start(k.seconds);
  run(*e, k.seconds, k.dt);
  EXPECT_FALSE(e->isEmitting());
  EXPECT_EQ(e->numParticles(), k.expected);
  // Runs on for a further second to show that no birth is left over once the time has ended.
  run(*e, 1.0, k.dt);
  EXPECT_EQ(e->numParticles(), k.expected) << "emitted after its time was up";
}

// The larger steps must emit several particles each: 3 at 30/s in steps of 0.1 s, 4 at 120/s in
// steps of 1/30 s. In the last case a second birth, at 0.01 s, falls inside the 1/60 s frame but
// after the 0.005 s emission time, so it must not happen.
INSTANTIATE_TEST_SUITE_P(FramesAndRates, ParticleEmission,
                         ::testing::Values(EmissionCase{50, 1.0, kFrame, 50},  // due instants on frame ends
                                           EmissionCase{7, 2.0, kFrame, 14},
                                           EmissionCase{30, 1.0, 0.1, 30},    // several per step
                                           EmissionCase{2, 0.75, kFrame, 2},  // ceil(1.5)
                                           EmissionCase{120, 0.5, 1.0 / 30, 60},
                                           EmissionCase{100, 0.005, kFrame, 1}),  // one instant in one frame
                         [](const ::testing::TestParamInfo<EmissionCase>& info) {
                           // The index keeps names unique even if two cases expect the same count.
                           return "Case" + std::to_string(info.index) + "_" + std::to_string(info.param.expected) +
                                  "Particles";
                         });

TEST(ParticleEmitter, EndlessEmissionNeverHoldsMoreThanTheMaximumAndRefillsAsParticlesDie) {
  // Without the cap, 200/s with a life of 0.5 s would settle at about 100 particles, so it is the
  // maximum of 25 that limits this emitter. It is reached after about 0.125 s.
  auto e = makeEmitter(steadyConfig(200, 25, 0.5f));
  e->start();
  int most = 0;
  for (int frame = 0; frame < 180; ++frame) {
    e->advanceTime(kFrame);
    most = std::max(most, e->numParticles());
    ASSERT_LE(e->numParticles(), 25) << "frame " << frame;
  }
  EXPECT_EQ(most, 25);
  EXPECT_TRUE(e->isEmitting());
  // Particles dying this frame are replaced by those due in it (at most 4 at 200/s).
  EXPECT_GE(e->numParticles(), 21) << "dead particles are replaced while emitting";
  // Starting without a duration emits until stopped, and the time left is not counted down: after
  // 180 frames it is still exactly kForever.
  EXPECT_EQ(e->emissionTimeLeft(), ParticleEmitter::kForever);

  // A frame that stalls for an hour neither hangs nor overfills.
  e->advanceTime(3600);
  // At 200/s that one step covers 720,000 due births, and the cap still has to hold.
  EXPECT_LE(e->numParticles(), 25);
}

TEST(ParticleEmitter, TimedStartStopsEmittingOnTimeAndItsParticlesThenDieOut) {
  // Emitting 20/s for 0.5 s gives 10 particles, born at 0, 0.05, ... 0.45. Each lives 1 s, so the
  // first dies at 1.0 s and the last at 1.45 s. The two later runs stop at 0.95 s and 1.5 s, on
  // either side of that span.
  auto e = makeEmitter(steadyConfig(20, 1000, 1.0f));
  e->start(0.5);
  run(*e, 0.45);
  EXPECT_TRUE(e->isEmitting());
  EXPECT_NEAR(e->emissionTimeLeft(), 0.05, 1e-6);
  run(*e, 0.05);
  EXPECT_FALSE(e->isEmitting());
  EXPECT_EQ(e->emissionTimeLeft(), 0);
  EXPECT_EQ(e->numParticles(), 10);
  run(*e, 0.45);  // the first particle is 0.95 s old
  EXPECT_EQ(e->numParticles(), 10) << "lived on after the emission ended";
  run(*e, 0.55);  // the last one is 1.05 s old
  EXPECT_EQ(e->numParticles(), 0);
}

TEST(ParticleEmitter, StartingAgainWhileEmittingSetsTheTimeAnewWithoutASecondBurst) {
  ParticleConfig c = steadyConfig(10);
  c.burst = 4;
  auto e = makeEmitter(c);
  e->start(0.1);
  EXPECT_EQ(e->numParticles(), 4) << "the burst comes out at once";
  run(*e, 0.05);  // the first steady particle
  // The new time replaces the 0.05 s still left, so emission ends at 0.05 + 0.65 = 0.7 s. Had it
  // been added, the emitter would still be running when the test expects it to have stopped. The
  // steady births keep their rhythm and do not restart at 0.
  e->start(0.65);
  EXPECT_EQ(e->numParticles(), 5);
  run(*e, 0.6);
  EXPECT_TRUE(e->isEmitting());
  run(*e, 0.05);
  EXPECT_FALSE(e->isEmitting());
  EXPECT_EQ(e->numParticles(), 4 + 7) << "steady particles at 0, 0.1, ..., 0.6";

  // Once stopped, the next start bursts again; a start of no time stops.
  e->start(1);
  // The 11 particles from before are still alive, and the new burst adds 4.
  EXPECT_EQ(e->numParticles(), 15);
  e->start(0);
  EXPECT_FALSE(e->isEmitting());
  e->start(std::nan(""));
  EXPECT_FALSE(e->isEmitting());
}

TEST(ParticleEmitter, StopLetsParticlesFlyOnUnlessToldToClear) {
  auto e = makeEmitter(steadyConfig(60));
  e->start();
  run(*e, 0.5);
  int alive = e->numParticles();
  ASSERT_EQ(alive, 30);
  e->stop();
  EXPECT_FALSE(e->isEmitting());
  run(*e, 0.5);
  // The count neither grows nor shrinks: no births after stop, and the 100 s life is far from
  // over. Only stop(true) removes the live particles.
  EXPECT_EQ(e->numParticles(), alive);
  e->stop(true);
  EXPECT_EQ(e->numParticles(), 0);
}

// ---------------------------------------------------------------------------
// Motion and look

TEST(ParticleEmitter, ParticlesMoveGrowTurnAndFadeAsConfigured) {
  ParticleConfig c = steadyConfig(1, 10, 2.0f);
  c.speed = 40;
  c.angle = -90;  // straight up
  c.gravityX = 10;
  c.startSize = 10;
  c.endSize = 30;
  c.startRotation = 0;
  c.endRotation = 180;
  c.startColor = {1, 0, 0, 1};
  c.endColor = {0, 1, 0, 0};
  auto e = makeEmitter(c);
  e->emitterX = 100;
  e->emitterY = 50;
  // At 1/s, an emission time of 0.01 s yields exactly one particle, born at time 0.
  e->start(0.01);
  // One second is half of the 2 s life, so size, rotation and colour should be midway between
  // start and end: size 20 between 10 and 30, for example. The small step keeps the integration
  // error of the position within the tolerance.
  run(*e, 1.0, 0.001);
  ASSERT_EQ(e->numParticles(), 1);
  const ParticleEmitter::Particle& p = e->particles()[0];
  EXPECT_NEAR(p.x, 100 + 0.5 * 10 * 1.0, 0.05);  // x = x0 + g t^2 / 2
  EXPECT_NEAR(p.y, 50 - 40 * 1.0, 0.05);
  EXPECT_NEAR(p.size, 20, 0.05);
  // The configuration is in degrees and the live particle in radians, so half of 180 degrees is pi
  // / 2.
  EXPECT_NEAR(p.rotation, std::numbers::pi / 2, 1e-3);
  EXPECT_NEAR(p.r, 0.5, 1e-3);
  EXPECT_NEAR(p.g, 0.5, 1e-3);
  EXPECT_NEAR(p.a, 0.5, 1e-3);

  // The source moving on leaves a flying particle where it was.
  e->emitterX = 0;
  e->advanceTime(0.001);
  // Particles hold positions of their own. If they were offsets from the source, moving it to 0
  // would bring x down from about 105 to about 5.
  EXPECT_GT(e->particles()[0].x, 100);
}

TEST(ParticleEmitter, RadialAccelerationPushesFromTheBirthPointAndTangentialTurnsClockwise) {
  ParticleConfig c = steadyConfig(1, 10, 5.0f);
  // Radial and tangential directions are measured from the birth point, where a particle that
  // never moved would have neither. The speed gives all three emitters the same path to compare:
  // 10 units/s for 0.5 s puts the plain one at x = 5.
  c.speed = 10;  // starts moving right
  auto outward = c;
  outward.radialAcceleration = 50;
  auto turning = c;
  turning.tangentialAcceleration = 50;

  auto e1 = makeEmitter(outward), e2 = makeEmitter(turning), plain = makeEmitter(c);
  for (auto* e : {e1.get(), e2.get(), plain.get()}) {
    e->start(0.01);
    run(*e, 0.5, 0.001);
  }
  const auto &pushed = e1->particles()[0], &turned = e2->particles()[0], &still = plain->particles()[0];
  EXPECT_NEAR(still.x, 5, 0.01);
  EXPECT_GT(pushed.x, still.x + 1);
  // The push runs along the line from the birth point, here the x axis, so it must not bend the
  // path.
  EXPECT_NEAR(pushed.y, 0, 1e-3);
  EXPECT_GT(turned.y, 0.5) << "clockwise on screen: from moving right towards moving down";
}

TEST(ParticleEmitter, TheSameSeedGivesTheSameParticlesAndSeedsComeFromTheCosmeticStream) {
  ParticleConfig c = steadyConfig(30);
  c.speed = 20;
  c.speedVariance = 10;
  c.angleVariance = 180;
  c.sourceVarianceX = 8;
  // Lives range from 50 to 150 s, so none of the 30 particles dies during the one-second run and
  // the vector always has 3 x 30 values.
  c.lifespanVariance = 50;
  auto positions = [](ParticleEmitter& e) {
    e.start(1);
    run(e, 1);
    std::vector<float> out;
    for (const auto& p : e.particles()) out.insert(out.end(), {p.x, p.y, p.lifespan});
    return out;
  };
  std::vector<float> a = positions(*makeEmitter(c, 42));
  ASSERT_EQ(a.size(), 3u * 30);
  // Compared for exact equality: the same seed has to reproduce each value bit for bit.
  EXPECT_EQ(a, positions(*makeEmitter(c, 42)));
  EXPECT_NE(a, positions(*makeEmitter(c, 43)));

  RandomStream::cosmetic().seed(1234);
  // Uses create directly because makeEmitter would overwrite the seed under test. The first two
  // emitters take successive seeds from the stream; after reseeding, the next one made gets the
  // same seed as the first.
  auto first = ParticleEmitter::create(c, picture());
  auto second = ParticleEmitter::create(c, picture());
  RandomStream::cosmetic().seed(1234);
  auto firstAgain = ParticleEmitter::create(c, picture());
  std::vector<float> fromStream = positions(*first);
  EXPECT_EQ(fromStream, positions(*firstAgain));
  EXPECT_NE(fromStream, positions(*second));
}

// ---------------------------------------------------------------------------
// Drawing

// Keeps every quad it is given.
class RecordingBackend : public NullRenderBackend {
 public:
  // The base class is still called so that its own counting goes on. Here n counts vertices, four
  // to a quad, and they are copied so that they can be examined after the frame has ended.
  void drawQuads(const Texture& texture, BlendMode blend, const Vertex* v, int n) override {
    NullRenderBackend::drawQuads(texture, blend, v, n);
    blends.push_back(blend);
    vertices.insert(vertices.end(), v, v + n);
  }
  std::vector<BlendMode> blends;
  std::vector<Vertex> vertices;
};

TEST(ParticleEmitter, DrawsEachParticleAsATintedQuadCentredOnIt) {
  ParticleConfig c = steadyConfig(1);
  c.startSize = c.endSize = 16;  // half the 32-pixel picture
  c.startColor = c.endColor = {1, 0.5f, 0, 0.5f};
  c.blend = BlendMode::Add;
  auto e = makeEmitter(c);
  e->emitterX = 10;
  e->emitterY = 20;
  e->color = 0x80FFFF;  // the emitter's own tint multiplies in
  e->alpha = 0.5f;
  e->x = 100;  // the emitter's transform applies to its particles
  e->start(0.01);
  e->advanceTime(kFrame);
  ASSERT_EQ(e->numParticles(), 1);

  RecordingBackend backend;
  RenderContext context(&backend);
  context.beginFrame(800, 600);
  e->render(context, e->localMatrix(), 1.0f);
  context.endFrame();
  ASSERT_EQ(backend.vertices.size(), 4u);
  EXPECT_EQ(backend.blends, std::vector<BlendMode>{BlendMode::Add});
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const Vertex& v : backend.vertices) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  // The centre is the emitter's x of 100 plus the source offset of 10, and half of the 16-pixel
  // size lies on each side: 110 - 8 = 102 and 110 + 8 = 118. Vertically, 20 gives 12 and 28.
  EXPECT_NEAR(minX, 102, 1e-3);
  EXPECT_NEAR(maxX, 118, 1e-3);
  EXPECT_NEAR(minY, 12, 1e-3);
  EXPECT_NEAR(maxY, 28, 1e-3);
  const Vertex& v = backend.vertices[0];
  // The particle colour is multiplied by the emitter's tint: red is 1 x 0x80 = 128, green 0.5 x
  // 0xFF rounds to 128, and blue stays 0.
  EXPECT_EQ(v.r, 128);
  EXPECT_EQ(v.g, 128);
  EXPECT_EQ(v.b, 0);
  EXPECT_NEAR(v.a, 64, 1);  // 0.5 x 0.5 of full
  EXPECT_NEAR(v.u, 0, 1e-6);
  EXPECT_NEAR(backend.vertices[3].u, 0.5, 1e-6);  // the picture is half the texture
}

TEST(ParticleEmitter, AllParticlesDrawInOneBatchWithNeighbouringSpritesOfTheSameTexture) {
  ParticleConfig c = steadyConfig(60);
  // At speed 30 for at most 0.5 s, a particle gets no further than 15 units from the source. The
  // spread of directions and rotations shows that neither breaks a batch.
  c.speed = 30;
  c.angleVariance = 180;
  c.startRotationVariance = 180;
  auto e = makeEmitter(c);
  e->setPosition(400, 300);  // in the middle of the frame: no particle falls outside it
  e->start();
  run(*e, 0.5);
  ASSERT_EQ(e->numParticles(), 30);
  EXPECT_EQ(renderFrame(*e).drawCalls, 1);
  EXPECT_EQ(renderFrame(*e).quads, 30);

  auto layer = std::make_shared<Container>();
  layer->addChild(Image::create(picture()));
  layer->addChild(e);
  layer->addChild(Image::create(picture()));
  FrameStats together = renderFrame(*layer);
  // The two images and the 30 particles share texture and blend mode, so the 32 quads need one
  // draw call even though the emitter sits between the images.
  EXPECT_EQ(together.drawCalls, 1);
  EXPECT_EQ(together.quads, 32);

  // Additive particles split from normal sprites but still stay one batch.
  e->blendMode = BlendMode::Add;
  // Changing the blend mode on the live emitter takes effect at the next render: image, particles,
  // image, one call each.
  EXPECT_EQ(renderFrame(*layer).drawCalls, 3);
}

// ---------------------------------------------------------------------------
// Disposal and the system

TEST(ParticleEmitter, ADisposedEmitterDrawsNothingAndIsSafeToUse) {
  auto e = makeEmitter(steadyConfig(60));
  e->start();
  run(*e, 0.25);
  ASSERT_GT(e->numParticles(), 0);
  // Disposal drops the particles, ends the emission and lets go of the texture. The emitter object
  // itself still exists, so later calls through a held pointer must do nothing, and start must not
  // revive it.
  e->dispose();
  EXPECT_TRUE(e->isDisposed());
  EXPECT_EQ(e->numParticles(), 0);
  EXPECT_FALSE(e->isEmitting());
  EXPECT_FALSE(e->texture().valid());

  e->advanceTime(kFrame);
  e->start(5);
  e->advanceTime(kFrame);
  EXPECT_FALSE(e->isEmitting());
  EXPECT_EQ(e->numParticles(), 0);
  EXPECT_EQ(renderFrame(*e).quads, 0);
  e->stop();
  e->stop(true);
  // Disposing twice is allowed.
  e->dispose();
  EXPECT_EQ(renderFrame(*e).drawCalls, 0);
}

TEST(ParticleSystem, AdvancesLiveEmittersAndForgetsFreedAndDisposedOnesWithoutTouchingThem) {
  ParticleSystem system;
  auto kept = makeEmitter(steadyConfig(60));
  auto freed = makeEmitter(steadyConfig(60));
  auto disposed = makeEmitter(steadyConfig(60));
  system.add(kept);
  system.add(kept);  // once only, or it would run twice as fast
  system.add(freed);
  system.add(disposed);
  system.add(nullptr);
  // The duplicate and the null are ignored, leaving three distinct emitters.
  EXPECT_EQ(system.liveEmitters(), 3u);

  kept->start();
  freed->start();
  for (int i = 0; i < 30; ++i) system.advanceTime(kFrame);
  EXPECT_EQ(kept->numParticles(), 30);

  // The system must not own its emitters: this reset drops the last reference, and the count below
  // falls at once, without an advance in between.
  freed.reset();  // the game drops it: the system must not reach into freed memory
  disposed->dispose();
  EXPECT_EQ(system.liveEmitters(), 1u);
  for (int i = 0; i < 30; ++i) system.advanceTime(kFrame);
  // Thirty more frames at 60/s bring 30 more particles, so dropping the other two neither skips
  // this emitter nor runs it twice.
  EXPECT_EQ(kept->numParticles(), 60);
  EXPECT_EQ(system.liveEmitters(), 1u);

  kept.reset();
  system.advanceTime(kFrame);
  EXPECT_EQ(system.liveEmitters(), 0u);
}

TEST(ParticleSystem, SharedSetupIsDecidedByTheFirstCallAndRepeatingItIsHarmless) {
  // The setup belongs to the whole process and the first init wins. These expectations hold only
  // if no earlier test in the same process has called init with other values.
  ParticleSystem::init({1024, true, 512, 4});
  ParticleSystem::init({16, false, 8, 1});
  EXPECT_TRUE(ParticleSystem::initialised());
  EXPECT_EQ(ParticleSystem::setup().poolSize, 1024u);
  EXPECT_TRUE(ParticleSystem::setup().poolGrows);
  EXPECT_EQ(ParticleSystem::setup().bufferSize, 512u);
  EXPECT_EQ(ParticleSystem::setup().vertexBuffers, 4);
}

}  // namespace
