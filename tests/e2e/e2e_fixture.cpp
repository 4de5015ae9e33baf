// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e_fixture.h"

#include <fcntl.h>
#include <poll.h>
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

#include "platform/codecs/png_codec.h"

namespace e2e {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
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

TChild::TChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd,
               const std::string& log) {
  FPid = ::fork();
  if (FPid == 0) {
    ::setpgid(0, 0);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0) ::dup2(in, 0);
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != keepFd) ::close(fd);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (FPid > 0) ::setpgid(FPid, FPid);
}

TChild::~TChild() {
  if (FPid <= 0) return;
  ::kill(-FPid, SIGKILL);
  if (FStatus) return;
  ::kill(FPid, SIGKILL);
  ::waitpid(FPid, nullptr, 0);
}

bool TChild::Running() const {
  if (FPid <= 0 || FStatus) return false;
  int status = 0;
  if (::waitpid(FPid, &status, WNOHANG) != FPid) return true;
  FStatus = status;
  return false;
}

std::optional<int> TChild::WaitForExit(std::chrono::milliseconds within) const {
  const auto end = std::chrono::steady_clock::now() + within;
  while (Running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
  return FStatus;
}

std::string Capture(const std::string& command) {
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
std::string ViewableWindowInfo(int display, const std::string& title) {
  const std::string d = " -display :" + std::to_string(display);
  const std::string tree = Capture("xwininfo" + d + " -root -tree 2>/dev/null");
  // The window class is the game's name; the instance is the executable's, which a new puzzle
  // executable chooses itself.
  static const std::regex line(R"re((0x[0-9a-f]+) "([^"]*)": \("[^"]*" "jigsaw"\))re");
  for (std::sregex_iterator it(tree.begin(), tree.end(), line), end; it != end; ++it) {
    if ((*it)[2] != title) continue;
    // The tree lists windows that are not on screen as well.
    std::string info = Capture("xwininfo" + d + " -id " + (*it)[1].str() + " 2>/dev/null");
    if (info.find("IsViewable") != std::string::npos) return info;
  }
  return "";
}
}  // namespace

std::pair<int, int> WindowSize(int display, const std::string& title) {
  const std::string info = ViewableWindowInfo(display, title);
  std::smatch w, h;
  static const std::regex width(R"(Width: (\d+))"), height(R"(Height: (\d+))");
  if (std::regex_search(info, w, width) && std::regex_search(info, h, height)) return {std::stoi(w[1]), std::stoi(h[1])};
  return {0, 0};
}

std::pair<int, int> WindowOrigin(int display, const std::string& title) {
  const std::string info = ViewableWindowInfo(display, title);
  std::smatch x, y;
  static const std::regex ax(R"(Absolute upper-left X:\s+(-?\d+))"), ay(R"(Absolute upper-left Y:\s+(-?\d+))");
  if (std::regex_search(info, x, ax) && std::regex_search(info, y, ay)) return {std::stoi(x[1]), std::stoi(y[1])};
  return {-1, -1};
}

bool ClickAt(int display, int x, int y) {
  const std::string cmd = "DISPLAY=:" + std::to_string(display) + " xdotool mousemove --sync " + std::to_string(x) +
                          " " + std::to_string(y) + " click 1 >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

size_t DistinctColours(const TBitmap32& b) {
  std::set<TColor32> seen;
  for (int32_t y = 0; y < b.Height(); y += 3)
    for (int32_t x = 0; x < b.Width(); x += 3) seen.insert(b.Pixel(x, y));
  return seen.size();
}

int CopyModules(const std::string& From, const std::string& To) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(From)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("libjigsaw-", 0) != 0 || e.path().extension() != ".so") continue;
    std::filesystem::copy_file(e.path(), std::filesystem::path(To) / name);
    ++n;
  }
  return n;
}

void E2EGame::SetUp() {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed; the end-to-end test needs it (scripts/deps.sh)";
  if (FindProgram("import").empty() || FindProgram("xwininfo").empty())
    GTEST_SKIP() << "import (imagemagick) and xwininfo (x11-utils) are needed to look at the screen";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Xvfb picks a free display number itself and writes it to the pipe.
  server =
      std::make_unique<TChild>(std::vector<std::string>{xvfb, "-displayfd", std::to_string(fds[1]), "-screen",
                                                        "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
                               std::vector<std::string>{}, fds[1], dir.File("xvfb.log"));
  ::close(fds[1]);
  ASSERT_TRUE(server->Started());
  std::string number;
  pollfd pfd{fds[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && ::poll(&pfd, 1, 10000) > 0) {
    char c[16];
    const ssize_t n = ::read(fds[0], c, sizeof c);
    if (n <= 0) break;
    number.append(c, size_t(n));
  }
  ::close(fds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << Capture("cat " + dir.File("xvfb.log"));
  display = std::stoi(number);
  fs::create_directories(dir.File("home"));
  ::chmod(dir.File("home").c_str(), 0700);
}

void E2EGame::StartGame(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  ASSERT_EQ(::access(argv[0].c_str(), X_OK), 0) << argv[0] << " is not built";
  std::vector<std::string> env{"DISPLAY=:" + std::to_string(display), "QT_QPA_PLATFORM=xcb",
                               "HOME=" + dir.File("home"), "XDG_RUNTIME_DIR=" + dir.File("home"),
                               "SDL_AUDIODRIVER=dummy",
                               "LSAN_OPTIONS=suppressions=" + SourceDir() + "/tests/lsan.supp"};
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  game = std::make_unique<TChild>(argv, env, -1, dir.File("game.log"));
}

std::pair<int, int> E2EGame::WaitForWindow(const std::string& title) {
  std::pair<int, int> size{0, 0};
  while (std::chrono::steady_clock::now() < deadline && game->Running()) {
    size = WindowSize(display, title);
    if (size.first > 0) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(game->Running()) << "the game ended early: " << GameLog();
  return size;
}

std::pair<int, int> E2EGame::WaitForWindowSize(const std::string& title, std::pair<int, int> wanted) {
  std::pair<int, int> size{0, 0};
  while (std::chrono::steady_clock::now() < deadline && game->Running()) {
    size = WindowSize(display, title);
    if (size == wanted) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(game->Running()) << "the game ended early: " << GameLog();
  return size;
}

TBitmap32 E2EGame::Screenshot(const std::string& name) {
  return ScreenshotWhen(name, [](const TBitmap32& screen) { return DistinctColours(screen) > 500; });
}

TBitmap32 E2EGame::ScreenshotWhen(const std::string& name,
                                  const std::function<bool(const TBitmap32&)>& Ready) {
  const std::string shot = BinaryDir() + "/" + name;
  TBitmap32 screen;
  while (std::chrono::steady_clock::now() < deadline) {
    ::unlink(shot.c_str());
    const std::string cmd =
        "import -display :" + std::to_string(display) + " -window root png:" + shot + " 2>/dev/null";
    if (std::system(cmd.c_str()) == 0) {
      const Bytes png = ReadFileBytes(shot);
      screen = DecodePng(png.data(), png.size());
      if (Ready(screen)) break;
    }
    std::this_thread::sleep_for(200ms);
  }
  return screen;
}

std::string E2EGame::GameLog() const { return Capture("cat " + dir.File("game.log")); }

}  // namespace e2e
