// SPDX-License-Identifier: GPL-2.0-or-later
// The extra pictures block and its assignment to a project, with the picture conversions.
#include <cstddef>
#include <cstdint>

#include "app/all_layers.h"
#include "package/puzzle_project.h"
#include "package/replacement_pictures.h"
#include "platform/core/errors.h"
#include "platform/core/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PuzzleProject project;
  project.setMaxPicturePixels(1 << 16);
  project.addPicture(0, 1);
  project.addPicture(1, 0x10000);
  project.backgroundIndex = 1;
  try {
    MemoryStream in(data, static_cast<int64_t>(size));
    applyExtraPictures(in, project);
  } catch (const Error&) {
    // Malformed blocks and pictures must fail with one of the system's errors.
  }
  return 0;
}
