// SPDX-License-Identifier: GPL-2.0-or-later
// The game as a process: a high-score file that cannot be written at exit is said on stderr and
// the exit status is not 0.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "support/test_files.h"

namespace {

struct ExitCase {
  const char* name;
  bool diskFull;
  int status;
};

TEST(GameExitStatus, AFailedHighScoreSaveAtExitEndsWithAnError) {
  const std::string game = binaryDir() + "/bin/jigsaw", package = binaryDir() + "/bin/demo.jigpkg";
  if (::access(package.c_str(), R_OK) != 0) GTEST_SKIP() << "the demo package is not built";
  const ExitCase cases[] = {{"disk full", true, 1}, {"disk fine", false, 0}};
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The high scores go beside the executable, so it runs from a folder of the test's own.
    std::filesystem::copy_file(game, dir.file("jigsaw"));
    std::filesystem::permissions(dir.file("jigsaw"), std::filesystem::perms::owner_all);
    std::filesystem::copy_file(package, dir.file("demo.pkg"));
    // "ulimit -f 0": no regular file can take a byte, as on a full disk, even for root; stderr goes
    // through a pipe, which the limit does not touch.
    const std::string limit = c.diskFull ? "ulimit -f 0; " : "";
    const std::string script =
        "trap '' XFSZ; ( ( " + limit +
        "exec env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy JIG_EXIT_AFTER_FIRST_FRAME=1 XDG_DATA_HOME=\"$2\" "
        "\"$0\" \"$1\" ); "
        "echo \"status=$?\" >&2 ) 2>&1 | cat >&2";
    const ToolResult r = runTool("/bin/sh", {"-c", script, dir.file("jigsaw"), dir.file("demo.pkg"), dir.file("data")});
    EXPECT_NE(r.err.find("status=" + std::to_string(c.status) + "\n"), std::string::npos) << r.err;
    const bool said = r.err.find("jigsaw: Unable to save the high scores into file " + dir.file("highscorefile.dat")) !=
                      std::string::npos;
    EXPECT_EQ(said, c.diskFull) << r.err;
    EXPECT_EQ(std::filesystem::exists(dir.file("highscorefile.dat")), !c.diskFull);
  }
}

// The browser engine's report of its set-up is not the player's: off the error output unless
// the logging rules ask for it.
TEST(GameOutput, TheBrowserEnginesSetUpReportOnlyWhenAsked) {
  const std::string game = binaryDir() + "/bin/jigsaw", package = binaryDir() + "/bin/demo.jigpkg";
  if (::access(package.c_str(), R_OK) != 0) GTEST_SKIP() << "the demo package is not built";
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "asked" : "not asked");
    TempDir home;
    std::vector<std::string> args = {"-u", "QT_LOGGING_RULES", "QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy",
                                     "JIG_EXIT_AFTER_FIRST_FRAME=1", "HOME=" + home.path()};
    if (asked) args.push_back("QT_LOGGING_RULES=qt.webenginecontext.info=true");
    args.insert(args.end(), {game, package});
    const ToolResult r = runTool("/usr/bin/env", args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Asked for, it shows: the start page did load the engine.
    EXPECT_EQ(r.err.find("qt.webenginecontext") != std::string::npos, asked) << r.err;
  }
}

}  // namespace
