// An animated GIF of the emulated screen, written as it is recorded.
//
// Frames come in as colour numbers with the palette of the moment and keep
// both exactly: each frame carries its palette as a local colour table, and
// stores only the rectangle that differs from what the clip already shows.
// Frames are compared by the colours they show, so a palette change stores
// every pixel it recolours (a spin of the whole palette: the whole picture)
// and nothing for an entry no pixel shows; inside the changed rectangle the
// pixels that kept their colour are left transparent. GIF delays are
// hundredths of a second: a frame's delay is taken from the clip's own
// running clock (its start and the next frame's start, both rounded), so
// the rounding never adds up over a long clip, and changes closer together
// than the shortest delay players honour are merged into one frame; a clip
// lasts exactly from its first frame to its finish (if that is at least the
// shortest delay). Modes of different sizes may follow each other: the clip
// is as large as the largest one seen (the header is completed when the
// clip is finished) and each frame sits in its top left corner.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output_file.h"

struct GifFileType;

namespace pc::hostlib {

struct IndexedFrame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // width * height colour numbers
  std::vector<std::uint32_t> rgb;    // 0x00RRGGBB for each colour number
};

class GifClip {
 public:
  // Players show delays below this many hundredths of a second as much
  // longer ones, so faster changes are merged.
  static constexpr int kShortestDelayCs = 2;

  GifClip() = default;
  ~GifClip();
  GifClip(const GifClip&) = delete;
  GifClip& operator=(const GifClip&) = delete;

  // Creates the file; false, with the reason, when it cannot be written.
  // Existing::keep keeps a file of that name, also one made meanwhile.
  bool open(const std::string& path, std::string& error, writer::Existing existing = writer::Existing::replace);
  // See OutputFile::on_taken; path() is the name the clip took.
  void on_taken(std::function<std::string()> next_name) { file_.on_taken(std::move(next_name)); }
  const std::string& path() const { return file_.path(); }
  // A frame shown from time_s (seconds since the clip began, never
  // decreasing) until the next one.
  bool add(IndexedFrame frame, double time_s);
  // Writes the last frame, lasting until time_s, and completes the file.
  bool finish(double time_s, std::string& error);

  std::uint64_t bytes_written() const { return bytes_written_; }
  // Removes the unfinished file without allocating, for an out-of-memory
  // handler.
  void remove_now() const noexcept { file_.remove_now(); }

 private:
  static int write_bytes(GifFileType* gif, const std::uint8_t* bytes, int length);
  bool write_frame(IndexedFrame& frame, long delay_cs);  // frame becomes what is shown
  bool write_changes(int left, int top, int width, int height, const IndexedFrame& frame, int delay_cs);
  // pixels: the image's first row, rows stride apart; transparent: the
  // code left as it was, -1 for none.
  bool write_image(int left, int top, int width, int height, const std::uint8_t* pixels, int stride,
                   const std::vector<std::uint32_t>& rgb, int delay_cs, int transparent);
  void close_on_failure();

  OutputFile file_;
  GifFileType* gif_ = nullptr;
  bool failed_ = false;
  std::string path_;
  int clip_width_ = 0, clip_height_ = 0;

  // What the clip shows once every written frame has played: its colours
  // are this frame's, in the top left corner.
  IndexedFrame shown_;
  bool shown_any_ = false;
  std::vector<std::uint8_t> changes_;  // the changed rectangle being written
  // The frame waiting for the next one, which decides its delay.
  IndexedFrame pending_;
  bool has_pending_ = false;
  long pending_start_cs_ = 0;
  // The frame before it, its delay known, written when the next one is.
  IndexedFrame held_;
  bool has_held_ = false;
  long held_delay_cs_ = 0;

  std::uint64_t bytes_written_ = 0;
};

}  // namespace pc::hostlib
