// Cost of one frame of a busy dungeon screen: moving the actors, re-sorting
// them by depth, refreshing a few counters and drawing the whole tree through
// the batching render context into a back end that draws nothing.
//
// The scene, on an 800 x 450 stage shown at 1280 x 720 pixels, all pictures
// from one atlas texture:
//   world (drifts a little, like the camera)
//     floor    30 x 30 tiles                      900 images
//     decor    loose pictures on the floor        100 images
//     sprites  100 actors (body and health bar),  200 images
//              moving every frame and re-sorted by y
//   hud        4 panels, 40 text fields in the atlas font, 8 of them changing
//              every frame
//
// Counters: draw_calls and quads per frame, budget_share = frame time / 16.7 ms.

#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "FrameBudget.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureAtlas.h"

namespace {

using namespace platform;

constexpr int kGrid = 30;
constexpr float kTile = 16;
constexpr int kActors = 100;
constexpr int kDecor = 100;
constexpr int kTexts = 40;
constexpr int kChangingTexts = 8;
constexpr const char* kFont = "BenchFont16";

// Small deterministic generator so both cases see the same scene.
struct Lcg {
  uint32_t s = 12345;
  float next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  }
};

// A 512 x 512 atlas: floor tiles, decor, actor bodies, a health bar, a panel
// and a 16 x 6 grid of 16 x 16 glyph cells for ASCII 32..127.
std::string atlasXml() {
  std::ostringstream x;
  x << "<TextureAtlas imagePath=\"bench.png\">\n";
  for (int i = 0; i < 4; ++i)
    x << "<SubTexture name=\"floor/bog_green" << i << "\" x=\"" << i * 16
      << "\" y=\"0\" width=\"16\" height=\"16\"/>\n";
  for (int i = 0; i < 4; ++i)
    x << "<SubTexture name=\"overlayItems/bones" << i << "\" x=\"" << i * 16
      << "\" y=\"16\" width=\"12\" height=\"10\" frameX=\"2\" frameY=\"3\" frameWidth=\"16\" frameHeight=\"16\"/>\n";
  for (int i = 0; i < 4; ++i)
    x << "<SubTexture name=\"enemies/rat/idle" << i << "\" x=\"" << i * 24
      << "\" y=\"32\" width=\"24\" height=\"24\"/>\n";
  x << "<SubTexture name=\"hpBar\" x=\"0\" y=\"56\" width=\"24\" height=\"4\"/>\n";
  x << "<SubTexture name=\"panel\" x=\"128\" y=\"0\" width=\"64\" height=\"64\"/>\n";
  x << "<SubTexture name=\"fonts/bench\" x=\"0\" y=\"256\" width=\"256\" height=\"96\"/>\n";
  x << "</TextureAtlas>\n";
  return x.str();
}

std::string fontDescription() {
  std::ostringstream f;
  f << "info face=\"Bench\" size=16 bold=0 italic=0\n"
    << "common lineHeight=18 base=14 scaleW=256 scaleH=96 pages=1\n"
    << "page id=0 file=\"fonts/bench\"\n"
    << "chars count=95\n";
  for (int c = 32; c < 127; ++c) {
    int cell = c - 32;
    int w = c == ' ' ? 0 : 12;
    f << "char id=" << c << " x=" << (cell % 16) * 16 << " y=" << (cell / 16) * 16 << " width=" << w
      << " height=" << (w ? 16 : 0) << " xoffset=1 yoffset=0 xadvance=13 page=0 chnl=15\n";
  }
  return f.str();
}

struct Actor {
  std::shared_ptr<Container> holder;
  float vx, vy;
};

struct Scene {
  std::shared_ptr<Stage> stage = std::make_shared<Stage>();
  std::shared_ptr<Container> world = std::make_shared<Container>();
  std::shared_ptr<Container> floor = std::make_shared<Container>();
  std::shared_ptr<Container> decor = std::make_shared<Container>();
  std::shared_ptr<Container> sprites = std::make_shared<Container>();
  std::shared_ptr<Container> hud = std::make_shared<Container>();
  std::vector<Actor> actors;
  std::vector<std::shared_ptr<TextField>> texts;
  int images = 0;
  int frame = 0;

