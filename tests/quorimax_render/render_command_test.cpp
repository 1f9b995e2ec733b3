// quorimax-render as a user runs it: pictures of every degree at small
// sizes, one clear line and a non-zero status for each kind of bad input,
// nothing left behind by a failure or an interrupt, and the same bytes for
// any number of threads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "render_run.h"

namespace {

using pc::testsupport::read_file;
using rendertest::Picture;
using rendertest::read_picture;
using rendertest::render;
using rendertest::TempDir;

const char* const kDegree2 = "2\n-0.12 0.75\n0 0\n0 0\n";
const char* const kDegree3 = "3\n0.1 0.4\n-0.3 0.2\n0 0\n";
const char* const kDegree4 = "4\n-0.054033 0.22306\n-0.00555353 -0.644392\n-0.7 0.4\n";

int lit_pixels(const Picture& p) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += p.lit(x, y);
  return n;
}

TEST(RenderCommand, DrawsEveryDegreeAtSmallSizesInEachPalette) {
  struct Case {
    const char* set;
    const char* size;
    const char* palette;
    const char* bits;
    const char* supersample;
    int width, height, colour_type, bit_depth, channels;
  };
  const Case cases[] = {
      {kDegree2, "16x16", "explorer", "8", "1", 16, 16, 3, 4, 1},
      {kDegree3, "17x33", "grey", "8", "1", 17, 33, 0, 8, 1},
      {kDegree4, "120x90", "fire", "16", "3", 120, 90, 2, 16, 3},
      {kDegree2, "200x150", "grey", "16", "2", 200, 150, 0, 16, 1},
      {kDegree4, "160x120", "explorer", "8", "1", 160, 120, 3, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " " + c.palette);
    TempDir dir("small");
    dir.write("set.JUL", c.set);
    const auto r = render(dir.path, {"set.JUL", "-o", "out.png", "--size", c.size, "--palette", c.palette, "--bits",
                                     c.bits, "--supersample", c.supersample, "--threads", "2"});
    ASSERT_EQ(r.status, 0) << r.output;
    // Not a terminal: no bar, one summary line.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_EQ(r.output.find('\r'), std::string::npos);
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"out.png", "set.JUL"}));
    const Picture p = read_picture(dir.path / "out.png");
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.colour_type, c.colour_type);
    EXPECT_EQ(p.bit_depth, c.bit_depth);
    EXPECT_EQ(p.channels, c.channels);
    if (c.width >= 100) {
      EXPECT_GT(lit_pixels(p), c.width / 2);
    }
  }
}

