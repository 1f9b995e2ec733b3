/*
 * Queues orbit rounds and band sums as what they depend on is finished, and replays the same
 * schedule against recorded costs. Work enters the two queues from the constructor, finish and
 * decided; take only pops it. A caller loops over take, running the task and finish, and must call
 * decided when finish returns true, because orbits two rounds on are held back until then.
 */
#include "round_schedule.h"

#include <algorithm>
#include <queue>

namespace quorimax::render {

// An orbit is busy while queued or running, so all start busy with round 0 in the queue.
RoundSchedule::RoundSchedule(int orbits, int bands, int last_round)
    : orbit_count_(orbits),
      band_count_(bands),
      last_(last_round),
      orbit_next_(orbits, 0),
      orbit_busy_(orbits, true),
      band_next_(bands, 0),
      started_(last_round + 1, 0),
      done_(last_round + 1, 0),
      summed_(last_round + 1, 0) {
  for (int i = 0; i < orbits; ++i) orbits_.push_back({RoundTask::kOrbit, i, 0});
}

RoundTask RoundSchedule::take() {
  if (over()) return {RoundTask::kDone, 0, 0};
  std::deque<RoundTask>& from = !sums_.empty() ? sums_ : orbits_;
  if (from.empty()) return {RoundTask::kWait, 0, 0};
  const RoundTask t = from.front();
  from.pop_front();
  if (t.kind == RoundTask::kOrbit) ++started_[t.round];
  return t;
}

bool RoundSchedule::finish(const RoundTask& t) {
  const int r = t.round;
  if (t.kind == RoundTask::kOrbit) {
    orbit_next_[t.index] = r + 1;
    orbit_busy_[t.index] = false;
    // An orbit that ends round 1 before round 0 is decided fails this test and goes idle;
    // decided(0) then finds it with orbit_next_ at 2 and queues it.
    if (r + 1 <= last_ && r - 1 <= decided_) {
      orbit_busy_[t.index] = true;
      orbits_.push_back({RoundTask::kOrbit, t.index, r + 1});
    }
    // A band still summing round r - 1 is skipped here and queued for r by its own finish below,
    // so no sum is queued twice.
    if (++done_[r] == orbit_count_)
      for (int b = 0; b < band_count_; ++b)
        if (band_next_[b] == r) sums_.push_back({RoundTask::kSum, b, r});
    return false;
  }
  band_next_[t.index] = r + 1;
  if (r + 1 <= last_ && done_[r + 1] == orbit_count_) sums_.push_back({RoundTask::kSum, t.index, r + 1});
  return ++summed_[r] == band_count_;
}

// last_ can only shrink. Later rounds may already be queued or running by then; once the new last
// round is summed, take leaves them in the queue.
void RoundSchedule::decided(int k, int last_round) {
  decided_ = k;
  last_ = std::min(last_, last_round);
  if (k + 2 > last_) return;
  for (int i = 0; i < orbit_count_; ++i) {
    if (!orbit_busy_[i] && orbit_next_[i] == k + 2) {
      orbit_busy_[i] = true;
      orbits_.push_back({RoundTask::kOrbit, i, k + 2});
    }
  }
}

ReplayedRounds replay_rounds(const RoundCosts& costs, int threads) {
  ReplayedRounds out;
  if (costs.orbit.empty()) return out;
  const int orbits = static_cast<int>(costs.orbit[0].size()), bands = static_cast<int>(costs.sum[0].size());
  RoundSchedule schedule(orbits, bands, static_cast<int>(costs.orbit.size()) - 1);
  struct Running {
    double end;
    int thread;
    RoundTask task;
    bool operator>(const Running& o) const { return end != o.end ? end > o.end : thread > o.thread; }
  };
  // Earliest end on top, ties to the lower thread number, which keeps a replay repeatable.
  std::priority_queue<Running, std::vector<Running>, std::greater<>> running;
  struct Idle {
    int thread;
    double since;
    int ending;  // -1 until its first look found nothing
  };
  std::vector<Idle> idle;
  for (int t = threads - 1; t >= 0; --t) idle.push_back({t, 0.0, -1});
  double now = 0.0;
  const auto account = [&](const Idle& i) { (i.ending == 1 ? out.ending : out.waited) += now - i.since; };
  for (;;) {
    while (!idle.empty()) {
      const RoundTask t = schedule.take();
      if (t.kind != RoundTask::kOrbit && t.kind != RoundTask::kSum) break;
      account(idle.back());
      const double cost = t.kind == RoundTask::kOrbit ? costs.orbit[t.round][t.index] : costs.sum[t.round][t.index];
      running.push({now + cost, idle.back().thread, t});
      idle.pop_back();
    }
    // A thread's first look without a task fixes which total its whole wait goes to, even if the
    // last round starts meanwhile.
    for (Idle& i : idle)
      if (i.ending < 0) i.ending = schedule.ending() ? 1 : 0;
    if (running.empty()) break;
    const Running done = running.top();
    running.pop();
    now = done.end;
    if (schedule.finish(done.task)) schedule.decided(done.task.round, costs.last_after[done.task.round]);
    idle.push_back({done.thread, now, -1});
  }
  // Threads still idle when nothing runs any more are charged up to the last task's end.
  for (const Idle& i : idle) account(i);
  out.seconds = now;
  return out;
}

}  // namespace quorimax::render
