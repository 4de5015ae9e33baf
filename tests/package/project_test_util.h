// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Builders and inspectors for project streams in tests.

#include <cstdint>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "package/puzzle_project.h"
#include "platform/core/bitmap32.h"
#include "support/test_files.h"

// A JPEG file of w x h with a gradient, so that resampling shows.
Bytes makeJpeg(int32_t w, int32_t h);
Bitmap32 gradientBitmap(int32_t w, int32_t h);

// A piece-template library of the typical sizes written to dir/all.qvjc; returns its path.
std::string writeTypicalLibrary(const TempDir& dir);

// A record: tag, declaredSize, content.
Bytes rec(uint16_t tag, int32_t declared, const Bytes& content = {});
// The inflated body: signature, records, End.
Bytes bodyOf(const std::vector<Bytes>& records, bool withEnd = true);
// A stream without preamble: the deflated body.
Bytes deflate(const Bytes& plain);
Bytes inflate(const Bytes& packed);

// The parts of a written project stream.
struct StreamParts {
  Bytes preamble;  // 8 bytes
  Bytes preview;   // PreviewSize bytes
  Bytes packed;    // the zlib body
  Bytes body;      // inflated
};
StreamParts splitStream(const Bytes& stream);

// The tags of a body in order, walking each record by its real length (which differs from
// declaredSize for pictures, sounds, sound slots and skin buttons).
std::vector<uint16_t> bodyTags(const Bytes& body);
// The first record with that tag (tag and size included), or empty.
Bytes findRecord(const Bytes& body, uint16_t tag);

Bytes saveProject(PuzzleProject& p);
// Loads bytes into a fresh project that writes its templates from FPieceTemplateData.
void loadProject(PuzzleProject& p, const Bytes& b);

// Adds a puzzle picture of w x h with its JPEG data.
ProjectPicture& addJpegPicture(PuzzleProject& p, int kind, int32_t w, int32_t h, uint32_t id = 0);

// A project with at least one entry of every record kind, already in the form a load leaves it
// (so loading what it writes changes nothing). Pictures are tiny.
void fillEveryRecordKind(PuzzleProject& p);
