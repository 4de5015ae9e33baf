// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

namespace jig::core {

// Folders where the game's installed data (the template library, the demo, its help) is looked
// for, in order: the executable's own folder, ../share/jigsaw/ beside it, then jigsaw/ in each
// XDG data folder ($XDG_DATA_HOME or ~/.local/share, then $XDG_DATA_DIRS or
// /usr/local/share:/usr/share). Nothing depends on where the build was configured, so an install
// under any prefix finds its own data first. Each folder ends with '/'; relative XDG entries are
// ignored, as the XDG rules ask.
std::vector<std::string> dataSearchDirs(const std::string& exePath);
// Folders a module is looked for in, in order: the executable's own folder (the build tree),
// the install's module folder relative to the executable, then the module folder of the install
// the program was built for and that of its Debian package, then those of the installed games
// found by a "jigsaw" in a PATH folder or a "jigsaw/demo.jigpkg" in an XDG data folder (for a
// puzzle written to any folder by an installed game).
std::vector<std::string> moduleSearchDirs(const std::string& exePath);
// Whether a program at exePath finds the game's sound or HTML module in moduleSearchDirs.
bool gameModulesReachable(const std::string& exePath);
// Whether the executable runs from an install prefix: from a system program folder (/usr/bin,
// /usr/games, /usr/local/bin, ...), or from a bin/ or games/ folder with the installed data
// (../share/jigsaw/) beside it. An installed program writes nothing beside itself, even where it
// may (run as root).
bool runsFromInstallPrefix(const std::string& exePath);
// The first regular file of that name in dataSearchDirs, or empty.
std::string findDataFile(const std::string& name, const std::string& exePath);

}  // namespace jig::core