TEST(RenderCommand, RefusesBadInputWithOneLineAndNothingWritten) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
    int status;
  };
  const Case cases[] = {
      {{"set.JUL", "-o", "out.png", "--colour", "red"}, "unknown option '--colour'", 2},
      {{"set.JUL", "-o", "out.png", "--size", "15x16"}, "bad size '15x16'", 2},
      {{"set.JUL", "-o", "out.png", "--size", "32001x100"}, "bad size '32001x100'", 2},
      {{"set.JUL", "-o", "out.png", "--size", "big"}, "bad size 'big'", 2},
      {{"set.JUL", "-o", "out.png", "--view", "0,0,-1"}, "bad view '0,0,-1'", 2},
      {{"set.JUL", "-o", "out.png", "--palette", "rainbow"}, "bad --palette 'rainbow'", 2},
      {{"set.JUL", "-o", "out.png", "--quality", "fine", "--passes", "3"}, "give --quality or --passes", 2},
      {{"set.JUL"}, "no output given", 2},
      {{"missing.JUL", "-o", "out.png"}, "missing.JUL: Can't open pic file.", 1},
      {{"sub", "-o", "out.png"}, "sub: Can't open pic file.", 1},
      {{"five.JUL", "-o", "out.png"}, "five.JUL: Not loaded: the file's degree must be 2, 3 or 4.", 1},
      {{"empty.JUL", "-o", "out.png"}, "empty.JUL: Not loaded: the file holds no parameters.", 1},
      {{"set.JUL", "-o", "nowhere/out.png"}, "no directory nowhere", 1},
      {{"set.JUL", "-o", "set.JUL/out.png"}, "set.JUL is not a directory", 1},
      {{"set.JUL", "-o", "/proc/out.png"}, "cannot write in /proc", 1},
      {{"set.JUL", "-o", "old.png"}, "old.png exists: add --force to overwrite it", 1},
      {{"set.JUL", "-o", "/dev/null", "--force"}, "/dev/null is not a regular file", 1},
      {{"set.JUL", "-o", "sub", "--force"}, "sub is not a regular file", 1},
      {{"set.JUL", "-o", "out.jpg"}, "a poster is written as PNG: name it OUT.png, not 'out.jpg'", 2},
      {{"set.JUL", "-o", "OUT.WEBP", "--force"}, "a poster is written as PNG: name it OUT.png, not 'OUT.WEBP'", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir("bad");
    dir.write("set.JUL", kDegree2);
    dir.write("five.JUL", "5\n0 0\n0 0\n0 0\n");
    dir.write("empty.JUL", "");
    dir.write("old.png", "keep me");
    std::filesystem::create_directory(dir.path / "sub");
    const auto before = dir.files();
    // Small, for the cases that get as far as drawing; a bad size given
    // before it is refused first.
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--size", "32x32"});
    const auto r = render(dir.path, args);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_EQ(r.output.rfind("quorimax-render: ", 0), 0u) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(dir.files(), before);
    EXPECT_EQ(read_file(dir.path / "old.png"), "keep me");
  }
}

