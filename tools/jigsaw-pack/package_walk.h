// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The record frames of a package as they lie in its inflated body, and the project as those
// records carry it, for `inspect` and `unpack`.

#include <cstdint>
#include <string>
#include <vector>

#include "pack_layer.h"
#include "package/puzzle_project.h"

namespace jig::pack {

struct RecordFrame {
  uint16_t tag = 0;
  int32_t size = 0;    // declaredSize as stored
  int64_t offset = 0;  // of the tag, in the inflated body
  int64_t span = 0;    // bytes after the size field that the record's reader takes, Extras included
};

struct PackageRecordWalk {
  bool hasPreamble = false;
  std::vector<uint8_t> body;  // inflated
  std::vector<RecordFrame> records;
  // Why the walk stopped before the End record; empty when it reached it. Records before the
  // damage are listed.
  std::string error;
  int64_t errorOffset = 0;
};

// Whether the bytes start like a package (the preamble's magic, or a zlib header).
bool looksLikePackage(const std::vector<uint8_t>& bytes);

// Inflates the body and walks its frames. A body that does not inflate, or lacks the signature,
// raises an Error; a frame whose size runs past the end stops the walk with Error set.
PackageRecordWalk walkPackage(const std::vector<uint8_t>& package);

// The content of a walked record: the Span bytes after its size field.
const uint8_t* recordContent(const PackageRecordWalk& walk, const RecordFrame& frame);
int32_t recordCount(const PackageRecordWalk& walk, uint16_t tag);

// Loads the package into a fresh project and takes out again what the loader adds on its own
// (edge codes, background entries, button actions, a skin made from an old skin bitmap, a
// default sound-format table), so the project holds what the records carry. The walk must be
// of the same bytes and complete.
void loadStoredProject(const std::vector<uint8_t>& package, const PackageRecordWalk& walk,
                       PuzzleProject& project);

// The picture IDs of the package's picture records, in order, from the walk alone.
std::vector<uint32_t> walkedPictureIDs(const PackageRecordWalk& walk);

}  // namespace jig::pack
