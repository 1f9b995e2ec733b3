/*
 * Decides whether the options ask for a movie, fills in the defaults of one and refuses
 * combinations that do not fit together. The checks run in order and the first complaint is
 * returned, by which time some defaults may already be set in the options.
 */
#include "movie_options.h"

#include "movie_sink.h"

namespace quorimax::render {

std::string check_movie_options(RenderOptions& o) {
  // Stays at frames unless the output has a movie's ending, so the even-sides rule below does not
  // touch --frames-dir.
  MovieFormat::Kind kind = MovieFormat::frames;
  const bool movie_file = !o.output.empty() && movie_kind_of(o.output, kind);
  // Tested while 0 frames still means none were asked for, before the default replaces it.
  o.movie = movie_file || !o.to.empty() || o.zoom_to || o.frames > 0 || !o.frames_dir.empty();
  if (!o.movie) {
    if (o.crf >= 0 || o.fps_given) return std::string(o.crf >= 0 ? "--crf" : "--fps") + " is for movies (see --help)";
    return "";
  }
  if (!o.frames_dir.empty() && !o.output.empty()) return "give -o or --frames-dir, not both";
  if (o.frames_dir.empty()) {
    if (o.output.empty()) return "no output given: add -o OUT.webm, OUT.mp4 or OUT.gif, or --frames-dir DIR";
    if (!movie_file)
      return "a movie is written as .webm, .mp4 or .gif, or as PNG frames with --frames-dir DIR, not as '" + o.output +
             "'";
  }
  if (o.bits != 8) return "--bits 16 is for PNG posters; a movie has 8 bits a channel";
  if (o.frames == 0) o.frames = kDefaultMovieFrames;
  if (!o.size_given) {
    o.width = kDefaultMovieWidth;
    o.height = kDefaultMovieHeight;
  }
  if ((kind == MovieFormat::webm || kind == MovieFormat::mp4) && (o.width % 2 != 0 || o.height % 2 != 0))
    return "a video's sides must be even (its colours are kept a 2 x 2 block at a time): not " +
           std::to_string(o.width) + "x" + std::to_string(o.height);
  const int top_crf = kind == MovieFormat::webm ? 63 : 51;
  if (o.crf > top_crf) return "bad --crf '" + std::to_string(o.crf) + "': give 0 to " + std::to_string(top_crf);
  if (o.crf >= 0 && kind != MovieFormat::webm && kind != MovieFormat::mp4) return "--crf is for .webm and .mp4 movies";
  return "";
}

}  // namespace quorimax::render