// The set file is opened as the explorer opens one and read no further
// than a parameter file can be long: a FIFO is not waited on, a device not
// read until the memory is gone, a huge file not taken into memory.
TEST(RenderCommand, ReadsOnlyARegularFileOfAParameterFilesSize) {
  constexpr std::size_t kLargest = 64 * 1024;
  std::string padded = kDegree2;
  padded.resize(kLargest, ' ');
  struct Case {
    const char* name;
    const char* message;  // null: drawn
  };
  const Case cases[] = {
      {"fifo.JUL", "fifo.JUL: Can't open pic file."},
      {"/dev/zero", "/dev/zero: Can't open pic file."},
      {"/dev/urandom", "/dev/urandom: Can't open pic file."},
      {"zero.JUL", "zero.JUL: Can't open pic file."},
      {"over.JUL", "over.JUL: Not loaded: the file is over 64 KiB, too large for a parameter file."},
      {"huge.JUL", "huge.JUL: Not loaded: the file is over 64 KiB, too large for a parameter file."},
      {"full.JUL", nullptr},
  };
  // Without the bound a device is read until the memory runs out: a limit
  // makes that quick (the address sanitizer needs far more address space).
  // A FIFO opened for reading waits for a writer: the time limit ends that.
  rendertest::RunOptions options;
#if !defined(__SANITIZE_ADDRESS__)
  options.shell_prefix = "ulimit -v 1048576;";
#endif
  options.limit = std::chrono::seconds(30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir("input");
    ASSERT_EQ(::mkfifo((dir.path / "fifo.JUL").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.path / "zero.JUL");
    dir.write("over.JUL", padded + " ");
    dir.write("full.JUL", padded);
    // 300 MB that take no room on the disk: the four lines, then a hole.
    std::filesystem::resize_file(dir.write("huge.JUL", kDegree2), 300u << 20);
    const auto before = dir.files();
    const auto r =
        render(dir.path, {c.name, "-o", "out.png", "--size", "32x32", "--threads", "2", "--passes", "1"}, options);
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    if (c.message == nullptr) {
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_TRUE(std::filesystem::exists(dir.path / "out.png"));
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output, std::string("quorimax-render: ") + c.message + "\n");
    EXPECT_EQ(dir.files(), before);
  }
}

// Sets the explorer saves with parameters near the largest double: its
// numbers overflow at the restart, so no view shows anything of them; nor
// of a flock of one point at the centre. Huge parameters it can still
// compute with are drawn.
TEST(RenderCommand, ASetThatCannotBeDrawnIsRefusedInOneLine) {
  const char* const kTooLarge = "set.JUL: the set cannot be drawn: its parameters are too large to compute with";
  struct Case {
    const char* set;
    std::vector<std::string> options;
    const char* message;  // null: drawn
  };
  const Case cases[] = {
      {"2\n1e+308 0\n0 0\n0 0\n", {}, kTooLarge},
      {"2\n0 -1e+308\n0 0\n0 0\n", {"--view", "0,0,2"}, kTooLarge},
      {"3\n0.1 0.4\n1e+308 1e+308\n0 0\n", {}, kTooLarge},
      {"4\n0 0\n0 0\n-1e+308 0\n", {"--view", "0,0,1e+300"}, kTooLarge},
      {"4\n-0.054033 0.22306\n1e+200 0\n-0.7 0.4\n", {}, kTooLarge},
      {"2\n1e+100 0\n0 0\n0 0\n", {}, nullptr},
      {"3\n0 0\n1 0\n0 0\n", {"--points", "1", "--view", "0,0,2"},
       "set.JUL: the set cannot be drawn: it starts from a single point at the centre (give more --points)"},
      {"3\n0 0\n1 0\n0 0\n", {"--points", "2"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    TempDir dir("undrawable");
    dir.write("set.JUL", c.set);
    std::vector<std::string> args{"set.JUL", "-o", "out.png", "--size", "32x32", "--passes", "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = render(dir.path, args);
    if (c.message == nullptr) {
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_GT(lit_pixels(read_picture(dir.path / "out.png")), 0);
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output, std::string("quorimax-render: ") + c.message + "\n");
    EXPECT_EQ(dir.files(), std::vector<std::string>{"set.JUL"});
  }
}

TEST(RenderCommand, AFullDiskLeavesNothingAndKeepsTheOldPicture) {
  TempDir dir("full");
  dir.write("set.JUL", kDegree4);
  dir.write("old.png", "keep me");
  // A file size limit of 8 KB makes the writes fail as a full disk does.
  const auto r = render(dir.path, {"set.JUL", "-o", "old.png", "--force", "--size", "1000x800", "--palette", "fire",
                                   "--bits", "16", "--passes", "1", "--points", "20"},
                        "ulimit -f 8;");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("quorimax-render: cannot write old.png: File too large"), std::string::npos) << r.output;
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"old.png", "set.JUL"}));
  EXPECT_EQ(read_file(dir.path / "old.png"), "keep me");
}

// With no thread to be had the run fails in one line and leaves nothing.
// A process limit of one does it, for any user but root, whom the limit
// does not bind: as root the run is made as nobody, from a copy of the
// renderer in a directory nobody may write.
TEST(RenderCommand, AThreadThatCannotBeStartedFailsInOneLineAndLeavesNothing) {
  TempDir dir("nothreads");
  dir.write("set.JUL", kDegree2);
  rendertest::RunOptions options;
  options.binary = (dir.path / "quorimax-render").string();
  std::filesystem::copy_file(QUORIMAX_RENDER, options.binary);
  // The leak check at exit needs a thread of its own.
  options.shell_prefix = "export ASAN_OPTIONS=detect_leaks=0;";
  if (::geteuid() == 0) {
    std::filesystem::permissions(dir.path, std::filesystem::perms::all);
    options.launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  // Lowered once the user is nobody: a user that already has processes
  // could not otherwise be switched to.
  options.launcher.insert(options.launcher.end(), {"/usr/bin/prlimit", "--nproc=1", "--"});
  const auto version = render(dir.path, {"--version"}, options);
  if (version.status != 0) {
    GTEST_SKIP() << "cannot run the renderer as an unprivileged user with a process limit here: " << version.output;
  }
  const auto r = render(dir.path, {"set.JUL", "-o", "out.png", "--size", "640x480", "--threads", "2"}, options);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(r.output,
            "quorimax-render: cannot start a thread: Resource temporarily unavailable "
            "(--threads 1 draws on this one alone)\n");
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"quorimax-render", "set.JUL"}));
  // On the calling thread alone it draws.
  const auto alone = render(dir.path, {"set.JUL", "-o", "out.png", "--size", "640x480", "--threads", "1"}, options);
  EXPECT_EQ(alone.status, 0) << alone.output;
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"out.png", "quorimax-render", "set.JUL"}));
}

