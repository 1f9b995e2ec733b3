#include "host_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/host.h"
#include "pc/system.h"

namespace pc::hostlib {
namespace {

constexpr double kFrame = 1.0 / 60;

// A host on a simulated clock: each machine call costs `call_cost_s`, a
// sleep passes at once to its deadline (taking the frames due meanwhile, as
// the window does), a key wait takes `key_wait_s`. Attached to the machine
// (attach()), it hands the machine's calls to the loop as a real host does.
struct SimulatedHost : HostLoop::Driver, pc::Host {
  HostLoop* loop = nullptr;
  double now = 0;
  double call_cost_s = 1e-7;
  double key_wait_s = 5;
  double slept_s = 0;
  long sleeps = 0;
  std::vector<double> frames;

  double now_s() override { return now; }
  void frame(double now_s) override { frames.push_back(now_s); }
  void sleep_until(double deadline_s) override {
    loop->frame_if_due(now);
    ++sleeps;
    slept_s += deadline_s - now;
    now = deadline_s;
    loop->frame_if_due(now);
  }
  void wait_for_key() override { now += key_wait_s; }
  void present_if_changed() override {}

  void attach() { pc::attach_host(this, true); }
  void poll() override {
    now += call_cost_s;
    loop->poll();
  }
  void mouse_poll() override {
    now += call_cost_s;
    loop->mouse_poll();
  }
  void wait_for_input() override { loop->wait_for_input(); }
  std::uint32_t millis() override { return static_cast<std::uint32_t>(std::lround(now * 1000)); }
  long time_of_day() override { return 0; }
  void speaker(unsigned) override {}
  void shutdown(int) override {}
};

// Detaches the simulated host from the machine when a test ends.
struct Attached {
  explicit Attached(SimulatedHost& host) { host.attach(); }
  ~Attached() { pc::attach_host(nullptr); }
};

// Keyboard polls (or mouse reads) for `seconds` of simulated time; the count.
long run(HostLoop& loop, SimulatedHost& host, double seconds, bool mouse = false) {
  const double end = host.now + seconds;
  long calls = 0;
  while (host.now < end) {
    host.now += host.call_cost_s;
    ++calls;
    if (mouse) loop.mouse_poll();
    else loop.poll();
  }
  return calls;
}

// Frames come at the display's rate: a late one is made up by the next,
// but never two at once.
void expect_frames_at_the_display_rate(const std::vector<double>& frames, double seconds) {
  EXPECT_NEAR(static_cast<double>(frames.size()), seconds / kFrame, 2);
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i] - frames[i - 1], kFrame / 2);
}

// Frames here come at the clock checks and around the sleeps: a program
// sleeping less than a frame at a time gets one each interval.
TEST(HostLoop, HoldsAProgramToItsPaceWithAFrameEachInterval) {
  for (const int pace : {18, 300, 5000, 200000}) {
    SCOPED_TRACE(pace);
    SimulatedHost host;
    HostLoop loop(host, pace, false);
    host.loop = &loop;
    const long polls = run(loop, host, 10);
    EXPECT_NEAR(static_cast<double>(polls), pace * 10.0, pace * 10.0 * 0.01 + 2);
    EXPECT_GT(host.slept_s, 9.0);
    if (pace >= 60) expect_frames_at_the_display_rate(host.frames, 10);
  }
}

TEST(HostLoop, GivesAnUnthrottledProgramItsFramesToo) {
  SimulatedHost host;
  HostLoop loop(host, 300, true);
  host.loop = &loop;
  const long polls = run(loop, host, 2);
  EXPECT_GT(polls, 1000000);
  EXPECT_EQ(host.slept_s, 0);
  expect_frames_at_the_display_rate(host.frames, 2);
}

TEST(HostLoop, GivesAProgramThatOnlyReadsTheMouseItsFrames) {
  SimulatedHost host;
  host.call_cost_s = 1e-4;
  HostLoop loop(host, 300, false);
  host.loop = &loop;
  run(loop, host, 2, true);
  expect_frames_at_the_display_rate(host.frames, 2);
}

// After a blocking read the program does not race to make up the wait: a
// short one too, that the pacer alone would not take for a stall.
TEST(HostLoop, StartsThePaceAfreshAfterAKeyWait) {
  for (const double wait_s : {0.05, 5.0}) {
    SCOPED_TRACE(wait_s);
    SimulatedHost host;
    host.key_wait_s = wait_s;
    HostLoop loop(host, 1000, false);
    host.loop = &loop;
    run(loop, host, 1);
    loop.wait_for_input();
    EXPECT_NEAR(static_cast<double>(run(loop, host, 0.1)), 100, 5);
    EXPECT_NEAR(static_cast<double>(run(loop, host, 0.9)), 900, 10);
  }
}

