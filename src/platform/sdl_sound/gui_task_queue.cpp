// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/gui_task_queue.h"

TGuiTaskQueue::TGuiTaskQueue() : FState(std::make_shared<TState>()) {}

TGuiPost TGuiTaskQueue::Poster() const {
  return [state = FState](std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(state->Mutex);
      state->Tasks.push_back(std::move(task));
    }
    state->Wake.notify_one();
  };
}

int TGuiTaskQueue::ProcessPending() {
  std::deque<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(FState->Mutex);
    tasks.swap(FState->Tasks);
  }
  for (auto& task : tasks) task();
  return static_cast<int>(tasks.size());
}

bool TGuiTaskQueue::ProcessUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    ProcessPending();
    if (done()) return true;
    std::unique_lock<std::mutex> lock(FState->Mutex);
    if (!FState->Wake.wait_until(lock, deadline, [&] { return !FState->Tasks.empty(); })) return done();
  }
}
