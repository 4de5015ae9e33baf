// SPDX-License-Identifier: GPL-2.0-or-later
#include "pieces/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>
#include "pieces/pieces_layer.h"

namespace jig::pieces {

// Workers draw indices from one shared counter while the calling thread sleeps, wakes to report
// progress and finally joins them. One mutex guards the finished count, the running count and the
// first error; a condition variable tells the caller when either count changes. With a single
// worker no thread is started and exceptions pass straight through.
int32_t workerCount(int32_t requested, int32_t items) {
  int32_t n = requested;
  if (n <= 0) n = int32_t(std::max(1u, std::thread::hardware_concurrency()));
  // 8 threads for 3 items give 3; 0 items still give 1.
  return std::max(1, std::min(n, items));
}

void parallelFor(int32_t count, int32_t threads, const std::function<void(int32_t)>& body,
                 const std::function<void(int32_t)>& onDone) {
  if (count <= 0) return;
  const int32_t workers = workerCount(threads, count);
  if (workers == 1) {
    for (int32_t i = 0; i < count; ++i) {
      body(i);
      if (onDone) onDone(i + 1);
    }
    return;
  }

  std::atomic<int32_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::condition_variable changed;
  int32_t done = 0;
  int32_t running = workers;
  std::exception_ptr error;

  auto work = [&] {
    for (;;) {
      if (stop.load()) break;
      const int32_t i = next.fetch_add(1);
      if (i >= count) break;
      try {
        body(i);
      } catch (...) {
        std::lock_guard<std::mutex> g(lock);
        if (!error) error = std::current_exception();
        stop.store(true);
        break;
      }
      std::lock_guard<std::mutex> g(lock);
      ++done;
      changed.notify_one();
    }
    // Reached after a failure too; without this count the caller could wait forever.
    std::lock_guard<std::mutex> g(lock);
    --running;
    changed.notify_one();
  };

  std::vector<std::thread> pool;
  pool.reserve(size_t(workers));
  for (int32_t t = 0; t < workers; ++t) pool.emplace_back(work);

  // Progress is reported here, on the caller's thread, while the workers go on.
  int32_t reported = 0;
  try {
    for (;;) {
      int32_t nowDone;
      bool finished;
      {
        std::unique_lock<std::mutex> g(lock);
        changed.wait(g, [&] { return done > reported || running == 0; });
        nowDone = done;
        finished = running == 0;
        if (error) break;
      }
      // Several items may finish between wakes: with 2 reported and 5 done, onDone gets 3, 4, 5,
      // outside the lock so workers are not held up.
      while (reported < nowDone) {
        ++reported;
        if (onDone) onDone(reported);
      }
      if (finished) break;
    }
  } catch (...) {
    // Held here until the join, since destroying a joinable thread ends the program.
    std::lock_guard<std::mutex> g(lock);
    if (!error) error = std::current_exception();
    stop.store(true);
  }
  for (auto& t : pool) t.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace jig::pieces
