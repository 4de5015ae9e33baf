// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_layer.h"
#include "pieces/large_levels.h"
#include "pieces/piece_cutter.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/bitmap32.h"
#include "platform/core/errors.h"
#include "platform/core/event_sender.h"
#include "platform/core/streams.h"

namespace jig::engine {

// Every failure to read a saved game, whatever its cause, carries the message "Error"; the
// reason says what was wrong, for tools that name it.
class SavedGameError : public Error {
 public:
  explicit SavedGameError(std::string reason = "not a saved game") : Error("Error"), m_reason(std::move(reason)) {}
  const std::string& reason() const { return m_reason; }

 private:
  std::string m_reason;
};

constexpr uint32_t kJigsawFileMagic = 80303;
constexpr int32_t kJigsawFileVersion = 6;  // the version written for levels 0..5
// The version written for levels 6..9 alone: version 6, then the cell and the seed their
// templates were drawn with (u16 cell width, u16 cell height, u32 seed) before the records.
// Readers of versions 1..6 refuse it, as they must: they could not cut its pieces.
constexpr int32_t kLargeLevelFileVersion = 7;

// A saved game (".jsw"): reads versions 1 to 7, writes version 6, or 7 for a large level.
//
// Versions 6 and 7 store no picture: PictureID names the round's picture in the package, and the
// stored piece records with the same picture and level rebuild identical sprites.
class SavedGame : public EventSender {
 public:
  SavedGame() = default;

  // Any failure raises SavedGameError("Error"). Fields are filled as they are read, so after a
  // failure the object holds a part of the file and is to be discarded. Every count is checked
  // against the bytes that remain before anything is allocated.
  void loadFromFile(const std::string& fileName);
  void readFrom(ByteStream& stream, int64_t maxPicturePixels = kMaxPicturePixels);
  void loadFromBytes(const uint8_t* data, size_t size, int64_t maxPicturePixels = kMaxPicturePixels);

  // The pieces the next write stores; they must outlive it. Without them the write stores
  // PieceData as it stands.
  void setPieces(const PieceRows& pieces) { savePieces = &pieces; }
  // Version 6 (7 for a large level), through a temporary file renamed over fileName, so a failed write leaves an older
  // game intact. Write failures are the platform's stream and file errors; pieces that do not
  // fill piecesX x piecesY raise SavedGameError.
  void saveToFile(const std::string& fileName);
  std::vector<uint8_t> saveToBytes();

  // The restore's input for the cutter. Raises SavedGameError unless the records fill the grid
  // exactly and every record is one a cut can make (rotation 0..3, state 0 or 1)
  // and the level is one of the ten (6..9 only with the cell they were cut for).
  SavedCut toSavedCut() const;
  // Raises SavedGameError unless the file's grid is Cols x Rows (the grid the template
  // collection chose for the picture and level) and its records fill it.
  void checkGrid(int32_t cols, int32_t rows) const;

  Bitmap32 picture;                    // versions 1 to 5 carry it; the host sets it otherwise
  const PieceRows* savePieces = nullptr;  // not owned
  int32_t piecesX = 0;
  int32_t piecesY = 0;
  float scale = 0;
  std::vector<StoredPieceRecord> pieceData;  // row-major
  int32_t ticks = 0;
  std::string exeName;
  int32_t version = 0;
  uint32_t pictureId = 0;
  uint8_t level = 3;
  uint16_t cheatCount = 0;
  LargeCut largeCut;  // version 7; written whenever the level is 6..9

 private:
  void readBody(ByteStream& s, int64_t maxPicturePixels);
  void takeSavePieces();
};

// True when the bytes start like a saved game: the magic and a version this reader knows.
bool looksLikeSavedGame(const uint8_t* data, size_t size);

}  // namespace jig::engine
