#include "worker_pool.h"

#include <chrono>
#include <system_error>

namespace quorimax::render {

WorkerPool::WorkerPool(int threads) {
  workers_.reserve(static_cast<std::size_t>(std::max(0, threads - 1)));
  try {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { work(0); });
  } catch (const std::system_error&) {
    // No more threads to be had (a process limit): those started stop
    // before the failure goes on to the caller.
    {
      const std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
      ++generation_;
    }
    start_.notify_all();
    for (std::thread& t : workers_) t.join();
    throw;
  }
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    ++generation_;
  }
  start_.notify_all();
  for (std::thread& t : workers_) t.join();
}

// Tasks taken one at a time until none is left; the time spent added to
// the run's busy seconds.
void WorkerPool::take_tasks() {
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> hold(lock_);
  while (next_ < tasks_) {
    const int t = next_++;
    hold.unlock();
    (*task_)(t);
    hold.lock();
  }
  *busy_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WorkerPool::work(long generation) {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock_);
      start_.wait(hold, [&] { return generation_ != generation; });
      generation = generation_;
      if (stopping_) return;
    }
    take_tasks();
    bool last = false;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      last = --running_ == 0;
    }
    if (last) done_.notify_one();
  }
}

void WorkerPool::run(int tasks, double& busy, const std::function<void(int)>& task) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    task_ = &task;
    tasks_ = tasks;
    next_ = 0;
    busy_ = &busy;
    running_ = static_cast<int>(workers_.size());
    ++generation_;
  }
  start_.notify_all();
  take_tasks();
  std::unique_lock<std::mutex> hold(lock_);
  done_.wait(hold, [&] { return running_ == 0; });
}

}  // namespace quorimax::render
