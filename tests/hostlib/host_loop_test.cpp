#include "host_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/system.h"

namespace pc::hostlib {
namespace {

constexpr double kFrame = 1.0 / 60;

// A host on a simulated clock: each machine call costs `call_cost_s`, a
// sleep passes at once to its deadline (taking the frames due meanwhile, as
// the window does), a key wait takes `key_wait_s`.
struct SimulatedHost : HostLoop::Driver {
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

// After a blocking read the program does not race to make up the wait.
TEST(HostLoop, StartsThePaceAfreshAfterAKeyWait) {
  SimulatedHost host;
  HostLoop loop(host, 1000, false);
  host.loop = &loop;
  run(loop, host, 1);
  loop.wait_for_input();
  const long polls = run(loop, host, 1);
  EXPECT_NEAR(static_cast<double>(polls), 1000, 15);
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
