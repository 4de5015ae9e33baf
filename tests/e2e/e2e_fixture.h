// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The end-to-end tests' X server and game: Xvfb is started on a display it picks itself, the game
// is started on it, and screenshots of the screen show what it drew.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/all_layers.h"
#include "platform/core/bitmap32.h"
#include "support/test_files.h"

namespace e2e {

// The program's path found on PATH, or empty.
std::string findProgram(const std::string& name);

// A child in a process group of its own, killed with its group when the object goes, however the
// test ends.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd = -1,
         const std::string& log = "/dev/null");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  bool started() const { return m_pid > 0; }
  bool running() const;
  pid_t pid() const { return m_pid; }
  // Waits until the child has ended or the time is up; its wait status once it has ended.
  std::optional<int> waitForExit(std::chrono::milliseconds within) const;

 private:
  pid_t m_pid = -1;
  mutable std::optional<int> m_status;  // once reaped
};

// What a shell command writes to its standard output.
std::string capture(const std::string& command);

// The size of a game's mapped top-level window with this title (0 x 0 until it shows).
std::pair<int, int> windowSize(int display, const std::string& title);

// The upper-left corner of the game's viewable window with this title, or (-1, -1).
std::pair<int, int> windowOrigin(int display, const std::string& title);

// A real click of the left button at a point of the screen (xdotool); false when it failed.
bool clickAt(int display, int x, int y);

// A real press of a key (an xdotool key name: "p", "Escape"); false when it failed.
bool pressKey(int display, const std::string& key);

// Colours seen on a grid of every third pixel.
size_t distinctColours(const Bitmap32& b);

// Copies the game's loadable modules (libjigsaw-*.so) from one folder to another, for a copy of
// the game outside the folders it looks for them in; returns how many.
int copyModules(const std::string& from, const std::string& to);

// Xvfb on a display of its own for each test, and the game started on it.
class E2EGame : public testing::Test {
 protected:
  void SetUp() override;

  // Starts the game on the display; extra environment entries (NAME=value) come last and win.
  void startGame(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});
  // Waits for the window with this title to show; its size.
  std::pair<int, int> waitForWindow(const std::string& title);
  // Waits for the window with this title to show at this size (a window may be mapped before it
  // is given its final size); the size it last had.
  std::pair<int, int> waitForWindowSize(const std::string& title, std::pair<int, int> size);
  // A screenshot of the whole screen once it shows more than a few colours (it is kept in the
  // build folder to be looked at).
  Bitmap32 screenshot(const std::string& name);
  // Screenshots until Ready accepts one or the time is up; the last one.
  Bitmap32 screenshotWhen(const std::string& name, const std::function<bool(const Bitmap32&)>& ready);
  // The game's output so far, for failure messages.
  std::string gameLog() const;

  TempDir m_dir;
  int m_display = -1;
  std::unique_ptr<ChildProcess> m_server;
  std::unique_ptr<ChildProcess> m_game;  // goes first: the game is killed before its X server
  const std::chrono::steady_clock::time_point m_deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
};

}  // namespace e2e