// The temporary file's name is short: any output name the file system
// takes can be written.
TEST(RenderCommand, AnOutputNameAsLongAsTheFileSystemAllowsIsWritten) {
  TempDir dir("longname");
  dir.write("set.JUL", kDegree2);
  const std::string name = std::string(251, 'p') + ".png";
  const auto r = render(dir.path, {"set.JUL", "-o", name, "--size", "32x32", "--passes", "1"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(dir.files(), (std::vector<std::string>{name, "set.JUL"}));
}

// A poster of set.JUL in dir that takes minutes, once its temporary file
// shows it under way: one that goes on after a signal that should end it is
// killed at the time limit.
std::unique_ptr<pc::testsupport::ChildProcess> render_under_way(const TempDir& dir) {
  auto child = std::make_unique<pc::testsupport::ChildProcess>(
      std::vector<std::string>{QUORIMAX_RENDER, "set.JUL", "-o", "out.png", "--size", "20000x20000", "--threads", "2"},
      dir.path);
  while (child->started() && dir.files().size() < 2 && child->running())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return child;
}

// That poster, sent the signal once under way.
pc::testsupport::RunResult signalled_render(const TempDir& dir, int signal) {
  dir.write("set.JUL", kDegree4);
  const auto child = render_under_way(dir);
  EXPECT_EQ(dir.files().size(), 2u);
  child->signal(signal);
  return child->finish(std::chrono::seconds(30));
}

TEST(RenderCommand, CtrlCStopsTheRenderAndLeavesNoFile) {
  TempDir dir("interrupt");
  const pc::testsupport::RunResult r = signalled_render(dir, SIGINT);
  EXPECT_EQ(r.exit_status, 130) << r.output;
  EXPECT_EQ(dir.files(), std::vector<std::string>{"set.JUL"});
}

// A run killed outright leaves its temporary file; the next run writing
// the same name removes it.
TEST(RenderCommand, WhatARunKilledOutrightLeftTheNextRemoves) {
  TempDir dir("killed");
  EXPECT_EQ(signalled_render(dir, SIGKILL).exit_status, 128 + SIGKILL);
  EXPECT_EQ(dir.files().size(), 2u);  // the picture's temporary file
  const auto r = render(dir.path, {"set.JUL", "-o", "out.png", "--size", "32x32"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"out.png", "set.JUL"}));
}

TEST(RenderCommand, TheSamePictureForAnyNumberOfThreads) {
  // Degree 2 takes the renderer's own square roots, degree 3 the explorer's.
  for (const char* set : {kDegree2, kDegree3}) {
    SCOPED_TRACE(set);
    TempDir dir("threads");
    dir.write("set.JUL", set);
    std::string first;
    // Three rounds, and a run to the end, which settles, restarts the
    // flocks and settles again, each judged while later rounds run.
    for (const bool three_rounds : {true, false}) {
      std::string first_of_run;
      for (const char* threads : {"1", "3", "8"}) {
        const std::string name = std::string("t") + threads + ".png";
        // Supersampled 16 times: 2080 x 1120 samples, which eight orbits
        // share.
        std::vector<std::string> args{"set.JUL",       "-o",   name,        "--force", "--size", "130x70",
                                      "--supersample", "16",   "--threads", threads,   "--seed", "77",
                                      "--palette",     "grey", "--bits",    "16"};
        if (three_rounds) args.insert(args.end(), {"--passes", "3"});
        const auto r = render(dir.path, args);
        ASSERT_EQ(r.status, 0) << r.output;
        if (three_rounds) {
          EXPECT_NE(r.output.find("8 orbits, 3 rounds"), std::string::npos) << r.output;
        }
        const std::string bytes = read_file(dir.path / name);
        if (first_of_run.empty()) first_of_run = bytes;
        EXPECT_EQ(bytes, first_of_run) << threads << " threads" << (three_rounds ? ", 3 rounds" : ", settled");
      }
      if (first.empty()) first = first_of_run;
    }
    // A different seed is a different start.
    const auto r = render(dir.path, {"set.JUL", "-o", "s.png", "--size", "130x70", "--supersample", "16", "--seed",
                                     "78", "--passes", "1", "--palette", "grey", "--bits", "16"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(read_file(dir.path / "s.png"), first);
  }
}

// Points follow the picture's scale: below 960 rows a point is a pixel, at
// 1080 rows two by two. The squares cover the points and only add around
// them, about doubling a line's lit pixels.
TEST(RenderCommand, PointsAreDrawnAtThePicturesScale) {
  TempDir dir("points");
  dir.write("set.JUL", kDegree2);
  auto picture = [&](const char* size, const char* point) {
    std::vector<std::string> args{"set.JUL", "-o", "p.png", "--force", "--size", size, "--quality", "draft"};
    if (point != nullptr) args.insert(args.end(), {"--point-size", point});
    const auto r = render(dir.path, args);
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string bytes = read_file(dir.path / "p.png");
    return std::make_pair(bytes, read_picture(dir.path / "p.png"));
  };
  EXPECT_EQ(picture("640x479", nullptr).first, picture("640x479", "1").first);
  const Picture fine = picture("1440x1080", "1").second;
  const Picture drawn = picture("1440x1080", nullptr).second;
  int covered = 0;
  for (int y = 0; y < fine.height; ++y)
    for (int x = 0; x < fine.width; ++x) covered += fine.lit(x, y) && drawn.lit(x, y);
  EXPECT_EQ(covered, lit_pixels(fine));
  EXPECT_GT(lit_pixels(drawn), 3 * lit_pixels(fine) / 2);
  EXPECT_LT(lit_pixels(drawn), 4 * lit_pixels(fine));
}

// Zoomed in 400 times onto the repelling fixed point of z^2 - 1, (1 + sqrt 5)
// / 2: almost every preimage lands off the picture, and the flocks must go
// on spreading over the set until they find the picture's part of it
// (stopping once nothing changes would leave it nearly empty: 136 pixels).
TEST(RenderCommand, AViewZoomedFarInIsDrawnToo) {
  TempDir dir("zoom");
  dir.write("set.JUL", "2\n-1 0\n0 0\n0 0\n");
  const auto r = render(dir.path, {"set.JUL", "-o", "z.png", "--size", "400x300", "--view", "1.6180339887,0,0.005"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_GT(lit_pixels(read_picture(dir.path / "z.png")), 600);
}

TEST(RenderCommand, HelpAndVersion) {
  TempDir dir("help");
  const auto help = render(dir.path, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("Usage: quorimax-render FILE.JUL -o OUT.png [options]\n", 0), 0u) << help.output;
  for (const char* option : {"--size", "--view", "--points", "--quality", "--passes", "--threads", "--seed",
                             "--palette", "--supersample", "--force", "--version"})
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  const auto version = render(dir.path, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "quorimax-render " PC_VERSION "\n");
}

}  // namespace
