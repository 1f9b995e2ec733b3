// A GIF movie through the host library's GIF writer, which keeps each
// frame's colour numbers as they are and stores only what changed, and
// writes through the tree's one file writer.
#include <gif_clip.h>

#include "movie_sink.h"
#include "output_place.h"

namespace quorimax::render {

namespace {

class GifMovie : public MovieSink {
 public:
  ~GifMovie() override { abandon(); }

  bool open(const std::string& path, const MovieFormat& format, bool replace, const std::vector<Rgb>& colours) {
    path_ = path;
    fps_ = format.fps;
    std::string error = missing_directory(path);
    if (!error.empty()) return fail(error);
    clip_ = std::make_unique<pc::hostlib::GifClip>();
    if (!clip_->open(path, error, replace ? pc::writer::Existing::replace : pc::writer::Existing::keep)) {
      const std::string refused = output_refusal(path, replace);  // a name taken since the run was checked
      return fail(refused.empty() ? error : refused);
    }
    for (const Rgb& c : colours)
      rgb_.push_back(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
    return true;
  }

  bool add(const IndexedPicture& picture) override {
    pc::hostlib::IndexedFrame frame{picture.width, picture.height, picture.pixels, rgb_};
    if (!clip_->add(std::move(frame), static_cast<double>(frames_++) / fps_)) return fail("cannot write " + path_);
    return true;
  }

  // Whether an old movie may be replaced was settled when it was opened.
  bool finish(bool) override {
    std::string error;
    const bool finished = clip_->finish(static_cast<double>(frames_) / fps_, error);
    clip_.reset();
    if (!finished) return fail("cannot write " + path_ + ": " + error);
    return true;
  }

  void abandon() override { clip_.reset(); }

  void remove_now() const noexcept override {
    if (clip_) clip_->remove_now();
  }

 private:
  std::string path_;
  int fps_ = 30;
  std::unique_ptr<pc::hostlib::GifClip> clip_;
  std::vector<std::uint32_t> rgb_;
  int frames_ = 0;
};

}  // namespace

std::unique_ptr<MovieSink> open_gif(const std::string& path, const MovieFormat& format, bool replace,
                                    const std::vector<Rgb>& colours, std::string& error) {
  auto movie = std::make_unique<GifMovie>();
  if (!movie->open(path, format, replace, colours)) {
    error = movie->error();
    return nullptr;
  }
  return movie;
}

}  // namespace quorimax::render
