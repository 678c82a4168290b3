// The game in a window drawn by SDL's software renderer, asked for by name or
// left as the only one on a machine without a GL driver: it runs, and shows
// what the GPU renderer shows.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "XServer.h"
#include "platform/render/ImageCodec.h"

namespace fs = std::filesystem;

namespace {

std::optional<platform::PixelBuffer> readPicture(const fs::path& png) {
  std::ifstream f(png, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return platform::ImageCodec::decode({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

// The share of pixels of `a` (every other one, across and down) that have no
// pixel of nearly their colour in `b` within two pixels: two rasterisers
// round the texels of a scaled picture apart by a pixel or so, while a wrong
// or missing picture leaves whole areas without a match.
double unmatchedShare(const platform::PixelBuffer& a, const platform::PixelBuffer& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1;
  auto close = [](const uint8_t* p, const uint8_t* q) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(int(p[c]) - int(q[c])) > 48) return false;
    }
    return true;
  };
  size_t unmatched = 0, seen = 0;
  for (int y = 0; y < a.height; y += 2) {
    for (int x = 0; x < a.width; x += 2, ++seen) {
      bool found = false;
      for (int dy = -2; dy <= 2 && !found; ++dy) {
        for (int dx = -2; dx <= 2 && !found; ++dx) {
          const int bx = x + dx, by = y + dy;
          found = bx >= 0 && by >= 0 && bx < b.width && by < b.height && close(a.at(x, y), b.at(bx, by));
        }
      }
      unmatched += !found;
    }
  }
  return static_cast<double>(unmatched) / seen;
}

// A seeded walk into the Wildlands, its first floor shown after a few seconds.
std::optional<platform::PixelBuffer> floorShot(const std::string& size, const std::string& env, GameRun& run) {
  TempDir dir;
  writeFinishedTutorialSave(dir);
  const fs::path shot = dir.path / "floor.png";
  writeFile(dir.path / "s.txt", "at 10 enter 0\nat 200 screenshot " + shot.string() + "\nat 201 quit\n");
  run = runInWindow("--seed 1 --mute --window " + size + " --data-dir '" + dir.path.string() + "' --script '" +
                        (dir.path / "s.txt").string() + "'",
                    env);
  return readPicture(shot);
}

}  // namespace

TEST(SoftwareRenderer, DrawsTheSamePictureAsTheGpuAndSaysWhenItStandsIn) {
  if (!XServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  struct Case {
    const char* size;  // 1000 x 600 has the desktop screen filter on: the frame drawn again from a target
    const char* env;
    const char* said;  // the line on standard error, if any
  };
  const Case cases[] = {
      {"1280x720", "SDL_RENDER_DRIVER=software", nullptr},
      {"1000x600", "SDL_RENDER_DRIVER=software", nullptr},
      // No GL driver to load: the X server refuses the GL context.
      {"1000x600", "LIBGL_DRIVERS_PATH=/nonexistent", "marrowdeep: no GPU renderer (X request"},
      {"1280x720", "SDL_RENDER_DRIVER=nonesuch", "marrowdeep: SDL_RENDER_DRIVER=nonesuch is not available here"},
  };
  std::map<std::string, platform::PixelBuffer> gpu;  // by size
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " " + c.env);
    if (!gpu.count(c.size)) {
      GameRun run;
      const auto reference = floorShot(c.size, "", run);
      ASSERT_EQ(run.exitCode, 0) << run.output;
      ASSERT_TRUE(reference);
      if (run.output.find("marrowdeep: no GPU renderer") != std::string::npos)
        GTEST_SKIP() << "this machine has no GPU renderer to compare with";
      gpu[c.size] = *reference;
    }
    GameRun run;
    const auto picture = floorShot(c.size, c.env, run);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(picture);
    EXPECT_LT(unmatchedShare(gpu[c.size], *picture), 0.03);
    if (c.said) {
      EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    } else {
      EXPECT_EQ(run.output.find("marrowdeep: "), std::string::npos) << run.output;
    }
  }
}
