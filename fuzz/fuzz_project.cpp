// SPDX-License-Identifier: GPL-2.0-or-later
// The project stream reader: preamble, preview, inflated body and every record reader behind it.
// An input that starts with the body signature is taken as an inflated body and deflated first,
// so that mutations reach the records instead of dying in the zlib check. A project that loads
// must also save.
#include <cstddef>
#include <cstdint>

#include "app/all_layers.h"
#include "package/puzzle_project.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Small caps keep a few bytes from asking for much memory or time in decoders and cuts.
  setInflateCap(16 << 20);
  PuzzleProject project;
  project.setTemplateLibraryPath("");
  project.setMaxPicturePixels(1 << 16);
  try {
    MemoryStream in(data, static_cast<int64_t>(size));
    if (size >= 4 && data[0] == 3 && data[1] == 'P' && data[2] == 'Z' && data[3] == 'Z') {
      MemoryStream packed;
      deflateStream(in, packed);
      project.readFrom(packed);
    } else {
      project.readFrom(in);
    }
  } catch (const Error&) {
    return 0;  // malformed input must fail with one of the system's errors
  }
  try {
    MemoryStream out;
    project.writeTo(out);
  } catch (const Error&) {
    // Pictures that do not decode fail the preview or a cut; that is an error, not a crash.
  }
  return 0;
}
