// Work shared out over threads: the orbits of a round, the bands of the
// picture, the flocks' starts.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace quorimax::render {

// Runs task(0 .. tasks - 1) on up to threads threads, the calling one
// among them; each thread's busy seconds are added to busy. Throws
// std::system_error when a thread cannot be started.
template <typename Task>
void in_parallel(int tasks, int threads, double& busy, Task task) {
  std::atomic<int> next{0};
  std::mutex lock;
  auto work = [&] {
    const auto start = std::chrono::steady_clock::now();
    for (int t = next++; t < tasks; t = next++) task(t);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::lock_guard<std::mutex> hold(lock);
    busy += seconds;
  };
  const int n = std::clamp(threads, 1, tasks);
  std::vector<std::thread> pool;
  pool.reserve(n - 1);
  try {
    for (int i = 1; i < n; ++i) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had (a process limit): those started finish
    // the task in hand and stop before the failure goes on to the caller.
    next = tasks;
    for (std::thread& t : pool) t.join();
    throw;
  }
  work();
  for (std::thread& t : pool) t.join();
}

}  // namespace quorimax::render
