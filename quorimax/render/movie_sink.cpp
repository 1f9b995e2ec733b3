/*
 * Picks the kind of movie from a file name's ending and opens the sink that writes it. The kind
 * found here also settles the default quality, and open_movie passes on to each opener only what
 * it takes: the picture's size goes to the video one alone.
 */
#include "movie_sink.h"

#include "video_movie.h"

namespace quorimax::render {

std::unique_ptr<MovieSink> open_gif(const std::string& path, const MovieFormat& format, bool replace,
                                    const std::vector<Rgb>& colours, std::string& error);
std::unique_ptr<MovieSink> open_frames(const std::string& dir, int frames, bool replace,
                                       const std::vector<Rgb>& colours, std::string& error);

namespace {

// Only s is folded to lower case, so end must be given in lower case: OUT.GIF matches .gif. The
// folding covers A to Z and does not depend on the locale.
bool ends_with(const std::string& s, const std::string& end) {
  if (s.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = s[s.size() - end.size() + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != end[i]) return false;
  }
  return true;
}

}  // namespace

bool movie_kind_of(const std::string& path, MovieFormat::Kind& kind) {
  if (ends_with(path, ".webm")) {
    kind = MovieFormat::webm;
  } else if (ends_with(path, ".mp4")) {
    kind = MovieFormat::mp4;
  } else if (ends_with(path, ".gif")) {
    kind = MovieFormat::gif;
  } else {
    // The caller's kind is left as it was, which check_movie_options counts on.
    return false;
  }
  return true;
}

int default_crf(MovieFormat::Kind kind) {
  // Both about as good as the eye asks of thin bright lines on black.
  return kind == MovieFormat::webm ? 32 : 20;
}

std::unique_ptr<MovieSink> open_movie(const std::string& path, const MovieFormat& format, int frames, bool replace,
                                      int width, int height, const std::vector<Rgb>& colours, std::string& error) {
  switch (format.kind) {
    case MovieFormat::webm:
    case MovieFormat::mp4: return open_video(path, format, replace, width, height, colours, error);
    case MovieFormat::gif: return open_gif(path, format, replace, colours, error);
    case MovieFormat::frames: return open_frames(path, frames, replace, colours, error);
  }
  return nullptr;
}

}  // namespace quorimax::render
