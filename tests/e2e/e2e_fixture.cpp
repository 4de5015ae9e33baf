// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "app/all_layers.h"
#include "platform/codecs/png_codec.h"
#include "support/display_number.h"

namespace e2e {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs a game on a private X server and observes it from outside through command-line tools. SetUp
// starts Xvfb as a child process and learns its display number, which startGame passes to the game
// and the window and screenshot helpers use to address the screen. Waiting is done by polling
// against m_deadline, one time limit shared by the whole test, so a slow early step leaves less
// for later ones. SetUp must come before startGame, and startGame before the window waits, which
// look at m_game.
std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The comparison includes the end so that a trailing colon yields one more, empty entry. Empty
  // entries stand for the current folder: "/bin:" is searched as /bin and then as "." below.
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string file = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(file.c_str(), X_OK) == 0) return file;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// Forks, then in the child redirects output to the log, closes inherited descriptors, sets the
// environment and executes argv[0]. execv does not search PATH, so argv[0] has to be a path. A
// failed exec appears as exit code 127, not as a failure of started().
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd,
               const std::string& log) {
  m_pid = ::fork();
  if (m_pid == 0) {
    ::setpgid(0, 0);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0) ::dup2(in, 0);
    // Descriptors from 3 to 1023 are closed so that the child does not hold the test's pipes and
    // files open; keepFd is the one meant to be inherited.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != keepFd) ::close(fd);
    // putenv keeps the pointer instead of copying the text. The strings live in the child's copy
    // of env, which lasts until the exec. With a repeated name, the later entry wins.
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  // Parent and child both set the group, because either may run first; the group then exists
  // before the parent could need to kill it.
  if (m_pid > 0) ::setpgid(m_pid, m_pid);
}

ChildProcess::~ChildProcess() {
  if (m_pid <= 0) return;
  ::kill(-m_pid, SIGKILL);
  // A recorded status means the child has already been reaped, so it must not be waited for again.
  // The group was signalled first because descendants may outlive their leader.
  if (m_status) return;
  ::kill(m_pid, SIGKILL);
  ::waitpid(m_pid, nullptr, 0);
}

bool ChildProcess::running() const {
  if (m_pid <= 0 || m_status) return false;
  int status = 0;
  // waitpid gives 0 while the child lives, and an error also counts as running here. Reaping works
  // only once, so the status is kept in m_status for later calls.
  if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
  m_status = status;
  return false;
}

