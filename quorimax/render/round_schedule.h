// Which part of a poster's rounds may run next, so that no thread waits
// for a whole round to end before starting its next orbit.
//
// Round r of an orbit reads the picture as round r - 2 left it (and its own
// paints since), so it may start once its own round r - 1 is done and
// round r - 2 is summed and decided. Round k is summed a band at a time,
// each band once every orbit's round k is done and the band's round k - 1
// is summed: the sums go into the picture's version k mod 2, which no
// orbit of round k + 1 reads. A thread that finishes an orbit's round
// therefore finds the next round of it, or another orbit's, or a band to
// sum, while the slowest orbit of the round before is still running.
//
// Not thread-safe: its user holds one lock around every call.
#pragma once

#include <deque>
#include <vector>

namespace quorimax::render {

struct RoundTask {
  enum Kind { kOrbit, kSum, kWait, kDone };
  Kind kind;
  int index;  // the orbit, or the band summed
  int round;
};

class RoundSchedule {
 public:
  // Rounds 0 .. last_round at most.
  RoundSchedule(int orbits, int bands, int last_round);

  // A task that may run now; kWait when none may yet, kDone when all are
  // done or the run was stopped.
  RoundTask take();
  // t is done. True when it was the last band of its round: the caller
  // then decides on what the round added and calls decided.
  bool finish(const RoundTask& t);
  // Round k's sums are decided on; no round after last_round runs.
  void decided(int k, int last_round);
  // Nothing more is handed out.
  void stop() { stopped_ = true; }

  // All done, or stopped: take hands out nothing more.
  bool over() const { return stopped_ || summed_[last_] == band_count_; }
  // Tasks that take would hand out now.
  std::size_t ready() const { return sums_.size() + orbits_.size(); }
  // Every orbit's last round has been handed out: what is left is the
  // end, not the rounds.
  bool ending() const { return decided_ >= last_ - 1 && started_[last_] == orbit_count_; }
  int last_round() const { return last_; }

 private:
  int orbit_count_, band_count_;
  int last_;
  int decided_ = -1;  // rounds up to this one are summed and decided
  bool stopped_ = false;
  std::vector<int> orbit_next_;  // the round each orbit runs next
  std::vector<bool> orbit_busy_;
  std::vector<int> band_next_;                // the round each band is summed for next
  std::vector<int> started_, done_, summed_;  // by round: orbits started, orbits done, bands summed
  std::deque<RoundTask> sums_, orbits_;       // ready, sums first: they let the next rounds start
};

// What each part of a run of the rounds cost (CPU-seconds, by round, then
// orbit or band) and what each round's decision left as the last round.
struct RoundCosts {
  std::vector<std::vector<double>> orbit, sum;
  std::vector<int> last_after;
};

// The same tasks on `threads` cores of their own, each taking the next task
// the schedule hands out the moment it is free: for a figure of waiting
// that does not depend on how loaded the machine was, and for tests of the
// schedule itself.
struct ReplayedRounds {
  double seconds = 0.0;  // from the first task to the last
  double waited = 0.0;   // thread-seconds without a task while rounds were still to start
  double ending = 0.0;   // thread-seconds without a task once every orbit's last round had started
};
ReplayedRounds replay_rounds(const RoundCosts& costs, int threads);

}  // namespace quorimax::render
