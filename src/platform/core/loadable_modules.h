// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The game's own loadable modules: the parts that bring large libraries (the browser engine of
// the HTML screens, the sound mixer with its decoders) are loaded the first time they are
// needed, so that a start-up loads only what the first frame needs.

#include <string>
#include <vector>

#include "platform/core/search_dirs.h"  // moduleSearchDirs: the folders a module is looked for in

namespace jig::core {

// Loads lib<Name>.so from the first of Dirs that has it (once per process and name, whatever
// the folders of a later call; a module is never unloaded) and returns its entry point Entry.
// Returns nullptr and sets Error, naming the module and why, when it cannot be found, loaded or
// has no such entry.
void* loadModuleEntry(const std::string& name, const char* entry, std::string& error,
                      const std::vector<std::string>& dirs);
// From the game's own folders, moduleSearchDirs of the running program.
void* loadModuleEntry(const std::string& name, const char* entry, std::string& error);

}  // namespace jig::core
