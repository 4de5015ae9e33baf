// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/saved_game.h"

#include <cstring>

#include "platform/codecs/bmp_codec.h"
#include "platform/core/files.h"
#include "platform/core/stream_io.h"

namespace {
float ReadSingle(TStream& s) {
  const uint32_t bits = ReadDWord(s);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void WriteSingle(TStream& s, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  WriteDWord(s, bits);
}

int64_t RecordCount(int32_t cols, int32_t rows) {
  if (cols < 0 || rows < 0) throw EJigsawFileError();
  return int64_t(cols) * rows;
}
}  // namespace

void TJigsawFile::LoadFromFile(const std::string& FileName) {
  try {
    if (!FileExists(FileName)) throw EJigsawFileError();
    // One read of the whole file; the fields are then parsed from memory.
    TMemoryStream s(ReadWholeFile(FileName));
    ReadBody(s, kMaxPicturePixels);
  } catch (const Exception&) {
    throw EJigsawFileError();
  }
}

void TJigsawFile::LoadFromStream(TStream& Stream, int64_t MaxPicturePixels) {
  try {
    ReadBody(Stream, MaxPicturePixels);
  } catch (const Exception&) {
    throw EJigsawFileError();
  }
}

void TJigsawFile::LoadFromBytes(const uint8_t* Data, size_t Size, int64_t MaxPicturePixels) {
  TMemoryStream s(Data, int64_t(Size));
  LoadFromStream(s, MaxPicturePixels);
}

void TJigsawFile::ReadBody(TStream& s, int64_t maxPicturePixels) {
  if (ReadDWord(s) != kJigsawFileMagic) throw EJigsawFileError();
  const uint32_t version = ReadDWord(s);
  const int32_t cols = ReadInt(s), rows = ReadInt(s);
  const float scale = ReadSingle(s);
  if (version < 1 || version > 6) throw EJigsawFileError();
  PiecesX = cols;
  PiecesY = rows;
  Scale = scale;
  Version = int32_t(version);
  if (version >= 2) Ticks = ReadInt(s);
  if (version >= 3) ExeName = ReadString(s);
  if (version >= 4) PictureID = ReadDWord(s);
  if (version == 6) {
    Level = ReadByte(s);
    CheatCount = ReadUWord(s);
  }
  // The records must all be there before any is allocated; a short file is refused here rather
  // than read into the picture or past the end.
  const int64_t count = RecordCount(cols, rows);
  if (count > s.Remaining() / int64_t(kJigsawArrayDataSize)) throw EJigsawFileError();
  const std::vector<uint8_t> records = ReadBytes(s, count * int64_t(kJigsawArrayDataSize));
  PieceData.resize(size_t(count));
  for (size_t k = 0; k < size_t(count); ++k) PieceData[k] = UnpackArrayData(records.data() + k * kJigsawArrayDataSize);
  if (s.Remaining() == 0) {
    Picture = TBitmap32();
    return;
  }
  const std::vector<uint8_t> bmp = ReadBytes(s, s.Remaining());
  Picture = DecodeBmp(bmp.data(), bmp.size(), maxPicturePixels);
}

void TJigsawFile::TakeSavePieces() {
  if (!SavePieces) return;
  const TPieces& pieces = *SavePieces;
  const int64_t count = RecordCount(PiecesX, PiecesY);
  if (pieces.size() < size_t(PiecesY)) throw EJigsawFileError();
  std::vector<TJigsawArrayData> data;
  data.reserve(size_t(count));
  for (int32_t r = 0; r < PiecesY; ++r) {
    if (pieces[size_t(r)].size() < size_t(PiecesX)) throw EJigsawFileError();
    for (int32_t c = 0; c < PiecesX; ++c) data.push_back(pieces[size_t(r)][size_t(c)].ArrayData());
  }
  PieceData = std::move(data);
}

std::vector<uint8_t> TJigsawFile::SaveToBytes() {
  TakeSavePieces();
  if (int64_t(PieceData.size()) != RecordCount(PiecesX, PiecesY)) throw EJigsawFileError();
  TMemoryStream s;
  WriteDWord(s, kJigsawFileMagic);
  WriteDWord(s, uint32_t(kJigsawFileVersion));
  WriteInt(s, PiecesX);
  WriteInt(s, PiecesY);
  WriteSingle(s, Scale);
  WriteInt(s, Ticks);
  WriteString(s, ExeName);
  WriteDWord(s, PictureID);
  WriteByte(s, Level);
  WriteUWord(s, CheatCount);
  for (const TJigsawArrayData& d : PieceData) {
    const TJigsawArrayBytes b = PackArrayData(d);
    s.WriteBuffer(b.data(), int64_t(b.size()));
  }
  return s.TakeBytes();
}

void TJigsawFile::SaveToFile(const std::string& FileName) {
  const std::vector<uint8_t> bytes = SaveToBytes();
  AtomicWriteFile(FileName, bytes.data(), bytes.size());
}

void TJigsawFile::CheckGrid(int32_t Cols, int32_t Rows) const {
  if (PiecesX != Cols || PiecesY != Rows || int64_t(PieceData.size()) != RecordCount(Cols, Rows))
    throw EJigsawFileError();
}

TSavedCut TJigsawFile::ToSavedCut() const {
  if (PiecesX < 1 || PiecesY < 1) throw EJigsawFileError();
  CheckGrid(PiecesX, PiecesY);
  if (Level > 5) throw EJigsawFileError();
  for (const TJigsawArrayData& d : PieceData)
    if (d.Rotation > 3 || d.StartRotation > 3 || d.State > 1) throw EJigsawFileError();
  TSavedCut cut;
  cut.Level = Level;
  cut.PiecesX = PiecesX;
  cut.PiecesY = PiecesY;
  cut.Picture = Picture;
  cut.Pieces = PieceData;
  return cut;
}

bool LooksLikeSavedGame(const uint8_t* Data, size_t Size) {
  if (!Data || Size < 20) return false;
  auto u32 = [&](size_t at) {
    return uint32_t(Data[at]) | uint32_t(Data[at + 1]) << 8 | uint32_t(Data[at + 2]) << 16 |
           uint32_t(Data[at + 3]) << 24;
  };
  const uint32_t version = u32(4);
  return u32(0) == kJigsawFileMagic && version >= 1 && version <= 6;
}
