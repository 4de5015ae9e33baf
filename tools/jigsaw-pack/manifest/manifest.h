// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The TOML manifest of a puzzle package (docs/manifest.md): every field a project holds, with its
// assets as files relative to the manifest.

#include <cstdint>
#include <string>
#include <vector>

#include "pack_layer.h"
#include "package/puzzle_project.h"
#include "package_walk.h"

namespace jig::pack {

// What a manifest says about writing, beside the project itself.
struct ManifestSettings {
  uint32_t seed = 1;
  // The manifest names its own template stream, carried as it is instead of choosing templates
  // from the library.
  bool carriesTemplates = false;
};

constexpr uint32_t kDefaultManifestSeed = 1;

// Fills a fresh project from the manifest. Leaves the generator seeded for writing: identifiers
// the manifest leaves out are drawn from its seed, and the caller seeds it again before
// writeTo so that cuts computed while writing do not depend on how many were drawn.
void readManifest(const std::string& manifestFile, PuzzleProject& project, ManifestSettings& settings);

struct UnpackOptions {
  std::string outputDir;                    // where the manifest and the assets go
  uint32_t seed = kDefaultManifestSeed;  // written as the manifest's seed
  bool keepTemplates = false;            // write the carried templates and name them
};

// Writes dir/manifest.toml and the assets of a project loaded with loadStoredProject. Returns the
// files written, the manifest first, as paths relative to dir.
std::vector<std::string> writeManifest(const PuzzleProject& project, const UnpackOptions& options);

}  // namespace jig::pack
