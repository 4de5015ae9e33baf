// SPDX-License-Identifier: GPL-2.0-or-later
// The game's command line as a user meets it: help, version and mistakes are answered without a
// window (and without a display), mistakes with one line on standard error and a failure status.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "JigVersion.h"
#include "app/all_layers.h"
#include "app/command_line.h"
#include "package/appended_data.h"
#include "platform/core/streams.h"
#include "support/test_files.h"

namespace {
namespace fs = std::filesystem;

// Path of the built game. The tests that need the whole program run it as a child process; the
// parsing tests call parseGameCommandLine directly.
std::string game() { return binaryDir() + "/bin/jigsaw"; }

// Counts newline characters, so a last line without one is not counted. A result of 1 means the
// message is one line and its newline was written.
size_t lines(const std::string& s) { return size_t(std::count(s.begin(), s.end(), '\n')); }

TEST(CommandLine, HelpVersionAndMistakesNeedNoDisplay) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);  // a window would fail at once: nothing may open one
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Exit status: 0 for an answered request, 2 for a mistake in the arguments. A missing package
    // ends with 1 instead, as the last test checks.
    int status;
    const char* out;  // start of standard output
    // An empty string means that standard error has to stay empty.
    const char* err;  // start of the one line on standard error
  } const cases[] = {
      {"--help", {"--help"}, 0, "Usage: jigsaw [options] [PACKAGE", ""},
      {"-h", {"-h"}, 0, "Usage: jigsaw", ""},
      {"--version", {"--version"}, 0, "jigsaw " JIG_VERSION "\n", ""},
      {"unknown long option", {"--bogus", "x.pkg"}, 2, "", "jigsaw: Unknown option 'bogus'."},
      {"-x is no option", {"x.pkg", "-x"}, 2, "", "jigsaw: Unknown option 'x'."},
      {"-T without a package", {"-T"}, 2, "", "jigsaw: -T needs the PACKAGE it deletes"},
      {"too many arguments", {"a.pkg", "-T", "b", "c"}, 2, "", "jigsaw: too many arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult r = runTool(game(), c.args);
    EXPECT_EQ(r.exitCode, c.status) << r.err;
    // rfind from position 0 can match only at the start, so this is a prefix test. The rows with
    // an empty prefix accept whatever standard output holds.
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
    if (*c.err) {
      EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
      EXPECT_EQ(lines(r.err), 1u) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
  const std::string help = runTool(game(), {"--help"}).out;
  for (const char* option : {"--version", "-T", "PACKAGE"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_EQ(help.find("platform"), std::string::npos) << "the toolkit's own options stay out of the help";
}

// Parses in this process, with a real file as the executable, because the parser is given its path
// as well as the arguments.
TEST(CommandLine, ArgumentsReachTheSessionInTheOrderItReadsThem) {
  TempDir dir;
  const std::string exe = dir.file("jigsaw");
  writeFileBytes(exe, Bytes(16, 0x7F));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // The package comes first, then -T, then the other plain argument, whatever order they were
    // typed in: p.pkg -t -T becomes p.pkg, -T, -t.
    std::vector<std::string> session;
  } const cases[] = {
      {"a package", {"p.pkg"}, {"p.pkg"}},
      {"-T after it", {"p.pkg", "-T"}, {"p.pkg", "-T"}},
      {"-T before it", {"-T", "p.pkg"}, {"p.pkg", "-T"}},
      {"the HTML folder third", {"p.pkg", "-T", "pages/x.html"}, {"p.pkg", "-T", "pages/x.html"}},
      {"toolkit options are left to the toolkit", {"-platform", "offscreen", "p.pkg", "-reverse"}, {"p.pkg"}},
      {"a package named like an option", {"--", "-odd.pkg"}, {"-odd.pkg"}},
      {"-t is no -T: a plain second argument", {"p.pkg", "-t"}, {"p.pkg", "-t"}},
      {"-t after --", {"p.pkg", "--", "-t"}, {"p.pkg", "-t"}},
      {"-t and -T", {"p.pkg", "-t", "-T"}, {"p.pkg", "-T", "-t"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list begins with the program's name, as argv does; the case's arguments follow it.
    QStringList args{QStringLiteral("jigsaw")};
    for (const std::string& a : c.args) args << QString::fromStdString(a);
    const CommandLineOptions r = parseGameCommandLine(args, exe);
    EXPECT_TRUE(r.play);
    EXPECT_EQ(r.sessionArgs, c.session);
  }
}

TEST(CommandLine, WithoutArgumentsTheAppendedPackageElseTheInstalledDemo) {
  TempDir dir;
  ::setenv("XDG_DATA_HOME", dir.file("nodata").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", dir.file("nodata").c_str(), 1);
  // The executable sits in bin because the demo is looked up relative to it, at ../share/jigsaw.
  const std::string exe = dir.file("bin/jigsaw");
  fs::create_directories(dir.file("bin"));
  fs::create_directories(dir.file("share/jigsaw"));
  // Sixteen filler bytes stand for a game executable with no package appended.
  writeFileBytes(exe, Bytes(16, 0x7F));
  writeFileBytes(dir.file("share/jigsaw/demo.jigpkg"), {1});
  const QStringList bare{QStringLiteral("jigsaw")};
  // The path is compared as text, so the "bin/.." in it has to stay unresolved.
  EXPECT_EQ(parseGameCommandLine(bare, exe).sessionArgs,
            std::vector<std::string>{dir.file("bin/../share/jigsaw/demo.jigpkg")});

  // A puzzle executable plays its own package and looks for no demo.
  MemoryStream stub(Bytes(16, 0x7F)), package(Bytes(8, 1)), extra, target;
  ASSERT_TRUE(writeExecutable(stub, target, package, extra));
  // Overwrites the plain executable with one that carries a package. The demo is still in place,
  // so the empty argument list below shows that the appended package wins.
  writeFileBytes(exe, target.bytes());
  const CommandLineOptions own = parseGameCommandLine(bare, exe);
  EXPECT_TRUE(own.play);
  EXPECT_TRUE(own.sessionArgs.empty());
}

TEST(CommandLine, WithoutAPackageAnywhereItSaysSoAndFails) {
  // A copy of the gameCopy in a folder of its own, with no demo beside it or in the data folders.
  TempDir dir;
  const std::string gameCopy = dir.file("jigsaw");
  // The game is copied because the demo is looked up beside the executable; run from its own
  // folder, it might find one there.
  fs::copy_file(game(), gameCopy);
  ::setenv("XDG_DATA_HOME", dir.file("nodata").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", dir.file("nodata").c_str(), 1);
  ::unsetenv("DISPLAY");
  const ToolResult r = runTool(gameCopy, {});
  // Status 1, not 2: the command line was correct, but there was nothing to play.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("jigsaw: no puzzle package", 0), 0u) << r.err;
  EXPECT_EQ(lines(r.err), 1u) << r.err;
}
}  // namespace
