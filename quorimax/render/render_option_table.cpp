// Every option of quorimax-render, once: the parser reads this table, and
// --help and the manual page's OPTIONS section are written from it. A new
// option is a row here (and its field in RenderOptions).
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "movie_options.h"
#include "movie_sink.h"
#include "option_values.h"
#include "pyramid_plan.h"
#include "render_options.h"

namespace quorimax::render {

namespace {

// The lower bound for posters, movies and pyramids alike: --size passes it to parse_size whatever
// is being made.
constexpr int kMinSide = 16;
// The largest side of anything but a pyramid. The --size parser lets sides up to kMaxPyramidSide
// through and only notes an error when one passes this bound.
constexpr int kMaxSide = 32000;
// The explorer's one panel takes at most 200 points; a poster may take more.
constexpr int kMaxPoints = 10000;
// Larger than kMaxRounds, the 4000 rounds that end a run which never settles: a count asked for
// outright is not held to that limit by the parser.
constexpr int kMaxPasses = 100000;
// Far more than the kMaxOrbits (60) that can draw at once; a count above 60 is accepted, not
// refused.
constexpr int kMaxThreads = 1024;
// K counts samples along one side of a pixel, so the work grows with its square: 16 means 256
// samples a pixel.
constexpr int kMaxSupersample = 16;
// Leaves room above the defaults: at kMaxSide rows default_point_size gives 32000 / 480 = 66.
constexpr int kMaxPointSize = 100;
// The explorer's generator takes a seed of 32 bits.
constexpr long kMaxSeed = 4294967295L;
// Nearly an hour at 30 frames a second; 120 a second is the fastest common
// screens show.
constexpr int kMaxFrames = 100000;
constexpr int kMaxFps = 120;
// Far beyond the regions of any pyramid's set.
constexpr int kMaxTasks = 100000;

// The names --palette accepts and the values they stand for. The option's parser, the choices
// listed in its error and palette_name all read this table, so a new row reaches all three. The
// two help texts of --palette name the palettes by hand and have to be changed along with it.
constexpr struct {
  const char* name;
  Palette palette;
} kPalettes[] = {
    {"explorer", Palette::explorer},
    {"grey", Palette::grey},
    {"fire", Palette::fire},
};

// Default-built options, from which the help texts take the numbers they quote. A default changed
// in RenderOptions therefore changes in the texts as well, with nothing to edit here.
const RenderOptions kDefaults;

// Takes long rather than int because kMaxSeed, 4294967295, goes through here too and is beyond a
// 32-bit int.
std::string range(long low, long high) { return std::to_string(low) + " to " + std::to_string(high); }

// "a, b or c" of the names of a table.
template <typename Table>
std::string one_of(const Table& table) {
  std::string names;
  for (const auto& entry : table) {
    // The last entry is recognised by its address, so the loop has to run by reference: the
    // address of a copy would never match and the " or " would be lost. Three palettes give
    // "explorer, grey or fire"; a table with one entry gives that name alone, since nothing is put
    // before the first.
    if (!names.empty()) names += &entry == &table[std::size(table) - 1] ? " or " : ", ";
    names += entry.name;
  }
  return names;
}

// The settling shares as percentages: "1 %, 0.1 % or 0.01 %".
std::string settle_shares() {
  std::string shares;
  for (const QualityLevel& q : kQualities) {
    char percent[32];
    // %g drops trailing zeros, so the shares 0.01, 0.001 and 0.0001 come out as 1, 0.1 and 0.01,
    // where std::to_string would write six decimals. The doubled percent sign prints one.
    std::snprintf(percent, sizeof percent, "%g %%", q.settle * 100.0);
    if (!shares.empty()) shares += &q == &kQualities[std::size(kQualities) - 1] ? " or " : ", ";
    shares += percent;
  }
  return shares;
}

// The restarts of the qualities that restart at all: "1 or 4".
std::string restart_counts() {
  std::string counts;
  for (const QualityLevel& q : kQualities) {
    if (q.restarts == 0) continue;
    // The " or " goes in front of the last row of kQualities, not the last row that restarts, so
    // that last row must have restarts of its own for the list to read well. As the table stands,
    // draft is skipped, normal gives "1" and fine adds " or 4".
    if (!counts.empty()) counts += &q == &kQualities[std::size(kQualities) - 1] ? " or " : ", ";
    counts += std::to_string(q.restarts);
  }
  return counts;
}

// Parses a whole number into field. Like every parser in the table it returns nullopt on success
// and the message for the user on failure. The same low and high serve the test and the message,
// so the two cannot disagree: --fps with 200 gives "bad --fps '200': give 1 to 120".
std::optional<std::string> whole(const std::string& name, const std::string& value, int low, int high, int& field) {
  if (parse_int(value.c_str(), low, high, field)) return std::nullopt;
  return "bad " + name + " '" + value + "': give " + range(low, high);
}

// A file's or a folder's name, which must not be empty.
std::optional<std::string> named(const std::string& name, const std::string& value, const char* what,
                                 std::string& field) {
  // what completes the sentence and brings its own article, as in "a folder". Emptiness is the one
  // thing tested here; whether the path exists, can be written or has a known ending is not looked
  // at.
  if (value.empty()) return "option " + name + " needs " + what;
  field = value;
  return std::nullopt;
}

// Builds the rows, with limits and defaults spliced into the texts from the constants the parsers
// use, so that a changed bound shows up in the help by itself. The strings made first are those
// used in several places or needing some arithmetic.
std::vector<RenderOptionRow> make_table() {
  const std::string size = std::to_string(kDefaults.width) + "x" + std::to_string(kDefaults.height);
  const std::string movie_size = std::to_string(kDefaultMovieWidth) + "x" + std::to_string(kDefaultMovieHeight);
  const std::string webm_crf = std::to_string(default_crf(MovieFormat::webm));
  const std::string mp4_crf = std::to_string(default_crf(MovieFormat::mp4));
  const std::string qualities = one_of(kQualities);
  const std::string per_lit = std::to_string(kPaintsPerLit);
  // Adding 500 before the division rounds to the nearest thousand instead of down: kMaxPaints is
  // 2^19 = 524288, which becomes 524788 / 1000 = 524 thousand.
  const std::string most_paints = std::to_string((kMaxPaints + 500) / 1000) + " thousand";
  const std::string orbits = std::to_string(kMaxOrbits);
  const std::string screen_rows = std::to_string(kExplorerScreenRows);
  // Where the default point grows from one pixel to two, and two sizes it reaches.
  const std::string two_pixels = std::to_string(2 * kExplorerScreenRows);
  // Asks default_point_size itself, so the examples in the help follow the rule in use: 2400 rows
  // give "5 at 2400" and 6000 rows "12 at 6000", the half of 12.5 being dropped.
  const auto point_at = [](int rows) {
    return std::to_string(default_point_size(rows)) + " at " + std::to_string(rows);
  };
  // The order of a row's fields matters, as they are filled by position: short name or null, long
  // name, placeholder of the value or null, brief text, full text, parser, setter, and a last flag
  // that is given as true for --help and --version alone. An option with a value has a placeholder
  // and a parser and a null setter; one without has a null placeholder, a null parser and a
  // setter. The functions capture nothing and write only to the RenderOptions they are handed.
  return {
      {"-o", "--output", "OUT.png",
       "the picture to write, or a movie: OUT.webm, OUT.mp4 or OUT.gif (kept whole: written under a temporary "
       "name, renamed when complete)",
       "The picture to write, or a movie: a name ending in .webm (VP9), .mp4 (H.264) or .gif makes one. Either is "
       "written under a temporary name in the same directory and renamed when complete, so an existing file is "
       "never half overwritten, and a run that fails or is interrupted leaves nothing behind.",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         return named(name, value, "a file name", o.output);
       },
       nullptr},
      {nullptr, "--size", "WxH",
       "pixels, each side " + range(kMinSide, kMaxSide) + " (default " + size + ", a movie " + movie_size +
           ", a pyramid up to " + std::to_string(kMaxPyramidSide) + ")",
       "Width and height in pixels, each from " + range(kMinSide, kMaxSide) + " (default " + size + ", for a movie " +
           movie_size + "; a video's sides must be even). A pyramid's finest level may be up to " +
           std::to_string(kMaxPyramidSide) + " pixels a side.",
       [](const std::string&, const std::string& value, RenderOptions& o) -> std::optional<std::string> {
         // Width and height hold defaults from the start, so this flag is what tells a size that
         // was asked for from one that was not. It matters because a movie's default size differs
         // from a poster's.
         o.size_given = true;
         const std::string poster_sizes = "bad size '" + value + "': give WIDTHxHEIGHT, each from " +
                                          range(kMinSide, kMaxSide);
         // Parsed against the pyramid's larger limit because --pyramid may stand later on the
         // command line, when it is not yet known what is being made. A value that fails even this
         // is refused at once. One that passes but has a side above kMaxSide is stored, its
         // message goes to size_error and the parser reports success, so whoever uses the options
         // has to look at size_error. The first message stays: a later --size neither replaces nor
         // clears it.
         if (!parse_size(value.c_str(), kMinSide, kMaxPyramidSide, o.width, o.height)) return poster_sizes;
         // Refused later unless a pyramid is made, as a poster refused it at once.
         if (o.size_error.empty() && (o.width > kMaxSide || o.height > kMaxSide)) o.size_error = poster_sizes;
         return std::nullopt;
       },
       nullptr},
      {nullptr, "--view", "CX,CY,HALFWIDTH",
       "the window on the complex plane: centre and half its width (default: the view a one-panel frame "
       "starts with, stretched to the picture's shape)",
       "The window on the complex plane: its centre and half its width. The default is the view a one-panel "
       "frame of the explorer starts with (centred on 0, half as high as the largest modulus met by the "
       "panel's restart), stretched to the picture's shape. The summary line gives the view used.",
       [](const std::string&, const std::string& value, RenderOptions& o) -> std::optional<std::string> {
         // Parsed into a local first, so that o.view is assigned from a complete view and a
         // refused value leaves it as it was.
         PosterView view;
         if (!parse_view(value.c_str(), view))
           return "bad view '" + value + "': give CX,CY,HALFWIDTH with HALFWIDTH above 0";
         o.view = view;
         return std::nullopt;
       },
       nullptr},
      {nullptr, "--points", "N",
       "flock size, " + range(1, kMaxPoints) + " (default " + std::to_string(kDefaults.points) + ")",
       "Flock size, " + range(1, kMaxPoints) + " (default " + std::to_string(kDefaults.points) +
           ", the most the explorer's one panel takes).",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         // The upper bound also matters to seeded_start, which casts its count of points to 16
         // bits: 10000 is below 32767, so nothing is lost there.
         return whole(name, value, 1, kMaxPoints, o.points);
       },
       nullptr},
      {nullptr, "--quality", "Q",
       qualities + " (default " + kDefaults.quality + "): the flocks run in rounds (a point drawn a sample, or " +
           per_lit + " a lit sample if more, at most " + most_paints +
           " points a round) until a round changes fewer than " + settle_shares() +
           " of the lit samples; normal and fine then restart the flocks " + restart_counts() +
           " times and go on until the picture settles again",
       "How long the flocks run: " + qualities + " (default " + kDefaults.quality +
           "). The flocks run in rounds of one drawn point for each sample, or " + per_lit +
           " for each lit sample where that is more, at most " + most_paints +
           " points a round, until a round changes fewer than " + settle_shares() +
           " of the lit samples; at normal and fine the flocks then start over " + restart_counts() +
           " times, and the run stops when the picture has settled again.",
       [](const std::string& name, const std::string& value, RenderOptions& o) -> std::optional<std::string> {
         // The lookup is only a check here. What is stored is the name, not the level, so code
         // that needs the shares and restarts calls find_quality again.
         if (find_quality(value) == nullptr) return "bad " + name + " '" + value + "': give " + one_of(kQualities);
         o.quality = value;
         // Tells a quality that was asked for from the default, even when both have the same name.
         o.quality_chosen = true;
         return std::nullopt;
       },
       nullptr},
      {nullptr, "--passes", "N", "exactly N rounds instead (" + range(1, kMaxPasses) + ")",
       "Exactly `N` rounds instead, " + range(1, kMaxPasses) + ".",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         return whole(name, value, 1, kMaxPasses, o.passes);
       },
       nullptr},
      {nullptr, "--threads", "N",
       "threads (default: one a core; at most " + orbits + " draw at once); the picture does not depend on it",
       "Threads to draw on (default: one for each core; at most " + orbits +
           " draw at once, one a flock). The picture does not depend on it.",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         return whole(name, value, 1, kMaxThreads, o.threads);
       },
       nullptr},
      {nullptr, "--seed", "S",
       "seed of the random starts, " + range(0, kMaxSeed) + " (default " + std::to_string(kDefaults.seed) + ")",
       "Seed of the random starts, " + range(0, kMaxSeed) + " (default " + std::to_string(kDefaults.seed) +
           "): the same file, options and seed draw the same picture.",
       [](const std::string& name, const std::string& value, RenderOptions& o) -> std::optional<std::string> {
         // whole cannot serve here, since its bounds and its field are int. The top of the range
         // is 2^32 - 1, the largest 32-bit unsigned value, so the cast below keeps every accepted
         // seed unchanged.
         long seed;
         if (!parse_long(value.c_str(), 0, kMaxSeed, seed))
           return "bad " + name + " '" + value + "': give " + range(0, kMaxSeed);
         o.seed = static_cast<unsigned>(seed);
         return std::nullopt;
       },
       nullptr},
      {nullptr, "--palette", "P",
       "explorer: the panels' 16 colours, indexed PNG (default); grey or fire: hit density as a smooth ramp",
       "`explorer` (the default): the sixteen hit-count colours of the explorer's panels, as an indexed PNG. "
       "`grey` and `fire`: the hit density (the share of the top count a pixel's samples reached) as a smooth "
       "grey or black-red-yellow-white ramp; the ramp follows the density's square root, so that thin lines "
       "stay bright.",
       [](const std::string& name, const std::string& value, RenderOptions& o) -> std::optional<std::string> {
         for (const auto& p : kPalettes) {
           // The whole name has to match, capitals included: "Grey" falls through the loop to the
           // error, which lists the choices.
           if (value != p.name) continue;
           o.palette = p.palette;
           return std::nullopt;
         }
         return "bad " + name + " '" + value + "': give " + one_of(kPalettes);
       },
       nullptr},
      {nullptr, "--bits", "8|16", "bits a channel for grey and fire (default 8)",
       "Bits a channel for grey and fire: 8 (default) or 16.",
       [](const std::string& name, const std::string& value, RenderOptions& o) -> std::optional<std::string> {
         // Compared as text, so "08" is refused as well. Past this test the value is one of the
         // two, which is why the next line need only ask whether it is "8".
         if (value != "8" && value != "16") return "bad " + name + " '" + value + "': give 8 or 16";
         o.bits = value == "8" ? 8 : 16;
         return std::nullopt;
       },
       nullptr},
      {nullptr, "--supersample", "K",
       "K x K samples a pixel, " + range(1, kMaxSupersample) + " (default " + std::to_string(kDefaults.supersample) +
           ")",
       "Draw `K` by `K` samples for each pixel, " + range(1, kMaxSupersample) + " (default " +
           std::to_string(kDefaults.supersample) + "), for smooth edges. A pixel shows the mean of its samples.",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         // One number serves both directions; there is no way to ask for different sampling across
         // and down.
         return whole(name, value, 1, kMaxSupersample, o.supersample);
       },
       nullptr},
      {nullptr, "--point-size", "N",
       "draw each point N x N pixels, " + range(1, kMaxPointSize) + " (default: a pixel of the 640 x " + screen_rows +
           " screen enlarged to the picture's height, 1 below " + two_pixels + " rows, " + point_at(6000) + ")",
       "Draw each point `N` by `N` pixels, " + range(1, kMaxPointSize) +
           ". The default follows the picture's scale: a pixel of the explorer's 640 by " + screen_rows +
           " screen enlarged to the picture's height (the height divided by " + screen_rows +
           ", at least 1: one pixel below " + two_pixels + " rows, " + point_at(2400) + ", " + point_at(6000) +
           "), so that a poster looks like the panel enlarged, only sharper. Where squares meet the higher count "
           "shows.",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         return whole(name, value, 1, kMaxPointSize, o.point_size);
       },
       nullptr},
      {nullptr, "--to", "SET.JUL",
       "make a movie that morphs from FILE.JUL to this set (of the same degree); give it again for more sets",
       "Make a movie whose frames move the parameters c, k and q from those of `FILE.JUL` through each "
       "`SET.JUL` given in turn, all of one degree. The path is a Catmull-Rom spline through the sets, each "
       "segment as long as the others, and the movie's time runs along it by smoothstep (3t^2 - 2t^3), so it "
       "leaves the first set from rest and comes to rest at the last. Every frame is drawn from the same seed "
       "with the same flock, so a path that stands still gives identical frames. Without --view the picture "
       "holds the widest of the sets' own views.",
       [](const std::string& name, const std::string& value, RenderOptions& o) -> std::optional<std::string> {
         // Nothing but an empty name is refused here: the file is not opened, so its degree is not
         // compared with that of the first set.
         if (value.empty()) return "option " + name + " needs a .JUL file";
         // Appended, not assigned: each --to adds one more set, and their order on the command
         // line is the order in which the path visits them.
         o.to.push_back(value);
         return std::nullopt;
       },
       nullptr},
      {nullptr, "--zoom-to", "CX,CY,HALFWIDTH",
       "make a movie that zooms from the view to this one, by the same factor every frame",
       "Make a movie whose view moves from the start view (--view, or the set's own) to this one with a "
       "constant zoom rate: each frame is the one before scaled by the same factor about the one point both "
       "views show at the same place, so a zoom into the set neither rushes nor crawls. With --to, the sets "
       "morph on the way.",
       [](const std::string& name, const std::string& value, RenderOptions& o) -> std::optional<std::string> {
         // The same form as --view and the same use of a local, but kept in a field of its own:
         // --view is where the zoom starts and this is where it ends, and the two may be given in
         // either order.
         PosterView view;
         if (!parse_view(value.c_str(), view))
           return "bad " + name + " '" + value + "': give CX,CY,HALFWIDTH with HALFWIDTH above 0";
         o.zoom_to = view;
         return std::nullopt;
       },
       nullptr},
      {nullptr, "--frames", "N",
       "frames of a movie, " + range(1, kMaxFrames) + " (default " + std::to_string(kDefaultMovieFrames) + ")",
       "Frames of the movie, " + range(1, kMaxFrames) + " (default " + std::to_string(kDefaultMovieFrames) +
           "). Frames are drawn several at once on every core while the encoder works on those before.",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         return whole(name, value, 1, kMaxFrames, o.frames);
       },
       nullptr},
      {nullptr, "--fps", "F",
       "frames a second of a movie, " + range(1, kMaxFps) + " (default " + std::to_string(kDefaults.fps) + ")",
       "Frames a second, " + range(1, kMaxFps) + " (default " + std::to_string(kDefaults.fps) +
           "). A GIF keeps its delays in hundredths of a second, so its frames last 3 or 4 hundredths at 30.",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         // Set before the value is checked, and needed because o.fps has a default: asking for
         // that very rate would otherwise look the same as not asking.
         o.fps_given = true;
         return whole(name, value, 1, kMaxFps, o.fps);
       },
       nullptr},
      {nullptr, "--crf", "Q",
       "a video's constant quality, lower is better: 0 to 63 for .webm (default " + webm_crf +
           "), 0 to 51 for .mp4 "
           "(default " +
           mp4_crf + ")",
       "A video's constant quality, as the encoders take it: lower is better and larger, 0 to 63 for VP9 in "
       ".webm (default " +
           webm_crf + "), 0 to 51 for H.264 in .mp4 (default " + mp4_crf +
           "). Both are 4:2:0 YUV, which browsers and common players show.",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         // 63 is the top of the wider range, that of VP9; H.264 stops at 51. The format follows
         // from the output's name, which may come later on the command line, so a value such as 55
         // passes here whatever the format.
         return whole(name, value, 0, 63, o.crf);
       },
       nullptr},
      {nullptr, "--frames-dir", "DIR",
       "write a movie's frames as PNG files DIR/frame-00001.png on instead of a movie file",
       "Write the movie's frames as PNG pictures `DIR`/frame-00001.png, frame-00002.png and on, for encoding "
       "them yourself, instead of a movie file. `DIR` is made if it is missing; frames there already are "
       "refused without --force, and a run that fails or is interrupted removes the frames it wrote.",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         return named(name, value, "a folder", o.frames_dir);
       },
       nullptr},
      {nullptr, "--pyramid", "DIR",
       "write a Deep Zoom pyramid instead of one picture: DIR/NAME.dzi, its tiles in DIR/NAME_files and "
       "DIR/index.html that views it",
       "Write a Deep Zoom pyramid instead of one picture, for pictures too large to open whole: `DIR`/NAME.dzi "
       "(NAME is the set file's), its tiles of " +
           std::to_string(kTileSide) +
           " pixels `DIR`/NAME_files/LEVEL/COL_ROW.png, the counts the coarser levels are made from in "
           "`DIR`/NAME_counts, the list of the tiles there are in `DIR`/NAME_tiles.json, and `DIR`/index.html, which "
           "views it from any static web server, asking for no tile that is not listed. `DIR` is made if it is "
           "missing. The finest level is --size and follows the poster's options, except that a point is one pixel "
           "unless --point-size says otherwise; each coarser level is made from the counts of the one below (the "
           "highest of four for the explorer's colours, their mean for grey and fire). Tiles where the set is not are "
           "neither drawn nor written: a viewer shows them dark. Each tile is written whole, under a temporary name.",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         return named(name, value, "a folder", o.pyramid_dir);
       },
       nullptr},
      {nullptr, "--tasks", "N",
       "draw the pyramid as N tasks of an array job, each its own share (" + range(1, kMaxTasks) + ")",
       "Draw the pyramid as one of `N` tasks (" + range(1, kMaxTasks) +
           ") that share only its folder, each drawing its own share of the regions the set lies in; --finish then "
           "makes the coarse levels. Which task this is comes from --task, or else from the scheduler: Slurm's "
           "SLURM_ARRAY_TASK_ID (less SLURM_ARRAY_TASK_MIN) and SLURM_ARRAY_TASK_COUNT, which also gives `N`; a "
           "Kubernetes indexed Job's JOB_COMPLETION_INDEX; AWS Batch's AWS_BATCH_JOB_ARRAY_INDEX. Every tile "
           "comes out the same for any number of tasks and threads, and a task run again replaces its tiles whole.",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         return whole(name, value, 1, kMaxTasks, o.tasks);
       },
       nullptr},
      {nullptr, "--task", "I", "which of the --tasks this run is, from 0 (default: the scheduler's)",
       "Which of the --tasks this run is, from 0 to `N` - 1 (default: the scheduler's array index).",
       [](const std::string& name, const std::string& value, RenderOptions& o) {
         // Tasks count from 0, so the last index of the largest job is 100000 - 1 = 99999. The
         // index is not compared with the number of tasks here, as --tasks may follow or the
         // number may come from the scheduler.
         return whole(name, value, 0, kMaxTasks - 1, o.task);
       },
       nullptr},
      {nullptr, "--finish", nullptr,
       "make the pyramid's coarse levels and its .dzi once every task is done (as a job that depends on them)",
       "Make the pyramid's coarse levels and its .dzi from the regions every task drew, as a job that runs once "
       "they are all done (Slurm's --dependency=afterok). It refuses while a region is missing. A pyramid of one "
       "task finishes itself.",
       nullptr, [](RenderOptions& o) { o.finish = true; }},
      {nullptr, "--force", nullptr, "overwrite the output if it exists",
       "Overwrite the output if it exists: `OUT.png`, the movie, the frames in `DIR`, or a pyramid in `DIR`.", nullptr,
       [](RenderOptions& o) { o.force = true; }},
      {"-h", "--help", nullptr, "this text", "Print the options and exit.", nullptr,
       [](RenderOptions& o) { o.help = true; }, true},
      {nullptr, "--version", nullptr, "the version", "Print the version and exit.", nullptr,
       [](RenderOptions& o) { o.version = true; }, true},
  };
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. The language runs the initialisation of a local static once, even when several
// threads make the first call together. That call has to come after this file's own constants are
// set up, because make_table reads kDefaults.
const std::vector<RenderOptionRow>& render_option_table() {
  static const std::vector<RenderOptionRow> table = make_table();
  return table;
}

// The way back from a value to the name --palette takes. A value without a row gives an empty
// string, not null, so the result can be printed as it is. The names are literals and need no
// freeing.
const char* palette_name(Palette palette) {
  for (const auto& p : kPalettes) {
    if (p.palette == palette) return p.name;
  }
  return "";
}

// Null when no level has exactly this name, so a caller with a name that has not been checked must
// test the result, as the parser of --quality does. Otherwise the pointer leads into kQualities,
// which lasts as long as the program.
const QualityLevel* find_quality(const std::string& name) {
  for (const QualityLevel& q : kQualities)
    if (name == q.name) return &q;
  return nullptr;
}

// Whole-number division, so the size steps up only at full multiples of 480 rows: 959 gives 1, 960
// gives 2 and 6000 gives 12. Below 480 rows the quotient is 0, and the maximum raises it to 1 so
// that a point never vanishes.
int default_point_size(int height) { return std::max(1, height / kExplorerScreenRows); }

}  // namespace quorimax::render
