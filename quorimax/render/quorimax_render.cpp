// quorimax-render FILE.JUL -o OUT.png [options]: a saved set drawn at poster
// size by the explorer's engine, on an off-screen display, on every core.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

#include "jul_reader.h"
#include "palettes.h"
#include "png_deflate.h"
#include "png_output.h"
#include "poster_render.h"
#include "poster_view.h"
#include "progress_bar.h"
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

void on_signal(int) { interrupted.store(true); }

[[noreturn]] void out_of_memory() {
  static const char message[] = "quorimax-render: out of memory\n";
  if (unfinished != nullptr) unfinished->remove_now();
  [[maybe_unused]] const ssize_t n = ::write(2, message, sizeof message - 1);
  ::_exit(kFailed);
}

int complain(const std::string& message, int status) {
  std::fprintf(stderr, "quorimax-render: %s\n", message.c_str());
  return status;
}

enum class Existing { none, file, other };

Existing existing(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Existing::none;
  return S_ISREG(st.st_mode) ? Existing::file : Existing::other;
}

PngFormat format_of(const RenderOptions& o) {
  switch (o.palette) {
    case Palette::explorer: return PngFormat{PngFormat::indexed16, 4};
    case Palette::grey: return PngFormat{PngFormat::grey, o.bits};
    case Palette::fire: return PngFormat{PngFormat::rgb, o.bits};
  }
  return PngFormat{PngFormat::indexed16, 4};
}

// One row of a band's sums as PNG values: a colour number (the mean of the
// samples' colours), or channels 0 .. 65535 of a ramp over the density, the
// share of the top count the samples reached. The ramps follow the density's
// square root, so that a line one sample wide in a supersampled pixel still
// shows bright.
void convert_row(const RenderOptions& o, const std::uint16_t* sums, std::vector<std::uint16_t>& out) {
  const int samples = o.supersample * o.supersample;
  const double top = 15.0 * samples;
  for (int x = 0; x < o.width; ++x) {
    const unsigned sum = sums[x];
    if (o.palette == Palette::explorer) {
      out[x] = static_cast<std::uint16_t>((sum + samples / 2) / samples);
      continue;
    }
    const double ramp = std::sqrt(sum / top);
    if (o.palette == Palette::grey) {
      out[x] = static_cast<std::uint16_t>(ramp * 65535.0 + 0.5);
    } else {
      fire_colour(ramp, &out[3 * static_cast<std::size_t>(x)]);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(out_of_memory);
  const ParseResult parsed = parse_options(argc, argv);
  if (!parsed.error.empty()) return complain(parsed.error, kUsage);
  RenderOptions o = parsed.options;
  if (o.help) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("%s\n", kVersion);
    return 0;
  }

  const JulRead jul = read_jul_file(o.input);
  if (!jul.error.empty()) return complain(o.input + ": " + jul.error, kFailed);
  // The view the set starts with tells whether it can be drawn at all.
  const PosterView first_view = default_view(jul.map, o.points, o.seed, o.width, o.height);
  const std::string undrawable = why_undrawable(jul.map, first_view);
  if (!undrawable.empty()) return complain(o.input + ": the set cannot be drawn: " + undrawable, kFailed);
  const PosterView view = o.view ? *o.view : first_view;
  // The picture is renamed into place, which would replace a device or a
  // pipe of that name rather than write into it.
  const Existing old = existing(o.output);
  if (old == Existing::other) return complain(o.output + " is not a regular file", kFailed);
  if (old == Existing::file && !o.force) return complain(o.output + " exists: add --force to overwrite it", kFailed);

  // In place before the picture's file is made: the writer passes these
  // signals on to this handler while it has a temporary file, and puts it
  // back after.
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);

  PngOutput png;
  if (!png.create(o.output, o.force)) return complain(png.error(), kFailed);
  unfinished = &png;

  if (o.threads == 0) o.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const QualityLevel* quality = find_quality(o.quality);
  PosterJob job;
  job.map = jul.map;
  job.grid = grid_of(view, o.width, o.height, o.supersample);
  job.run = RunLength{o.points, o.passes, quality->settle, 2, 1000, quality->restarts};
  job.seed = o.seed;
  job.threads = o.threads;
  job.point_size = o.point_size > 0 ? o.point_size : default_point_size(o.height);
  const BandPlan plan = plan_bands(o.width, o.height, o.supersample);

  if (!png.write_header(o.width, o.height, format_of(o))) return complain(png.error(), kFailed);
  const int channels = o.palette == Palette::fire ? 3 : 1;
  // Each band converted, filtered and deflated on the drawing threads; only
  // the writing is left to this one.
  std::vector<DeflatedBand> deflated(static_cast<std::size_t>(plan.bands()));
  BandSink write_band;
  write_band.prepare = [&](int band, int, int height, const std::vector<std::uint16_t>& sums) {
    std::vector<std::uint16_t> row(static_cast<std::size_t>(o.width) * channels);
    const std::size_t row_bytes = png.row_bytes();
    std::vector<std::uint8_t> rows(row_bytes * height);
    for (int y = 0; y < height; ++y) {
      convert_row(o, &sums[static_cast<std::size_t>(y) * o.width], row);
      png.pack_row(row.data(), &rows[row_bytes * y]);
    }
    deflated[band] = deflate_band(rows, band + 1 == plan.bands());
  };
  write_band.hand_on = [&](int band) {
    const bool written = png.write_band(deflated[band]);
    deflated[band] = {};
    return written;
  };
  ProgressBar bar(::isatty(2) == 1);
  PosterStats stats;
  const auto start = std::chrono::steady_clock::now();
  bool complete = false;
  try {
    complete = render_poster(job, plan, write_band, [&](double done) { bar.show(done); }, interrupted, stats);
  } catch (const std::system_error& e) {
    // A process limit: nothing was drawn, and nothing is left.
    bar.finish();
    unfinished = nullptr;
    png.abandon();
    return complain(std::string("cannot start a thread: ") + e.code().message() +
                        " (--threads 1 draws on this one alone)",
                    kFailed);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bar.finish();
  if (interrupted.load()) {
    unfinished = nullptr;
    png.abandon();
    return complain("interrupted: nothing written", kInterrupted);
  }
  if (!complete) {
    unfinished = nullptr;
    return complain(png.error(), kFailed);
  }
  unfinished = nullptr;
  if (!png.commit()) return complain(png.error(), kFailed);

  const double per_thread = stats.busy_seconds > 0 ? stats.preimages / stats.busy_seconds : 0.0;
  std::fprintf(stderr,
               "quorimax-render: %s %dx%d, degree %d, view %.9g,%.9g,%.9g, %s palette, %d orbits, %d rounds, "
               "%.2f s on %d threads (%.2f thread-seconds busy), %.3g preimages (%.3g a second a thread)\n",
               o.output.c_str(), o.width, o.height, jul.map.degree, view.cx, view.cy, view.halfwidth,
               palette_name(o.palette), stats.orbits, stats.rounds, seconds, o.threads, stats.busy_seconds,
               static_cast<double>(stats.preimages), per_thread);
  return 0;
}

}  // namespace quorimax::render

int main(int argc, char** argv) { return quorimax::render::main(argc, argv); }
