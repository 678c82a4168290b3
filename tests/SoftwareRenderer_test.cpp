// The game in a window drawn by SDL's software renderer, asked for by name or
// left as the only one on a machine without a GL driver: it runs, and shows
// what the GPU renderer shows.
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

TEST(SoftwareRenderer, DrawsTheSamePictureAsTheGpuWithAndWithoutTheScreenFilter) {
  if (!XServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  // 1000 x 600 has the desktop screen filter on: the whole frame drawn again from a target.
  for (const char* size : {"1280x720", "1000x600"}) {
    GameRun gpu;
    const auto reference = floorShot(size, "", gpu);
    ASSERT_EQ(gpu.exitCode, 0) << size << "\n" << gpu.output;
    ASSERT_TRUE(reference) << size;
    for (const char* env : {"SDL_RENDER_DRIVER=software", "LIBGL_DRIVERS_PATH=/nonexistent"}) {
      GameRun run;
      const auto picture = floorShot(size, env, run);
      ASSERT_EQ(run.exitCode, 0) << size << " " << env << "\n" << run.output;
      ASSERT_TRUE(picture) << size << " " << env;
      EXPECT_LT(unmatchedShare(*reference, *picture), 0.03) << size << " " << env;
    }
  }
}