// What the program does with the key it waited for is shown at the first
// look at the clock after it, not at a frame the old schedule had due.
TEST(HostLoop, ShowsTheAnswerToAKeyAtOnce) {
  SimulatedHost host;
  host.key_wait_s = 0.001;
  HostLoop loop(host, 1000, false);
  host.loop = &loop;
  run(loop, host, 1.0 - kFrame / 2);  // a frame just shown, the next half an interval away
  loop.wait_for_input();
  const double key_s = host.now;
  run(loop, host, 0.001);
  ASSERT_FALSE(host.frames.empty());
  EXPECT_GE(host.frames.back(), key_s);
}

// A stall (a long computation without polls, the machine suspended) is
// not made up with a burst of frames: they start afresh after it.
TEST(HostLoop, StartsTheFramesAfreshAfterAStall) {
  for (const bool unthrottled : {false, true}) {
    SCOPED_TRACE(unthrottled);
    SimulatedHost host;
    HostLoop loop(host, 1000, unthrottled);
    host.loop = &loop;
    run(loop, host, 1);
    host.now += 1;
    host.frames.clear();
    run(loop, host, 1);
    expect_frames_at_the_display_rate(host.frames, 1);
  }
}

// A frame the host gives its display of its own accord (the page's
// animation frame) counts: the loop's next comes a frame interval later.
TEST(HostLoop, CountsAFrameTheHostGaveItself) {
  SimulatedHost host;
  HostLoop loop(host, 1000, false);
  host.loop = &loop;
  run(loop, host, 1);
  // Shortly before the loop's next frame.
  const std::size_t frames = host.frames.size();
  run(loop, host, loop.next_frame_s() - 0.2 * kFrame - host.now);
  ASSERT_EQ(host.frames.size(), frames);
  const double given_s = host.now;
  loop.frame_given(given_s);
  host.frames.clear();
  run(loop, host, 0.5);
  ASSERT_FALSE(host.frames.empty());
  EXPECT_GE(host.frames.front(), given_s + kFrame * 0.99);
  expect_frames_at_the_display_rate(host.frames, 0.5);
}

// A click whose press and release came in one batch of events is held
// down for the program; a program that then reads only the mouse (waiting
// for the button to come up) sees it come up once it has read it.
TEST(HostLoop, LetsAClickGoForAProgramThatOnlyReadsTheMouse) {
  SimulatedHost host;
  host.call_cost_s = 0.001;
  HostLoop loop(host, 1000, false);
  host.loop = &loop;
  const Attached attached(host);
  loop.buttons().press(1, host.now);
  loop.buttons().release(1, host.now);
  std::vector<unsigned> seen;
  for (int read = 0; read < 1000 && (seen.empty() || seen.back() != 0); ++read) {
    pc::REGPACK registers{};
    registers.ax = 3;
    pc::intr(pc::MOUSE_INTERRUPT, &registers);
    seen.push_back(registers.bx & 3u);
  }
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], 1u);  // the position read
  EXPECT_EQ(seen[1], 1u);  // the buttons read
  EXPECT_EQ(seen.back(), 0u) << "still down after " << seen.size() << " reads";
  EXPECT_LE(seen.size(), 100u);  // a person's shortest press at a read a millisecond
}

// A host whose sleeps end at input sleeps a frame at a time, at the same
// pace; with the speaker sounding it keeps the pacer's steps, which the
// tones follow.
TEST(HostLoop, SleepsToTheNextFrameWhileTheSpeakerIsQuiet) {
  for (const bool tone : {false, true}) {
    SCOPED_TRACE(tone);
    if (tone) pc::sound(440);
    SimulatedHost host;
    HostLoop loop(host, 8000, false);
    host.loop = &loop;
    loop.set_sleep_to_frames(true);
    const long polls = run(loop, host, 10);
    pc::nosound();
    EXPECT_NEAR(static_cast<double>(polls), 80000, 800);
    expect_frames_at_the_display_rate(host.frames, 10);
    if (tone) EXPECT_GT(host.sleeps, 3000);
    else EXPECT_NEAR(static_cast<double>(host.sleeps), 600, 10);
  }
}

}  // namespace
}  // namespace pc::hostlib