  explicit Scene(const TextureAtlas& atlas) {
    Lcg rnd;
    stage->addChild(world);
    world->addChild(floor);
    world->addChild(decor);
    world->addChild(sprites);
    stage->addChild(hud);
    world->setPosition(160, -15);

    auto image = [&](const std::string& name) {
      ++images;
      return Image::create(atlas.region(name));
    };
    for (int row = 0; row < kGrid; ++row) {
      for (int col = 0; col < kGrid; ++col) {
        auto tile = image("floor/bog_green" + std::to_string((row * 7 + col * 3) % 4));
        tile->setPosition(col * kTile, row * kTile);
        floor->addChild(tile);
      }
    }
    for (int i = 0; i < kDecor; ++i) {
      auto bones = image("overlayItems/bones" + std::to_string(i % 4));
      bones->setPosition(rnd.next() * kGrid * kTile, rnd.next() * kGrid * kTile);
      bones->rotation = rnd.next() * 6.28f;
      decor->addChild(bones);
    }
    for (int i = 0; i < kActors; ++i) {
      auto holder = std::make_shared<Container>();
      holder->setPosition(rnd.next() * kGrid * kTile, rnd.next() * kGrid * kTile);
      auto body = image("enemies/rat/idle" + std::to_string(i % 4));
      body->pivotX = 12;
      body->pivotY = 22;
      if (i % 2) body->scaleX = -1;  // facing left
      holder->addChild(body);
      auto bar = image("hpBar");
      bar->setPosition(-12, -28);
      bar->color = 0xFF3030;
      holder->addChild(bar);
      sprites->addChild(holder);
      actors.push_back({holder, (rnd.next() - 0.5f) * 2, (rnd.next() - 0.5f) * 2});
    }
    for (int p = 0; p < 4; ++p) {
      auto panel = std::make_shared<Container>();
      panel->setPosition(10 + p * 196.0f, 380);
      auto bg = image("panel");
      bg->scaleX = 3;
      bg->alpha = 0.8f;
      panel->addChild(bg);
      for (int t = 0; t < kTexts / 4; ++t) {
        auto tf = TextField::create(90, 18, "Gold " + std::to_string(p * 100 + t), kFont, 16);
        tf->setPosition((t % 2) * 95.0f, (t / 2) * 12.0f);
        tf->setHAlign(t % 2 ? HAlign::Right : HAlign::Left);
        panel->addChild(tf);
        texts.push_back(tf);
      }
      hud->addChild(panel);
    }
  }

  void update() {
    ++frame;
    const float limit = kGrid * kTile;
    for (Actor& a : actors) {
      DisplayObject& h = *a.holder;
      h.x += a.vx;
      h.y += a.vy;
      if (h.x < 0 || h.x > limit) a.vx = -a.vx;
      if (h.y < 0 || h.y > limit) a.vy = -a.vy;
    }
    sprites->sortChildren([](const DisplayObject& l, const DisplayObject& r) { return l.y < r.y; });
    for (int i = 0; i < kChangingTexts; ++i) {
      texts[static_cast<size_t>(i) * (kTexts / kChangingTexts)]->setText(std::to_string(frame * 37 + i));
    }
    world->x = 160 + static_cast<float>(frame % 8) * 0.25f;  // camera drift
  }
};

void BM_Frame(benchmark::State& state, bool flattenFloor) {
  PixelBuffer pixels;
  pixels.width = pixels.height = 512;
  pixels.rgba.assign(512u * 512u * 4u, 255);
  TextureAtlas atlas(Texture::create(std::move(pixels)), atlasXml());
  if (!atlas.ok()) {
    state.SkipWithError(atlas.error().c_str());
    return;
  }
  auto font = std::make_shared<BitmapFont>(fontDescription(), atlas);
  if (!font->ok()) {
    state.SkipWithError(font->error().c_str());
    return;
  }
  BitmapFont::registerFont(kFont, font);

  Scene scene(atlas);
  NullRenderBackend backend;
  RenderContext ctx(&backend);
  if (flattenFloor) scene.floor->flatten();
  // One frame outside the measurement: text layout and the floor cache.
  scene.update();
  scene.stage->render(ctx);

  double seconds = 0, drawCalls = 0, quads = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    scene.update();
    scene.stage->render(ctx);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(backend.frameQuads);
    drawCalls += ctx.drawCalls();
    quads += ctx.quads();
  }
  state.counters["draw_calls"] = benchmark::Counter(drawCalls, benchmark::Counter::kAvgIterations);
  state.counters["quads"] = benchmark::Counter(quads, benchmark::Counter::kAvgIterations);
  state.counters["budget_share"] = benchmark::Counter(seconds / kFrameBudget, benchmark::Counter::kAvgIterations);
  state.counters["images"] = scene.images;
  state.counters["texts"] = static_cast<double>(scene.texts.size());
  BitmapFont::registerFont(kFont, nullptr);
}

BENCHMARK_CAPTURE(BM_Frame, live_floor, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, flattened_floor, true)->Unit(benchmark::kMicrosecond);

}  // namespace
