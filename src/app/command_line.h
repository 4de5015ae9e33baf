// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QStringList>
#include <string>
#include <vector>

namespace jig::app {

// What the game's command line asks for, read before any window exists (so --help, --version
// and a wrong option work without a display).
struct CommandLineOptions {
  bool play = false;  // false: end at once with exitStatus (help, version or an error was printed)
  int exitStatus = 0;
  // The arguments the session sees, in the order the start-up reads them: the package, "-T" when
  // asked, then the rest as given. Empty: the package is the one appended to the executable.
  std::vector<std::string> sessionArgs;
};

// Args are the program's arguments with the program name first. Help and version go to standard
// output, a mistake to standard error as one line. Without a package argument and without a
// package appended to exePath, the installed demo "demo.jigpkg" is played (findDataFile).
CommandLineOptions parseGameCommandLine(const QStringList& args, const std::string& exePath);

}  // namespace jig::app
