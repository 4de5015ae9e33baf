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

// One candidate module file as loadModuleEntry takes it.
struct ModuleCandidate {
  bool found = false;      // something stands under the name
  void* handle = nullptr;  // the dlopen handle when it was loaded
  int fd = -1;             // the descriptor it was loaded through, open while handle is
  std::string error;       // why it was refused or could not be loaded, naming the file
};
// Opens folder/fileName once and checks what was opened before any of its code runs: a regular
// file of this user or root that neither its group nor others may write, in a folder of this
// user or root that others may not write (unless it is sticky). A symlink on the way is
// followed only when it and the folders it leads through are this user's or root's and not
// writable by others; it is resolved step by step, each step relative to the folder before.
// The file is then loaded through its descriptor (/proc/self/fd/N), bound at once (RTLD_NOW),
// so what was checked is what runs. The descriptor stays open while the module is loaded:
// the loader knows loaded objects by name too, and the name must not come to stand for
// another file.
ModuleCandidate loadModuleFile(const std::string& folder, const std::string& fileName);

}  // namespace jig::core
