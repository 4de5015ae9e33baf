// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A posting hook for hosts without a window system of their own (the tools, the tests): tasks
// posted from any thread wait here until the GUI thread runs them.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/desktop/sound_device.h"
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

class GuiTaskQueue {
 public:
  GuiTaskQueue();
  // The hook to give a device. It keeps the queue's state alive, so a late post from another
  // thread never reaches freed memory.
  PostToGuiThread poster() const;
  // Runs the tasks queued so far, on the calling thread; returns how many ran.
  int processPending();
  // Runs tasks as they come until done() holds (true) or the timeout passes (false).
  bool processUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
  };
  std::shared_ptr<State> m_state;
};

}  // namespace jig::sdlsound
