// quorimax-render's movies as a user makes them: read back with FFmpeg's
// ffprobe (frame count, size, rate), identical frames on a path that stands
// still, sets of different degrees refused, and nothing left by Ctrl+C.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#include "render_run.h"

namespace {

using pc::testsupport::read_file;
using rendertest::render;
using rendertest::TempDir;

const char* const kRabbit = "2\n-0.123 0.745\n0 0\n0 0\n";
const char* const kDendrite = "2\n0 1\n0 0\n0 0\n";
const char* const kDegree3 = "3\n0.1 0.4\n-0.3 0.2\n0 0\n";

// ffprobe's key=value lines of the movie's one video stream.
std::map<std::string, std::string> probe(const TempDir& dir, const std::string& name) {
  const pc::testsupport::RunResult r = pc::testsupport::run_command(
      {FFPROBE, "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
       "stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames", "-of", "default=noprint_wrappers=1", name},
      dir.path);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  std::map<std::string, std::string> fields;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

TEST(MovieCommand, EachFormatReadsBackWithTheFramesSizeAndRateAskedFor) {
  struct Case {
    const char* name;
    const char* codec;
    const char* pix_fmt;
  };
  const Case cases[] = {
      {"morph.webm", "vp9", "yuv420p"},
      {"morph.mp4", "h264", "yuv420p"},
      // Colour numbers as they are; every frame of this morph differs from
      // the one before, so none is merged into a longer one.
      {"morph.gif", "gif", "bgra"},
  };
  if (std::string(FFPROBE).empty()) GTEST_SKIP() << "no ffprobe to read the movies back with";
  TempDir dir("movie_formats");
  dir.write("a.JUL", kRabbit);
  dir.write("b.JUL", kDendrite);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = render(dir.path, {"a.JUL", "--to", "b.JUL", "--frames", "9", "--fps", "25", "--size", "96x64",
                                       "--quality", "draft", "-o", c.name});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("9 frames at 25 fps"), std::string::npos) << run.output;
    auto fields = probe(dir, c.name);
    EXPECT_EQ(fields["codec_name"], c.codec);
    EXPECT_EQ(fields["width"], "96");
    EXPECT_EQ(fields["height"], "64");
    EXPECT_EQ(fields["pix_fmt"], c.pix_fmt);
    EXPECT_EQ(fields["nb_read_frames"], "9");
    if (std::string(c.codec) != "gif") {
      EXPECT_EQ(fields["r_frame_rate"], "25/1");
    }
  }
  // Nothing but the sets and the movies: no temporary file stayed.
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"a.JUL", "b.JUL", "morph.gif", "morph.mp4", "morph.webm"}));
}

TEST(MovieCommand, AStillPathGivesIdenticalFrames) {
  TempDir dir("movie_still");
  dir.write("a.JUL", kRabbit);
  // The same set twice, through the same file and through a copy.
  dir.write("same.JUL", kRabbit);
  const auto still =
      render(dir.path, {"a.JUL", "--to", "same.JUL", "--frames", "4", "--size", "160x120", "--frames-dir", "still"});
  ASSERT_EQ(still.status, 0) << still.output;
  const std::string first = read_file(dir.path / "still" / "frame-00001.png");
  ASSERT_FALSE(first.empty());
  for (const char* name : {"frame-00002.png", "frame-00003.png", "frame-00004.png"})
    EXPECT_EQ(read_file(dir.path / "still" / name), first) << name;
}

TEST(MovieCommand, SetsOfDifferentDegreesAreRefusedInOneLine) {
  TempDir dir("movie_degrees");
  dir.write("a.JUL", kRabbit);
  dir.write("c.JUL", kDegree3);
  const auto run = render(dir.path, {"a.JUL", "--to", "c.JUL", "-o", "m.webm"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "quorimax-render: c.JUL is of degree 3, a.JUL of degree 2: a movie goes through sets of one "
            "degree\n");
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"a.JUL", "c.JUL"}));
}

TEST(MovieCommand, BadMovieOptionsAreRefusedInOneLineWithNothingWritten) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"a.JUL", "--to", "a.JUL", "-o", "m.png"},
       "a movie is written as .webm, .mp4 or .gif, or as PNG frames with --frames-dir DIR, not as 'm.png'"},
      {{"a.JUL", "--to", "a.JUL"}, "no output given: add -o OUT.webm, OUT.mp4 or OUT.gif, or --frames-dir DIR"},
      {{"a.JUL", "-o", "m.webm", "--frames-dir", "f"}, "give -o or --frames-dir, not both"},
      {{"a.JUL", "-o", "m.mp4", "--size", "101x64"},
       "a video's sides must be even (its colours are kept a 2 x 2 block at a time): not 101x64"},
      {{"a.JUL", "-o", "m.mp4", "--crf", "52"}, "bad --crf '52': give 0 to 51"},
      {{"a.JUL", "-o", "m.gif", "--crf", "20"}, "--crf is for .webm and .mp4 movies"},
      {{"a.JUL", "-o", "p.png", "--crf", "20"}, "--crf is for movies (see --help)"},
      {{"a.JUL", "-o", "m.webm", "--bits", "16"}, "--bits 16 is for PNG posters; a movie has 8 bits a channel"},
      {{"a.JUL", "-o", "m.webm", "--zoom-to", "0,0,-1"},
       "bad --zoom-to '0,0,-1': give CX,CY,HALFWIDTH with HALFWIDTH above 0"},
      {{"a.JUL", "-o", "m.webm", "--frames", "0"}, "bad --frames '0': give 1 to 100000"},
  };
  TempDir dir("movie_bad");
  dir.write("a.JUL", kRabbit);
  for (const Case& c : cases) {
    const auto run = render(dir.path, c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.output, std::string("quorimax-render: ") + c.message + "\n");
  }
  EXPECT_EQ(dir.files(), std::vector<std::string>{"a.JUL"});
}

// Ctrl+C while a movie is drawn: the hidden file being written, or the
// frames and the folder made for them, are gone.
TEST(MovieCommand, CtrlCLeavesNoFile) {
  struct Case {
    std::vector<std::string> output;
    std::string watched;  // what shows the movie under way
  };
  const Case cases[] = {
      {{"-o", "long.webm"}, ""},
      {{"-o", "long.gif"}, ""},
      {{"--frames-dir", "frames"}, "frames/frame-00001.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output.back());
    TempDir dir("movie_interrupt");
    dir.write("a.JUL", kRabbit);
    dir.write("b.JUL", kDendrite);
    // Hours of frames: one that went on after Ctrl+C is killed at the time
    // limit.
    std::vector<std::string> argv{QUORIMAX_RENDER, "a.JUL", "--to", "b.JUL", "--frames", "100000", "--threads", "2"};
    argv.insert(argv.end(), c.output.begin(), c.output.end());
    pc::testsupport::ChildProcess child(argv, dir.path);
    ASSERT_TRUE(child.started());
    const auto under_way = [&] {
      return c.watched.empty() ? dir.files().size() > 2 : std::filesystem::exists(dir.path / c.watched);
    };
    while (!under_way() && child.running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(under_way());
    child.signal(SIGINT);
    const pc::testsupport::RunResult r = child.finish(std::chrono::seconds(30));
    EXPECT_EQ(r.exit_status, 130) << r.output;
    EXPECT_NE(r.output.find("interrupted: nothing written"), std::string::npos) << r.output;
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"a.JUL", "b.JUL"}));
  }
}

}  // namespace
