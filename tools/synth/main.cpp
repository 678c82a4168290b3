// md_synth: renders one score from assets/audio into an Ogg Vorbis file.
//
//   md_synth <score> <output.ogg> [--stats] [--solo <instrument>]
//
// --stats prints the length and levels; --solo renders one instrument alone at
// the level it has in the full mix.
//
// Problems in the score are printed as "file:line: message" and make the
// tool exit with status 1 without touching the output.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "OggWriter.h"
#include "Renderer.h"
#include "ScoreParser.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool stats = false;
  std::string solo;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--stats") {
      stats = true;
    } else if (args[i] == "--solo" && i + 1 < args.size()) {
      solo = args[++i];
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) {
    std::fprintf(stderr, "usage: md_synth <score> <output.ogg> [--stats] [--solo <instrument>]\n");
    return 2;
  }
  const std::string scorePath = files[0];
  const std::filesystem::path outPath = files[1];
  try {
    synth::ScoreParser parser;
    synth::Score score = parser.parseFile(scorePath);
    synth::Renderer renderer(score);
    if (!solo.empty()) renderer.solo(solo);
    std::vector<int16_t> pcm = renderer.render();

    if (outPath.has_parent_path()) std::filesystem::create_directories(outPath.parent_path());
    std::filesystem::path temp = outPath;
    temp += ".part";
    synth::OggWriter::write(temp.string(), pcm, score.channels, synth::Renderer::kSampleRate, score.quality,
                            outPath.stem().string());
    std::filesystem::rename(temp, outPath);
    if (stats) {
      std::printf("%s: %.3f s (%lld frames), peak %.1f dBFS, rms %.1f dBFS, %ju bytes\n", outPath.string().c_str(),
                  static_cast<double>(renderer.frames()) / synth::Renderer::kSampleRate,
                  static_cast<long long>(renderer.frames()), renderer.peakDb(), renderer.rmsDb(),
                  static_cast<uintmax_t>(std::filesystem::file_size(outPath)));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
