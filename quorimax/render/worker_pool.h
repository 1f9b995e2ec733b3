// Threads kept for a whole poster: the rounds share their orbits and bands
// out over the same threads again and again, tens of times a second, and
// starting them afresh each time kept the calling thread busy starting
// threads while the others waited on it.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorimax::render {

class WorkerPool {
 public:
  // threads - 1 workers beside the calling thread. Throws std::system_error
  // when one cannot be started, once those started have stopped.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs task(0 .. tasks - 1) on the workers and the calling thread, each
  // task once, and returns when all are done; each thread's busy seconds
  // are added to busy. Tasks must not throw.
  void run(int tasks, double& busy, const std::function<void(int)>& task);

 private:
  void work(long generation);
  void take_tasks();

  std::vector<std::thread> workers_;
  std::mutex lock_;
  std::condition_variable start_, done_;
  long generation_ = 0;  // one more for every run, and for stopping
  bool stopping_ = false;
  int running_ = 0;      // workers still in the current run
  const std::function<void(int)>* task_ = nullptr;
  int tasks_ = 0, next_ = 0;
  double* busy_ = nullptr;
};

}  // namespace quorimax::render
