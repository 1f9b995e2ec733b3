// A movie as a folder of PNG frames, frame-00001.png on, for users who
// encode it themselves. Each frame is written whole under a temporary name
// and renamed; a run abandoned removes the frames it wrote, and the folder
// when it made it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "movie_sink.h"
#include "png_output.h"

namespace quorimax::render {

namespace {

class FramesMovie : public MovieSink {
 public:
  ~FramesMovie() override { abandon(); }

  bool open(const std::string& dir, int frames, bool replace, const std::vector<Rgb>& colours) {
    dir_ = dir;
    indexed_ = colours.size() <= 16;
    colours_ = colours;
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return fail(dir + " is not a directory");
    } else if (::mkdir(dir.c_str(), 0777) == 0) {
      made_dir_ = true;
    } else {
      return fail("cannot make " + dir + ": " + std::strerror(errno));
    }
    // Refused before anything is drawn, not at the frame that meets one.
    if (!replace) {
      for (int i = 0; i < frames; ++i) {
        const std::string name = name_of(i);
        if (::lstat(name.c_str(), &st) == 0) return fail(name + " exists: add --force to overwrite it");
      }
    }
    replace_ = replace;
    return true;
  }

  bool add(const IndexedPicture& picture) override {
    const std::string name = name_of(next_++);
    PngOutput png;
    if (!png.create(name, replace_)) return fail(png.error());
    if (!png.write_header(picture.width, picture.height,
                          indexed_ ? PngFormat{PngFormat::indexed16, 4} : PngFormat{PngFormat::rgb, 8}))
      return fail(png.error());
    const std::size_t row_bytes = png.row_bytes();
    std::vector<std::uint8_t> rows(row_bytes * picture.height);
    std::vector<std::uint16_t> values(static_cast<std::size_t>(picture.width) * (indexed_ ? 1 : 3));
    for (int y = 0; y < picture.height; ++y) {
      const std::uint8_t* in = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
      for (int x = 0; x < picture.width; ++x) {
        if (indexed_) {
          values[x] = in[x];
          continue;
        }
        const Rgb& c = colours_[in[x]];
        values[3 * x] = static_cast<std::uint16_t>(c.r * 257);
        values[3 * x + 1] = static_cast<std::uint16_t>(c.g * 257);
        values[3 * x + 2] = static_cast<std::uint16_t>(c.b * 257);
      }
      png.pack_row(values.data(), &rows[row_bytes * y]);
    }
    if (!png.write_band(deflate_band(rows, true)) || !png.commit()) return fail(png.error());
    written_.push_back(name);
    return true;
  }

  bool finish(bool) override {
    written_.clear();
    made_dir_ = false;
    return true;
  }

  void abandon() override {
    for (const std::string& name : written_) ::unlink(name.c_str());
    written_.clear();
    if (made_dir_) ::rmdir(dir_.c_str());
    made_dir_ = false;
  }

  // A frame is written by the PNG writer, whose temporary file goes with it.
  void remove_now() const noexcept override {}

  std::string name_of(int frame) const {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05d.png", frame + 1);
    return dir_ + name;
  }

 private:
  std::string dir_;
  bool indexed_ = false;
  bool replace_ = false;
  bool made_dir_ = false;
  std::vector<Rgb> colours_;
  std::vector<std::string> written_;
  int next_ = 0;
};

}  // namespace

std::unique_ptr<MovieSink> open_frames(const std::string& dir, int frames, bool replace,
                                       const std::vector<Rgb>& colours, std::string& error) {
  auto movie = std::make_unique<FramesMovie>();
  if (!movie->open(dir, frames, replace, colours)) {
    error = movie->error();
    return nullptr;
  }
  return movie;
}

}  // namespace quorimax::render
