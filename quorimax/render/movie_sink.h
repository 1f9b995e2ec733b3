// Where a movie's frames go, in order: a video file, a GIF or a folder of
// PNG frames. A file is written under a temporary name beside it and
// renamed over the output only once complete; a sink abandoned before
// leaves nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "movie_frame.h"

namespace quorimax::render {

struct MovieFormat {
  enum Kind { webm, mp4, gif, frames } kind;
  int fps;
  int crf;      // webm and mp4: constant quality, lower is better
  int threads;  // the encoder's
};

// The kind of movie a file name asks for by its ending (.webm, .mp4, .gif),
// or false.
bool movie_kind_of(const std::string& path, MovieFormat::Kind& kind);
// The default quality of a kind.
int default_crf(MovieFormat::Kind kind);

class MovieSink {
 public:
  virtual ~MovieSink() = default;
  virtual bool add(const IndexedPicture& picture) = 0;
  // Completes the movie and puts it in place (replacing an old one only
  // when allowed).
  virtual bool finish(bool replace) = 0;
  virtual void abandon() = 0;
  // Removes the temporary file without allocating, for the out-of-memory
  // handler.
  virtual void remove_now() const noexcept = 0;
  const std::string& error() const { return error_; }

 protected:
  bool fail(const std::string& message) {
    error_ = message;
    abandon();
    return false;
  }
  std::string error_;
};

// Opens the sink for path (a folder for frames) for so many frames; null
// with error set when it cannot be.
std::unique_ptr<MovieSink> open_movie(const std::string& path, const MovieFormat& format, int frames, bool replace,
                                      int width, int height, const std::vector<Rgb>& colours, std::string& error);

}  // namespace quorimax::render
