// quorimax-render FILE.JUL -o OUT.png [options]: a saved set drawn at poster
// size by the explorer's engine, on an off-screen display, on every core.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "jul_reader.h"
#include "movie_command.h"
#include "movie_sink.h"
#include "output_place.h"
#include "png_bands.h"
#include "png_output.h"
#include "poster_job.h"
#include "poster_render.h"
#include "poster_view.h"
#include "progress_bar.h"
#include "pyramid_command.h"
#include "render_options.h"

namespace quorimax::render {

namespace {

constexpr const char* kVersion = "quorimax-render " PC_VERSION;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kInterrupted = 130;

std::atomic<bool> interrupted{false};
// The picture being written, for the one failure that cannot unwind:
// memory.
const PngOutput* volatile unfinished = nullptr;
const MovieSink* volatile unfinished_movie = nullptr;

// What a movie's frames stop at: set with interrupted, and by a frame or
// the encoder that fails.
std::atomic<bool> stop{false};

void on_signal(int) {
  interrupted.store(true);
  stop.store(true);
}

[[noreturn]] void out_of_memory() {
  static const char message[] = "quorimax-render: out of memory\n";
  if (unfinished != nullptr) unfinished->remove_now();
  if (unfinished_movie != nullptr) unfinished_movie->remove_now();
  [[maybe_unused]] const ssize_t n = ::write(2, message, sizeof message - 1);
  ::_exit(kFailed);
}

int complain(const std::string& message, int status) {
  std::fprintf(stderr, "quorimax-render: %s\n", message.c_str());
  return status;
}

// The set to draw and the view to draw it in, or the message that refuses
// the set. The view the set starts with tells whether it can be drawn at
// all.
std::string read_set(const RenderOptions& o, JulRead& jul, PosterView& view) {
  jul = read_jul_file(o.input);
  if (!jul.error.empty()) return o.input + ": " + jul.error;
  const PosterView first_view = default_view(jul.map, o.points, o.seed, o.width, o.height);
  const std::string undrawable = why_undrawable(jul.map, first_view);
  if (!undrawable.empty()) return o.input + ": the set cannot be drawn: " + undrawable;
  view = o.view ? *o.view : first_view;
  return "";
}

// Ctrl+C, a hang-up or a termination stops the drawing, which then leaves
// no file. In place before the picture's file is made: the writer passes
// these signals on to this handler while it has a temporary file, and puts
// it back after.
void stop_on_signals() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

// The drawing's end: the picture renamed into place, or nothing left.
int finish(PngOutput& png, bool complete) {
  unfinished = nullptr;
  if (interrupted.load()) {
    png.abandon();
    return complain("interrupted: nothing written", kInterrupted);
  }
  if (!complete) return complain(png.error(), kFailed);
  if (!png.commit()) return complain(png.error(), kFailed);
  return 0;
}

void print_summary(const RenderOptions& o, int degree, const PosterView& view, const PosterStats& stats,
                   double seconds) {
  const double per_thread = stats.busy_seconds > 0 ? stats.preimages / stats.busy_seconds : 0.0;
  std::fprintf(stderr,
               "quorimax-render: %s %dx%d, degree %d, view %.9g,%.9g,%.9g, %s palette, %d orbits, %d rounds, "
               "%.2f s on %d threads (%.2f thread-seconds busy), %.3g preimages (%.3g a second a thread), %.3g hits\n",
               o.output.c_str(), o.width, o.height, degree, view.cx, view.cy, view.halfwidth, palette_name(o.palette),
               stats.orbits, stats.rounds, seconds, o.threads, stats.busy_seconds, static_cast<double>(stats.preimages),
               per_thread, static_cast<double>(stats.hits));
  // For benchmarks: how long the threads waited for work here, and how
  // long N threads would wait on cores of their own, the rounds' parts
  // replayed at the CPU-seconds each took: that figure does not depend on
  // how loaded the machine was.
  if (const char* waits = std::getenv("QUORIMAX_RENDER_WAITS"); waits != nullptr && *waits != '\0') {
    std::fprintf(stderr, "quorimax-render: waited %.4f thread-seconds between rounds, %.4f at their end\n",
                 stats.waited_seconds, stats.ending_seconds);
    const int n = std::max(1, std::atoi(waits));
    const ReplayedRounds r = replay_rounds(stats.costs, n);
    double work = 0.0;
    for (const auto& round : stats.costs.orbit)
      for (const double c : round) work += c;
    for (const auto& round : stats.costs.sum)
      for (const double c : round) work += c;
    std::fprintf(stderr,
                 "quorimax-render: replayed on %d free threads: rounds %.4f s against %.4f s of work shared evenly; "
                 "waited %.4f thread-seconds between rounds, %.4f at their end\n",
                 n, r.seconds, work / n, r.waited, r.ending);
  }
}

// The poster drawn and written as the options ask; the exit status.
int draw_poster(RenderOptions o) {
  JulRead jul;
  PosterView view;
  if (const std::string refused = read_set(o, jul, view); !refused.empty()) return complain(refused, kFailed);
  if (const std::string refused = output_refusal(o.output, o.force); !refused.empty())
    return complain(refused, kFailed);

  stop_on_signals();
  PngOutput png;
  if (!png.create(o.output, o.force)) return complain(png.error(), kFailed);
  unfinished = &png;

  if (o.threads == 0) o.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const PosterJob job = poster_job(o, jul.map, view);
  const BandPlan plan = plan_bands(o.width, o.height, o.supersample);
  if (!png.write_header(o.width, o.height, png_format(o))) return complain(png.error(), kFailed);
  std::vector<DeflatedBand> deflated(static_cast<std::size_t>(plan.bands()));
  const BandSink sink = png_band_sink(o, png, plan, deflated);

  ProgressBar bar(::isatty(2) == 1);
  PosterStats stats;
  const auto start = std::chrono::steady_clock::now();
  bool complete = false;
  try {
    complete = render_poster(
        job, plan, sink, [&](double done) { bar.show(done); }, interrupted, stats);
  } catch (const std::system_error& e) {
    // A process limit: nothing was drawn, and nothing is left.
    bar.finish();
    unfinished = nullptr;
    png.abandon();
    return complain(
        std::string("cannot start a thread: ") + e.code().message() + " (--threads 1 draws on this one alone)",
        kFailed);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bar.finish();
  if (const int status = finish(png, complete); status != 0) return status;
  print_summary(o, jul.map.degree, view, stats, seconds);
  return 0;
}

// The pyramid drawn and written as the options ask; the exit status.
int draw_pyramid(const RenderOptions& o) {
  JulRead jul;
  PosterView view;
  // Its view is the one a poster of its poster level would start with.
  if (const std::string refused = read_set(poster_level_options(o), jul, view); !refused.empty())
    return complain(refused, kFailed);
  stop_on_signals();
  std::signal(SIGXFSZ, SIG_IGN);
  return render_pyramid(o, jul.map, view, interrupted);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(out_of_memory);
  const ParseResult parsed = parse_options(argc, argv);
  if (!parsed.error.empty()) return complain(parsed.error, kUsage);
  if (parsed.options.help) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("%s\n", kVersion);
    return 0;
  }
  if (parsed.options.movie) {
    stop_on_signals();
    // A file size limit is a full disk by another name: let the write fail.
    std::signal(SIGXFSZ, SIG_IGN);
    return render_movie(parsed.options, stop, interrupted, unfinished_movie);
  }
  if (!parsed.options.pyramid_dir.empty()) return draw_pyramid(parsed.options);
  return draw_poster(parsed.options);
}

}  // namespace quorimax::render

int main(int argc, char** argv) { return quorimax::render::main(argc, argv); }
