// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/all_layers.h"
#include "e2e_fixture.h"
#include "game_package.h"
#include "engine/saved_game.h"
#include "scores/high_score_table.h"
#include "support/test_files.h"

// kill, Ctrl+C and the end of a desktop session end the real game the way its own exit does,
// also once the sound device is open (SDL would otherwise take these signals for itself).

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::E2EGame;

// The signals that end the game the orderly way.
const struct {
  const char* name;
  int signal;
} kEndingSignals[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};

// Whether the process runs SDL's audio thread, i.e. has opened the sound device.
bool soundOpen(pid_t pid) {
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("SDLAudio", 0) == 0) return true;
  }
  return false;
}

TEST_F(E2EGame, ASignalEndsAGameWithSoundOpenTheOrderlyWay) {
  // A copy of the game in the test's folder, so the high-score file beside it is the test's own.
  const std::string exe = m_dir.file("jigsaw");
  fs::copy_file(binaryDir() + "/bin/jigsaw", exe);
  fs::permissions(exe, fs::perms::owner_all);
  ASSERT_EQ(e2e::copyModules(binaryDir() + "/bin", m_dir.path()), 2) << "the sound comes from its module";
  const std::string scoresFile = m_dir.file("highscorefile.dat");
  HighScoreTable scores;
  scores.addScore({"Kept", 42, 0});
  scores.saveToFile(scoresFile);
  const Bytes scoresBefore = readFileBytes(scoresFile);

  GamePackageOptions o;
  o.musicFile = sourceDir() + "/tests/fixtures/sound/tone_pcm.wav";
  const Bytes package = makeGamePackage(o);
  for (const auto& c : kEndingSignals) {
    SCOPED_TRACE(c.name);
    const std::string pkg = m_dir.file(std::string("puzzle-") + c.name + ".jig");
    writeFileBytes(pkg, package);
    startGame({exe, pkg, "-T"}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"});
    ASSERT_GT(waitForWindow("Tovimar Jigsaw").first, 0);
    while (!soundOpen(m_game->pid()) && m_game->running() && std::chrono::steady_clock::now() < m_deadline)
      std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(soundOpen(m_game->pid())) << "the sound device never opened: " << gameLog();
    ASSERT_EQ(::kill(m_game->pid(), c.signal), 0);
    // Generous: the game itself ends well within a second; the machine may be busy.
    const std::optional<int> status = m_game->waitForExit(20s);
    ASSERT_TRUE(status) << "the game goes on after the signal: " << gameLog();
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by the signal itself: " << gameLog();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << gameLog();
    EXPECT_FALSE(fs::exists(pkg)) << "the -T package is removed at the end";
    EXPECT_EQ(readFileBytes(scoresFile), scoresBefore) << "the high scores are written back unchanged";
    m_game.reset();
  }
}
}  // namespace

namespace {
// The round the game keeps in a per-user data folder, or empty while there is none.
std::string keptRoundIn(const std::string& dataHome) {
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dataHome, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 13 && name.compare(name.size() - 13, 13, ".autosave.jsw") == 0) return e.path().string();
  }
  return "";
}

// Waits for the kept round to show; its file name, or empty.
std::string waitForKeptRound(const std::string& dataHome, const e2e::ChildProcess& game,
                             std::chrono::steady_clock::time_point deadline) {
  std::string file;
  while ((file = keptRoundIn(dataHome)).empty() && game.running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  return file;
}

int32_t keptTicks(const std::string& file) {
  SavedGame g;
  g.loadFromFile(file);
  return g.ticks;
}

TEST_F(E2EGame, EverySignalKeepsTheRunningRoundAsItIsWhenItComes) {
  const std::string pkg = m_dir.file("puzzle.jig");
  writeFileBytes(pkg, makeGamePackage({}));
  for (const auto& c : kEndingSignals) {
    SCOPED_TRACE(c.name);
    const std::string data = m_dir.file(std::string("data-") + c.name);
    // An interval far longer than the test: after the first write, only the end writes again.
    startGame({binaryDir() + "/bin/jigsaw", pkg}, {"XDG_DATA_HOME=" + data, "JIG_AUTOSAVE_INTERVAL_MS=600000"});
    ASSERT_GT(waitForWindow("Tovimar Jigsaw").first, 0);
    const std::string file = waitForKeptRound(data, *m_game, m_deadline);
    ASSERT_FALSE(file.empty()) << "the first clock tick is a change: " << gameLog();
    const int32_t first = keptTicks(file);
    std::this_thread::sleep_for(2500ms);
    ASSERT_EQ(keptTicks(file), first) << "nothing is written within the interval";
    ASSERT_EQ(::kill(m_game->pid(), c.signal), 0);
    const std::optional<int> status = m_game->waitForExit(20s);
    ASSERT_TRUE(status) << gameLog();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << gameLog();
    EXPECT_GE(keptTicks(file), first + 2) << "the clock as it was at the signal";
    m_game.reset();
  }
}

TEST_F(E2EGame, AfterKillNineTheKeptRoundIsAtMostOneIntervalOld) {
  constexpr int kIntervalMs = 1000;
  const std::string pkg = m_dir.file("puzzle.jig");
  writeFileBytes(pkg, makeGamePackage({}));
  const std::string data = m_dir.file("data");
  startGame({binaryDir() + "/bin/jigsaw", pkg},
            {"XDG_DATA_HOME=" + data, "JIG_AUTOSAVE_INTERVAL_MS=" + std::to_string(kIntervalMs)});
  ASSERT_GT(waitForWindow("Tovimar Jigsaw").first, 0);
  const std::string file = waitForKeptRound(data, *m_game, m_deadline);
  ASSERT_FALSE(file.empty()) << gameLog();
  std::this_thread::sleep_for(4500ms);
  ASSERT_EQ(::kill(m_game->pid(), SIGKILL), 0);
  const auto killedAt = fs::file_time_type::clock::now();
  ASSERT_TRUE(m_game->waitForExit(20s));
  const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(killedAt - fs::last_write_time(file));
  // One interval, and a second more for a busy machine (the clock ticks once a second).
  EXPECT_LE(age.count(), kIntervalMs + 1000);
  EXPECT_GE(keptTicks(file), 4) << "the round as it went on, not its first write";
}
}  // namespace
