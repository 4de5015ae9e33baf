// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pieces/piece_cutter.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/bitmap32.h"
#include "platform/core/errors.h"
#include "platform/core/event_sender.h"
#include "platform/core/streams.h"

// Every failure to read a saved game, whatever its cause, carries the message "Error".
class EJigsawFileError : public Exception {
 public:
  EJigsawFileError() : Exception("Error") {}
  using Exception::Exception;
};

constexpr uint32_t kJigsawFileMagic = 80303;
constexpr int32_t kJigsawFileVersion = 6;  // the version written

// A saved game (".jsw"): reads versions 1 to 6, writes version 6.
//
// Version 6 stores no picture: PictureID names the round's picture in the package, and the
// stored piece records with the same picture and level rebuild identical sprites.
class TJigsawFile : public TObject {
 public:
  TJigsawFile() = default;

  // Any failure raises EJigsawFileError("Error"). Fields are filled as they are read, so after a
  // failure the object holds a part of the file and is to be discarded. Every count is checked
  // against the bytes that remain before anything is allocated.
  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(TStream& Stream, int64_t MaxPicturePixels = kMaxPicturePixels);
  void LoadFromBytes(const uint8_t* Data, size_t Size, int64_t MaxPicturePixels = kMaxPicturePixels);

  // The pieces the next write stores; they must outlive it. Without them the write stores
  // PieceData as it stands.
  void SetPieces(const TPieces& Pieces) { SavePieces = &Pieces; }
  // Version 6, through a temporary file renamed over FileName, so a failed write leaves an older
  // game intact. Write failures are the platform's stream and file errors; pieces that do not
  // fill PiecesX x PiecesY raise EJigsawFileError.
  void SaveToFile(const std::string& FileName);
  std::vector<uint8_t> SaveToBytes();

  // The restore's input for the cutter. Raises EJigsawFileError unless the records fill the grid
  // exactly and every record is one a cut can make (rotation 0..3, state 0 or 1)
  // and the level is one of the six.
  TSavedCut ToSavedCut() const;
  // Raises EJigsawFileError unless the file's grid is Cols x Rows (the grid the template
  // collection chose for the picture and level) and its records fill it.
  void CheckGrid(int32_t Cols, int32_t Rows) const;

  TBitmap32 Picture;                    // versions 1 to 5 carry it; the host sets it otherwise
  const TPieces* SavePieces = nullptr;  // not owned
  int32_t PiecesX = 0;
  int32_t PiecesY = 0;
  float Scale = 0;
  std::vector<TJigsawArrayData> PieceData;  // row-major
  int32_t Ticks = 0;
  std::string ExeName;
  int32_t Version = 0;
  uint32_t PictureID = 0;
  uint8_t Level = 3;
  uint16_t CheatCount = 0;

 private:
  void ReadBody(TStream& s, int64_t maxPicturePixels);
  void TakeSavePieces();
};

// True when the bytes start like a saved game: the magic and a version this reader knows.
bool LooksLikeSavedGame(const uint8_t* Data, size_t Size);