// Polls every 20 ms. running() is tested first, so even a zero wait notices a child that has
// already ended; the result is empty if time runs out.
std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds within) const {
  const auto end = std::chrono::steady_clock::now() + within;
  while (running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
  return m_status;
}

// The command's exit status is dropped, so an empty result may mean no output, a failed command or
// a shell that could not be started.
std::string capture(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

namespace {
// xwininfo's description of the game's viewable window of that title, or "" when there is none.
std::string viewableWindowInfo(int display, const std::string& title) {
  const std::string d = " -display :" + std::to_string(display);
  const std::string tree = capture("xwininfo" + d + " -root -tree 2>/dev/null");
  // The window class is the game's name; the instance is the executable's, which a new puzzle
  // executable chooses itself.
  static const std::regex kLine(R"re((0x[0-9a-f]+) "([^"]*)": \("[^"]*" "jigsaw"\))re");
  for (std::sregex_iterator it(tree.begin(), tree.end(), kLine), end; it != end; ++it) {
    // Group 1 is the window id and group 2 the title, which must match in full. Several windows
    // may share a title, so the search goes on until one of them is viewable.
    if ((*it)[2] != title) continue;
    // The tree lists windows that are not on screen as well.
    std::string info = capture("xwininfo" + d + " -id " + (*it)[1].str() + " 2>/dev/null");
    if (info.find("IsViewable") != std::string::npos) return info;
  }
  return "";
}
}  // namespace

std::pair<int, int> windowSize(int display, const std::string& title) {
  const std::string info = viewableWindowInfo(display, title);
  std::smatch w, h;
  static const std::regex kWidth(R"(Width: (\d+))"), kHeight(R"(Height: (\d+))");
  // Both numbers must be found; otherwise the size is 0 x 0, which waitForWindow reads as not
  // shown yet.
  if (std::regex_search(info, w, kWidth) && std::regex_search(info, h, kHeight)) return {std::stoi(w[1]), std::stoi(h[1])};
  return {0, 0};
}

std::pair<int, int> windowOrigin(int display, const std::string& title) {
  const std::string info = viewableWindowInfo(display, title);
  std::smatch x, y;
  // The optional minus sign is needed because a window can reach past the left or top edge of the
  // screen.
  static const std::regex kAx(R"(Absolute upper-left X:\s+(-?\d+))"), kAy(R"(Absolute upper-left Y:\s+(-?\d+))");
  if (std::regex_search(info, x, kAx) && std::regex_search(info, y, kAy)) return {std::stoi(x[1]), std::stoi(y[1])};
  return {-1, -1};
}

// --sync holds the click back until the pointer has moved, so the button is not pressed at the old
// place.
bool clickAt(int display, int x, int y) {
  const std::string cmd = "DISPLAY=:" + std::to_string(display) + " xdotool mousemove --sync " + std::to_string(x) +
                          " " + std::to_string(y) + " click 1 >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// No window is named, so the key goes to whichever one has the input focus.
bool pressKey(int display, const std::string& key) {
  const std::string cmd = "DISPLAY=:" + std::to_string(display) + " xdotool key " + key + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// On the 1024 x 768 screen this samples 342 x 256 = 87552 pixels, which keeps repeated polling
// cheap.
size_t distinctColours(const Bitmap32& b) {
  std::set<Argb32> seen;
  for (int32_t y = 0; y < b.height(); y += 3)
    for (int32_t x = 0; x < b.width(); x += 3) seen.insert(b.pixel(x, y));
  return seen.size();
}

int copyModules(const std::string& from, const std::string& to) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(from)) {
    const std::string name = e.path().filename().string();
    // rfind from position 0 tests for the prefix. Only the last extension counts, so a name ending
    // in .so.1 is passed over.
    if (name.rfind("libjigsaw-", 0) != 0 || e.path().extension() != ".so") continue;
    // copy_file throws when the target already exists, so the destination should not hold these
    // modules yet.
    std::filesystem::copy_file(e.path(), std::filesystem::path(to) / name);
    ++n;
  }
  return n;
}

void E2EGame::SetUp() {
  const std::string xvfb = findProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed; the end-to-end test needs it (scripts/deps.sh)";
  if (findProgram("import").empty() || findProgram("xwininfo").empty())
    GTEST_SKIP() << "import (imagemagick) and xwininfo (x11-utils) are needed to look at the screen";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Xvfb picks a free display number itself and writes it to the pipe.
  m_server =
      std::make_unique<ChildProcess>(std::vector<std::string>{xvfb, "-displayfd", std::to_string(fds[1]), "-screen",
                                                        "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
                               std::vector<std::string>{}, fds[1], m_dir.file("xvfb.log"));
  ::close(fds[1]);
  ASSERT_TRUE(m_server->started());
  // The parent's write end is closed by now, leaving Xvfb as the holder of the pipe; if it dies,
  // the read meets end of file instead of blocking.
  m_display = readDisplayNumber(fds[0]);
  ASSERT_GE(m_display, 0) << "Xvfb did not start: " << capture("cat " + m_dir.file("xvfb.log"));
  // This folder becomes both HOME and XDG_RUNTIME_DIR in startGame; the latter is required to be
  // accessible to its owner alone, hence the mode 0700.
  fs::create_directories(m_dir.file("home"));
  ::chmod(m_dir.file("home").c_str(), 0700);
}

void E2EGame::startGame(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  ASSERT_EQ(::access(argv[0].c_str(), X_OK), 0) << argv[0] << " is not built";
  std::vector<std::string> env{"DISPLAY=:" + std::to_string(m_display), "QT_QPA_PLATFORM=xcb",
                               "HOME=" + m_dir.file("home"), "XDG_RUNTIME_DIR=" + m_dir.file("home"),
                               "XDG_DATA_HOME=" + m_dir.file("home/data"),
                               "SDL_AUDIODRIVER=dummy",
                               "LSAN_OPTIONS=suppressions=" + sourceDir() + "/tests/lsan.supp"};
  // Appended last because the child applies the entries in order, which lets a caller override the
  // defaults above.
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  m_game = std::make_unique<ChildProcess>(argv, env, -1, m_dir.file("game.log"));
}

// Polls every 100 ms until the window has a width, the game ends or the deadline passes; 0 x 0
// means that it never showed.
std::pair<int, int> E2EGame::waitForWindow(const std::string& title) {
  std::pair<int, int> size{0, 0};
  while (std::chrono::steady_clock::now() < m_deadline && m_game->running()) {
    size = windowSize(m_display, title);
    if (size.first > 0) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(m_game->running()) << "the game ended early: " << gameLog();
  return size;
}

std::pair<int, int> E2EGame::waitForWindowSize(const std::string& title, std::pair<int, int> wanted) {
  std::pair<int, int> size{0, 0};
  while (std::chrono::steady_clock::now() < m_deadline && m_game->running()) {
    size = windowSize(m_display, title);
    // On a timeout the last size seen is returned without a failure, so the caller has to compare
    // it with the wanted one.
    if (size == wanted) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(m_game->running()) << "the game ended early: " << gameLog();
  return size;
}

Bitmap32 E2EGame::screenshot(const std::string& name) {
  // More than 500 sampled colours is taken as a sign that the picture is on screen, not just a
  // blank background or a plain window.
  return screenshotWhen(name, [](const Bitmap32& screen) { return distinctColours(screen) > 500; });
}

Bitmap32 E2EGame::screenshotWhen(const std::string& name,
                                  const std::function<bool(const Bitmap32&)>& ready) {
  const std::string shot = binaryDir() + "/" + name;
  Bitmap32 screen;
  // The old file is deleted before each attempt so that a stale shot cannot be mistaken for a new
  // one. If the deadline passes, the last screen comes back even though ready refused it, and a
  // default bitmap if none was taken.
  while (std::chrono::steady_clock::now() < m_deadline) {
    ::unlink(shot.c_str());
    const std::string cmd =
        "import -display :" + std::to_string(m_display) + " -window root png:" + shot + " 2>/dev/null";
    if (std::system(cmd.c_str()) == 0) {
      const Bytes png = readFileBytes(shot);
      screen = decodePng(png.data(), png.size());
      if (ready(screen)) break;
    }
    std::this_thread::sleep_for(200ms);
  }
  return screen;
}

std::string E2EGame::gameLog() const { return capture("cat " + m_dir.file("game.log")); }

}  // namespace e2e
