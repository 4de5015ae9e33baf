// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/saved_game.h"

#include <cstring>

#include "engine/engine_layer.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/stream_io.h"

namespace jig::engine {

namespace {
// Parses and writes saved games and turns a loaded one into the cutter's input. Loading ends in
// readBody, which takes the fields in stored order, lets the version decide which are present,
// then reads the piece records and treats leftover bytes as a picture. Writing runs through
// saveToBytes, which first refreshes pieceData from savePieces when that is set. The object's
// fields are the shared state between the two directions, so toSavedCut and checkGrid judge
// whatever was last loaded or set.
float readSingle(ByteStream& s) {
  const uint32_t bits = readU32(s);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void writeSingle(ByteStream& s, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  writeU32(s, bits);
}

// Widening one side before the product keeps it from overflowing: 70000 x 70000 gives 4900000000.
// A zero side is accepted and yields zero records.
int64_t recordCount(int32_t cols, int32_t rows) {
  if (cols < 0 || rows < 0)
    throw SavedGameError("the grid of " + std::to_string(cols) + " x " + std::to_string(rows) + " pieces is negative");
  return int64_t(cols) * rows;
}
}  // namespace

void SavedGame::loadFromFile(const std::string& fileName) {
  try {
    if (!fileExists(fileName)) throw SavedGameError("no such file");
    // One read of the whole file; the fields are then parsed from memory.
    MemoryStream s(readWholeFile(fileName));
    readBody(s, kMaxPicturePixels);
  } catch (const SavedGameError&) {
    // SavedGameError derives from Error and its message is just "Error", so this handler has to
    // come first; the one below would replace the reason with that word.
    throw;
  } catch (const Error& e) {
    throw SavedGameError(e.message());
  }
}

void SavedGame::readFrom(ByteStream& stream, int64_t maxPicturePixels) {
  try {
    readBody(stream, maxPicturePixels);
  } catch (const SavedGameError&) {
    throw;
  } catch (const ReadError&) {
    throw SavedGameError("the file ends early");
  } catch (const Error& e) {
    throw SavedGameError(e.message());
  }
}

void SavedGame::loadFromBytes(const uint8_t* data, size_t size, int64_t maxPicturePixels) {
  MemoryStream s(data, int64_t(size));
  readFrom(s, maxPicturePixels);
}

void SavedGame::readBody(ByteStream& s, int64_t maxPicturePixels) {
  if (readU32(s) != kJigsawFileMagic) throw SavedGameError("not a saved game (its first four bytes are wrong)");
  const uint32_t storedVersion = readU32(s);
  const int32_t cols = readI32(s), rows = readI32(s);
  const float storedScale = readSingle(s);
  if (storedVersion < 1 || storedVersion > uint32_t(kLargeLevelFileVersion))
    throw SavedGameError("version " + std::to_string(storedVersion) + " is not one of 1 to " +
                         std::to_string(kLargeLevelFileVersion));
  piecesX = cols;
  piecesY = rows;
  scale = storedScale;
  version = int32_t(storedVersion);
  // The thresholds add up, and a field the version lacks keeps its earlier value. A version 4 file
  // sets ticks, exeName and pictureId, while level and cheatCount stay 3 and 0 on a fresh object.
  if (storedVersion >= 2) ticks = readI32(s);
  if (storedVersion >= 3) exeName = readString(s);
  if (storedVersion >= 4) pictureId = readU32(s);
  if (storedVersion >= 6) {
    level = readU8(s);
    cheatCount = readU16(s);
  }
  if (storedVersion == uint32_t(kLargeLevelFileVersion)) {
    // Only large levels are written so, and their cells are at least a few dozen pixels.
    if (!isLargeLevel(level)) throw SavedGameError();
    largeCut.cellWidth = readU16(s);
    largeCut.cellHeight = readU16(s);
    largeCut.templateSeed = readU32(s);
    if (largeCut.cellWidth == 0 || largeCut.cellHeight == 0) throw SavedGameError();
  }
  // The records must all be there before any is allocated; a short file is refused here rather
  // than read into the picture or past the end.
  const int64_t count = recordCount(cols, rows);
  // Dividing the remaining bytes avoids multiplying an unchecked count, which could overflow 64
  // bits with huge sides. Once this passes, the product below is bounded by the stream's size.
  if (count > s.remaining() / int64_t(kJigsawArrayDataSize))
    throw SavedGameError("the file ends before the " + std::to_string(count) + " piece records of its " +
                         std::to_string(cols) + " x " + std::to_string(rows) + " grid");
  const std::vector<uint8_t> records = readBytes(s, count * int64_t(kJigsawArrayDataSize));
  pieceData.resize(size_t(count));
  for (size_t k = 0; k < size_t(count); ++k) pieceData[k] = unpackArrayData(records.data() + k * kJigsawArrayDataSize);
  // What follows the records decides whether there is a picture, not the version. The assignment
  // clears a picture left from an earlier load.
  if (s.remaining() == 0) {
    picture = Bitmap32();
    return;
  }
  const std::vector<uint8_t> bmp = readBytes(s, s.remaining());
  try {
    picture = decodeBmp(bmp.data(), bmp.size(), maxPicturePixels);
  } catch (const Error& e) {
    throw SavedGameError("its picture: " + e.message());
  }
}

// Records are gathered in a local vector and moved in only at the end, so a grid that is too small
// throws with pieceData unchanged. Surplus rows or columns are ignored.
void SavedGame::takeSavePieces() {
  if (!savePieces) return;
  const PieceRows& pieces = *savePieces;
  // Also rejects negative sides, which the size_t casts below would otherwise turn into enormous
  // values.
  const int64_t count = recordCount(piecesX, piecesY);
  if (pieces.size() < size_t(piecesY)) throw SavedGameError("the pieces do not fill the grid");
  std::vector<StoredPieceRecord> data;
  data.reserve(size_t(count));
  for (int32_t r = 0; r < piecesY; ++r) {
    if (pieces[size_t(r)].size() < size_t(piecesX)) throw SavedGameError("the pieces do not fill the grid");
    for (int32_t c = 0; c < piecesX; ++c) data.push_back(pieces[size_t(r)][size_t(c)].arrayData());
  }
  pieceData = std::move(data);
}

std::vector<uint8_t> SavedGame::saveToBytes() {
  takeSavePieces();
  // Matters when savePieces is null and pieceData is written as it stands; a mismatch would
  // produce a file whose header disagrees with its records.
  if (int64_t(pieceData.size()) != recordCount(piecesX, piecesY))
    throw SavedGameError("the piece records do not fill the grid");
  const bool large = isLargeLevel(level);
  // Checked before the narrowing to 16 bits: a width of 65536 would be stored as 0, which readBody
  // refuses.
  if (large && (largeCut.cellWidth <= 0 || largeCut.cellWidth > 65535 || largeCut.cellHeight <= 0 ||
                largeCut.cellHeight > 65535))
    throw SavedGameError("the cell size is out of range");
  MemoryStream s;
  writeU32(s, kJigsawFileMagic);
  // The level picks the version, not the version field, so a game loaded from version 2 is written
  // as 6 or 7. The writes below must keep readBody's order.
  writeU32(s, uint32_t(large ? kLargeLevelFileVersion : kJigsawFileVersion));
  writeI32(s, piecesX);
  writeI32(s, piecesY);
  writeSingle(s, scale);
  writeI32(s, ticks);
  writeString(s, exeName);
  writeU32(s, pictureId);
  writeU8(s, level);
  writeU16(s, cheatCount);
  if (large) {
    writeU16(s, uint16_t(largeCut.cellWidth));
    writeU16(s, uint16_t(largeCut.cellHeight));
    writeU32(s, largeCut.templateSeed);
  }
  for (const StoredPieceRecord& d : pieceData) {
    const StoredPieceBytes b = packArrayData(d);
    s.writeExactly(b.data(), int64_t(b.size()));
  }
  return s.takeBytes();
}

void SavedGame::saveToFile(const std::string& fileName) {
  // The bytes are complete before the file is touched, so a grid or cell size error leaves it as
  // it was.
  const std::vector<uint8_t> bytes = saveToBytes();
  atomicWriteFile(fileName, bytes.data(), bytes.size());
}

void SavedGame::checkGrid(int32_t cols, int32_t rows) const {
  if (piecesX != cols || piecesY != rows || int64_t(pieceData.size()) != recordCount(cols, rows))
    throw SavedGameError("the grid is not the one the picture is cut into");
}

SavedCut SavedGame::toSavedCut() const {
  // readBody accepts a grid with a zero side, so it is turned away here.
  if (piecesX < 1 || piecesY < 1) throw SavedGameError("the grid has no pieces");
  // Comparing the sides with themselves leaves only the record count to be tested.
  checkGrid(piecesX, piecesY);
  if (level > kLastLevel)
    throw SavedGameError("level " + std::to_string(level) + " is not one of 0 to " + std::to_string(kLastLevel));
  if (isLargeLevel(level) && largeCut.empty()) throw SavedGameError("a large level's cell size is missing");
  for (const StoredPieceRecord& d : pieceData)
    if (d.quarterTurns > 3 || d.startRotation > 3 || d.state > 1)
      throw SavedGameError("a piece record holds a turn or state no cut makes");
  SavedCut cut;
  cut.level = level;
  cut.piecesX = piecesX;
  cut.piecesY = piecesY;
  cut.picture = picture;
  cut.pieces = pieceData;
  cut.largeCut = largeCut;
  return cut;
}

bool looksLikeSavedGame(const uint8_t* data, size_t size) {
  // Twenty bytes are the fields present in every version: magic, version, columns, rows and scale,
  // four bytes each.
  if (!data || size < 20) return false;
  auto u32 = [&](size_t at) {
    // Each byte is widened to unsigned before shifting, so a high byte of 128 or more does not
    // shift into a sign bit. The result is little-endian on any host.
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
  };
  const uint32_t version = u32(4);
  return u32(0) == kJigsawFileMagic && version >= 1 && version <= uint32_t(kLargeLevelFileVersion);
}

}  // namespace jig::engine
