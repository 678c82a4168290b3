/*
 * Feeds 16-bit samples through libvorbis and libogg into a file. The order is fixed: set up the
 * encoder, send the three header packets, then push samples in chunks and drain blocks into
 * packets, packets into pages and pages into the file until the end-of-stream page is out.
 */
#include "OggWriter.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

namespace synth {

namespace {

// Owns the file handle, so an exception thrown while encoding still closes it.
class File {
 public:
  explicit File(const std::string& path) : f_(std::fopen(path.c_str(), "wb")), path_(path) {
    if (!f_) throw std::runtime_error("cannot write " + path);
  }
  ~File() {
    if (f_) std::fclose(f_);
  }
  void put(const unsigned char* p, long n) {
    if (n > 0 && std::fwrite(p, 1, static_cast<size_t>(n), f_) != static_cast<size_t>(n)) {
      throw std::runtime_error("cannot write " + path_);
    }
  }
  void page(const ogg_page& pg) {
    put(pg.header, pg.header_len);
    put(pg.body, pg.body_len);
  }
  // Buffered data may fail to reach the disk only now, so the result is checked here, where it can
  // still throw. Clearing f_ on both paths keeps the destructor from closing twice.
  void close() {
    if (std::fclose(f_) != 0) {
      f_ = nullptr;
      throw std::runtime_error("cannot write " + path_);
    }
    f_ = nullptr;
  }

 private:
  std::FILE* f_;
  std::string path_;
};

// An FNV-1a hash of the title's bytes; the mask clears the top bit so the int is not negative.
int serialFor(const std::string& title) {
  uint32_t h = 2166136261u;
  for (unsigned char c : title) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h & 0x7fffffff);
}

}  // namespace

void OggWriter::write(const std::string& path, const std::vector<int16_t>& interleaved, int channels, int sampleRate,
                      double quality, const std::string& title) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, sampleRate, static_cast<float>(quality)) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("the Vorbis encoder refused these settings");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", title.c_str());

  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serialFor(title));

  File out(path);
  ogg_page og;
  ogg_packet op;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  // The flush below ends the header pages here, since Ogg Vorbis audio has to begin on a fresh
  // page.
  ogg_stream_packetin(&os, &codebooks);
  while (ogg_stream_flush(&os, &og) != 0) out.page(og);

  const size_t frames = interleaved.size() / static_cast<size_t>(channels);
  const size_t chunk = 4096;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    size_t n = std::min(chunk, frames - done);
    if (n == 0) {
      // Writing zero samples tells the encoder that the input has ended, which makes it mark the
      // last packet and so lets the loop finish. 10000 frames go in as 4096, 4096, 1808 and then
      // 0.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < channels; ++c) {
          buf[c][i] = static_cast<float>(interleaved[(done + i) * static_cast<size_t>(channels) + c]) / 32768.0f;
        }
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    // One chunk may complete no block or several, so each level is drained before more input goes
    // in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &og) != 0) {
          out.page(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  out.close();

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
}

}  // namespace synth
