#include "movie_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "jul_reader.h"
#include "movie_frame.h"
#include "movie_path.h"
#include "movie_pipeline.h"
#include "movie_sink.h"
#include "output_place.h"
#include "progress_bar.h"

namespace quorimax::render {

namespace {

// The drawing's memory for one frame in flight: its sample counts and
// what a round's orbits keep (their own paints' tables and the paints
// handed over, up to 2 million, 16 bytes each: some 13 bytes a sample at
// 3840 x 2160), its picture and its slot waiting for the encoder. Frames
// are drawn side by side only as far as this budget allows, so that with
// the encoder's own frames a 3840 x 2160 movie stays under a gigabyte.
constexpr double kDrawingBudgetBytes = 320e6;
constexpr double kBytesPerSample = 20.0;

int fail(const std::string& message) {
  std::fprintf(stderr, "quorimax-render: %s\n", message.c_str());
  return kMovieFailed;
}

const char* format_name(MovieFormat::Kind kind) {
  switch (kind) {
    case MovieFormat::webm: return "VP9 in WebM";
    case MovieFormat::mp4: return "H.264 in MP4";
    case MovieFormat::gif: return "GIF";
    case MovieFormat::frames: return "PNG frames";
  }
  return "";
}

}  // namespace

int render_movie(const RenderOptions& o, std::atomic<bool>& stop, const std::atomic<bool>& interrupted,
                 const MovieSink* volatile& unfinished) {
  MoviePath path;
  std::vector<std::string> names{o.input};
  names.insert(names.end(), o.to.begin(), o.to.end());
  for (const std::string& name : names) {
    const JulRead jul = read_jul_file(name);
    if (!jul.error.empty()) return fail(name + ": " + jul.error);
    if (!path.sets.empty() && jul.map.degree != path.sets[0].degree)
      return fail(name + " is of degree " + std::to_string(jul.map.degree) + ", " + names[0] + " of degree " +
                  std::to_string(path.sets[0].degree) + ": a movie goes through sets of one degree");
    const std::string undrawable = why_undrawable(jul.map, default_view(jul.map, o.points, o.seed, o.width, o.height));
    if (!undrawable.empty()) return fail(name + ": the set cannot be drawn: " + undrawable);
    path.sets.push_back(jul.map);
  }
  // Without a view, the widest of the sets' own: every set of the path
  // fits in the picture, which holds still while they change.
  if (o.view) {
    path.start = *o.view;
  } else {
    path.start = PosterView{0.0, 0.0, 0.0};
    for (const JuliaParams& map : path.sets)
      path.start.halfwidth =
          std::max(path.start.halfwidth, default_view(map, o.points, o.seed, o.width, o.height).halfwidth);
  }
  path.zoom_to = o.zoom_to;
  path.frames = o.frames;

  MovieFormat format{MovieFormat::frames, o.fps, 0, 1};
  const std::string& out = o.frames_dir.empty() ? o.output : o.frames_dir;
  if (o.frames_dir.empty()) {
    movie_kind_of(o.output, format.kind);
    if (const std::string refused = output_refusal(o.output, o.force); !refused.empty()) return fail(refused);
  }
  format.crf = o.crf >= 0 ? o.crf : default_crf(format.kind);
  const int threads = o.threads > 0 ? o.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  format.threads = threads;

  // Frames drawn at once, each on a share of the threads: a frame of few
  // orbits keeps few threads busy, so small frames go side by side, while
  // large ones share out their orbits.
  const double pixels = static_cast<double>(o.width) * o.height;
  const double frame_bytes = pixels * (2.0 + kBytesPerSample * o.supersample * o.supersample);
  const int by_memory = std::max(1, static_cast<int>(kDrawingBudgetBytes / frame_bytes));
  FramePlan plan{o.frames, std::clamp(std::min(threads, by_memory), 1, o.frames), 0};
  // Finished frames waiting for the encoder: as many again as are drawn,
  // within the budget's pictures.
  plan.ahead = plan.workers + std::clamp(static_cast<int>(kDrawingBudgetBytes / 4 / pixels), 1, plan.workers);
  const QualityLevel* quality = find_quality(o.quality);
  FrameLook look{o.width,       o.height,
                 o.supersample, o.point_size > 0 ? o.point_size : default_point_size(o.height),
                 o.palette,     RunLength{o.points, o.passes, quality->settle, 2, 1000, quality->restarts},
                 o.seed,        std::max(1, threads / plan.workers)};
  const std::vector<Rgb> colours = frame_colours(o.palette);

  std::string error;
  std::unique_ptr<MovieSink> sink = open_movie(out, format, o.frames, o.force, o.width, o.height, colours, error);
  if (!sink) return fail(error);
  unfinished = sink.get();

  ProgressBar bar(::isatty(2) == 1);
  std::atomic<int> shown{0};
  const auto start = std::chrono::steady_clock::now();
  const auto draw = [&](int frame, IndexedPicture& picture) {
    PosterStats stats;
    return draw_frame(look, frame_at(path, frame), stop, picture, stats);
  };
  const auto hand_on = [&](int frame, IndexedPicture& picture) {
    if (!sink->add(picture)) return false;
    bar.show(static_cast<double>(frame + 1) / o.frames,
             std::to_string(frame + 1) + "/" + std::to_string(o.frames) + " frames");
    shown = frame + 1;
    return true;
  };
  bool complete = false;
  try {
    complete = run_frames(plan, draw, hand_on, stop);
  } catch (const std::system_error& e) {
    bar.finish();
    unfinished = nullptr;
    sink->abandon();
    return fail(std::string("cannot start a thread: ") + e.code().message() + " (--threads 1 draws on this one alone)");
  }
  bar.finish();
  if (interrupted.load()) {
    unfinished = nullptr;
    sink->abandon();
    std::fprintf(stderr, "quorimax-render: interrupted: nothing written\n");
    return kMovieInterrupted;
  }
  if (!complete) {
    unfinished = nullptr;
    const std::string why = sink->error().empty() ? "the movie could not be drawn" : sink->error();
    sink->abandon();
    return fail(why);
  }
  unfinished = nullptr;
  if (!sink->finish(o.force)) return fail(sink->error());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  struct stat st {};
  const bool sized = o.frames_dir.empty() && ::stat(o.output.c_str(), &st) == 0;
  std::fprintf(stderr,
               "quorimax-render: %s %dx%d, %d frames at %d fps, %s%s, degree %d, %s, %.2f s "
               "(%.1f frames a second, %d at once on %d threads)%s\n",
               out.c_str(), o.width, o.height, o.frames, o.fps, format_name(format.kind),
               format.kind == MovieFormat::webm || format.kind == MovieFormat::mp4
                   ? (" crf " + std::to_string(format.crf)).c_str()
                   : "",
               path.sets[0].degree,
               path.sets.size() == 1 ? "one set" : (std::to_string(path.sets.size()) + " sets").c_str(), seconds,
               o.frames / std::max(seconds, 1e-9), plan.workers, threads,
               sized ? (", " + std::to_string(st.st_size) + " bytes").c_str() : "");
  return 0;
}

}  // namespace quorimax::render
