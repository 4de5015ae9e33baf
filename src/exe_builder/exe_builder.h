// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exe_builder/exe_layer.h"
#include "exe_builder/pe_resource_tree.h"
#include "platform/core/streams.h"

namespace jig::package {
class PuzzleProject;
}

namespace jig::exe {

// A new puzzle executable: the stub of a running executable, a project's package behind it, and
// an extra pictures block with the player's pictures, which replace the project's puzzle
// pictures when the new executable starts.

// What the icon step did.
enum class IconStepResult {
  None,      // the project has no icon
  Skipped,   // the stub is not a Windows executable; the icon travels in the package only
  Replaced,  // the icon resource 1 of the stub now holds the project's icon
};

struct ExeBuildResult {
  int32_t pictures = 0;     // picture records written
  int64_t packageSize = 0;  // bytes of the package
  int64_t extraSize = 0;    // bytes of the extra block, as its trailer counts them
  IconStepResult icon = IconStepResult::None;
  IconReplacement replacement;  // valid when Icon is IconStepResult::Replaced
};

// Largest picture file a build reads.
constexpr uint64_t kMaxBuildPictureFile = uint64_t(256) << 20;

// The extra pictures block with its 8-byte trailer: the start marker, one picture record per
// file whose extension (compared in lower case) is ".bmp", ".jpg" or ".gif", the end record.
// Other files are passed over unopened. Each picture gets a fresh puzzle picture ID of the
// project (not added to it) that also differs from those drawn before it in the same block.
// BMP files are decoded and written again as 24-bit bitmaps; JPEG and GIF files are decoded to
// check them and carried as they were read, so a JPEG is not encoded a second time. A file that
// cannot be read or decoded raises its error.
MemoryStream buildExtraBlock(PuzzleProject& project, const std::vector<std::string>& pictureFiles,
                              int32_t* pictures = nullptr);

// True when the first length bytes of the file start with "MZ" and hold, where its header
// points, a PE signature with its file header. Moves the file's position.
bool isPeImage(ByteStream& file, int64_t length);

// Writes TargetFileName as the stub of SourceFileName, Package (read from its start) with its
// trailer, and the extra block of PictureFiles; then, when the project has an icon and the stub
// is a Windows executable, puts the icon into the target's icon resource 1.
//
// Every picture is read and encoded first, and an empty package is refused, so those errors
// leave any existing target as it was. The target is written atomically with mode 0755. An error
// of the icon step is raised after the target was written; the target then plays as it should
// but shows the stub's own icon.
ExeBuildResult buildExecutable(ByteStream& package, PuzzleProject& project,
                             const std::vector<std::string>& pictureFiles, const std::string& targetFileName,
                             const std::string& sourceFileName);

}  // namespace jig::exe
