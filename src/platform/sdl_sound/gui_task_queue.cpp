// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/gui_task_queue.h"
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

// Hands tasks between threads through a mutex-guarded deque in shared state: poster() closures
// append and signal, processPending() drains, and processUntil() alternates draining with waiting.
GuiTaskQueue::GuiTaskQueue() : m_state(std::make_shared<State>()) {}

PostToGuiThread GuiTaskQueue::poster() const {
  return [state = m_state](std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->tasks.push_back(std::move(task));
    }
    state->wake.notify_one();
  };
}

int GuiTaskQueue::processPending() {
  // Swapping the deque out lets the tasks run unlocked, so a task may itself post; that one waits
  // for the next call.
  std::deque<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    tasks.swap(m_state->tasks);
  }
  for (auto& task : tasks) task();
  return static_cast<int>(tasks.size());
}

bool GuiTaskQueue::processUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    processPending();
    if (done()) return true;
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // The predicate catches tasks posted since the drain; at the timeout done() decides.
    if (!m_state->wake.wait_until(lock, deadline, [&] { return !m_state->tasks.empty(); })) return done();
  }
}

}  // namespace jig::sdlsound
