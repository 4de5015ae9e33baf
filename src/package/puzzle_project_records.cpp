// SPDX-License-Identifier: GPL-2.0-or-later
// The records of the project's own content: sounds, sound slots, cuts, piece and picture
// settings, backgrounds, shapes, selections, and the framing of the nested script, sound-format
// and splash streams.

#include <algorithm>

#include "package/puzzle_project.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"

using namespace record_io;

namespace {

// Fixed layouts of the records read by copying DeclaredSize bytes.
constexpr int64_t kPieceSettingsSize = 12;
constexpr int64_t kPictureOrderSize = 8;
constexpr int64_t kTimeTrialSize = 12;
constexpr int64_t kPieceCountRangeSize = 16;
constexpr int64_t kBackgroundDefaultsSize = 8;
constexpr int64_t kBackgroundSize = 16;
constexpr int64_t kStartSelectionSize = 8;

void SkipPadding(TStream& s, int n) { s.Skip(n); }

void WriteZeros(TStream& s, int64_t n) {
  static const uint8_t kZeros[4096] = {};
  while (n > 0) {
    const int64_t chunk = std::min<int64_t>(n, sizeof kZeros);
    s.WriteBuffer(kZeros, chunk);
    n -= chunk;
  }
}

// Copies DeclaredSize bytes of a nested stream into a stream of its own, so that the nested
// reader can never run past the record.
TMemoryStream ReadSizedPayload(TStream& body) {
  const int32_t n = ReadDeclaredSize(body);
  TMemoryStream payload;
  payload.CopyFrom(body, n);
  payload.SetPosition(0);
  return payload;
}

void WriteSizedPayload(TStream& body, uint16_t tag, const TMemoryStream& payload) {
  WriteHead(body, tag, payload.Bytes().size());
  payload.SaveToStream(body);
}

}  // namespace

bool TJigsawProject2::ReadContentRecord(uint16_t tag, TStream& body) {
  switch (tag) {
    case ProjectTag::Picture: ReadPicture(body); return true;
    case ProjectTag::Sound: ReadSound(body); return true;
    case ProjectTag::EventSoundSlot: ReadEventSoundSlot(body); return true;
    case ProjectTag::StoredCut: ReadStoredCut(body); return true;
    case ProjectTag::PieceSettings: ReadPieceSettings(body); return true;
    case ProjectTag::PictureOrder: ReadPictureOrder(body); return true;
    case ProjectTag::TimeTrial: ReadTimeTrial(body); return true;
    case ProjectTag::PieceCountRange: ReadPieceCountRange(body); return true;
    case ProjectTag::PictureLevel: ReadPictureLevel(body); return true;
    case ProjectTag::PictureCut: ReadPictureCut(body); return true;
    case ProjectTag::BackgroundDefaults: ReadBackgroundDefaults(body); return true;
    case ProjectTag::Background: ReadBackground(body); return true;
    case ProjectTag::ActionGroup: ReadActionGroup(body); return true;
    case ProjectTag::StartSelection: ReadStartSelection(body); return true;
    case ProjectTag::PictureShapes: ReadPictureShapes(body); return true;
    case ProjectTag::StoredShapesSwitch: ReadStoredShapesSwitch(body); return true;
    case ProjectTag::PieceLook: ReadPieceLook(body); return true;
    case ProjectTag::SoundFormats: ReadSoundFormats(body); return true;
    case ProjectTag::Splash: ReadSplash(body); return true;
    case ProjectTag::StartActions: ReadActions(body, FStartActions); return true;
    case ProjectTag::CloseActions: ReadActions(body, FCloseActions); return true;
    case ProjectTag::WinActions: ReadActions(body, FWinActions); return true;
    case ProjectTag::ProjectFlags: ReadProjectFlags(body); return true;
    case ProjectTag::PieceTemplates: ReadPieceTemplates(body); return true;
    default: return false;
  }
}

// --- readers ---

void TJigsawProject2::ReadSound(TStream& body) {
  auto sound = std::make_unique<TWaveData>();
  ReadMediaRecord(body, sound->ID, sound->Name, sound->Data, sound->Extra);
  FSounds.push_back(std::move(sound));
}

void TJigsawProject2::ReadEventSoundSlot(TStream& body) {
  const int32_t declared = ReadDeclaredSize(body);
  TEventSoundRec slot;
  slot.Slot = ReadDWord(body);
  const int64_t n = declared / 4;
  if (n * 4 > body.Remaining()) throw EReadError();
  slot.SoundIDs.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) slot.SoundIDs.push_back(ReadDWord(body));
  slot.Extra = ReadSkippedExtra(body);
  FEventSounds.push_back(std::move(slot));
}

void TJigsawProject2::ReadStoredCut(TStream& body) {
  const int32_t declared = ReadDeclaredSize(body);
  if (declared < 12) throw EReadError();  // Cols, Rows and Extra at least
  const int32_t cols = ReadInt(body);
  const int32_t rows = ReadInt(body);
  FSavedPieces.Seek(0, TSeekOrigin::soEnd);
  FSavedPieces.CopyFrom(body, declared - 12);
  FSavedPieces.SetPosition(0);
  FSavedCols = cols;
  FSavedRows = rows;
  FSavedExtra = ReadSkippedExtra(body);
}

void TJigsawProject2::ReadPieceSettings(TStream& body) {
  TMemoryStream rec = ReadFixed(body, kPieceSettingsSize);
  FDefaultScale = ReadByte(rec);
  FJigsawMagnet = ReadByte(rec);
  FCutterFlag = ReadByte(rec);
  SkipPadding(rec, 1);
  FCutterColor = ReadInt(rec);
  body.Skip(ReadDWord(rec));
}

void TJigsawProject2::ReadPictureOrder(TStream& body) {
  TMemoryStream rec = ReadFixed(body, kPictureOrderSize);
  FPictureOrder = ReadByte(rec);
  SkipPadding(rec, 3);
  body.Skip(ReadDWord(rec));
}

void TJigsawProject2::ReadTimeTrial(TStream& body) {
  TMemoryStream rec = ReadFixed(body, kTimeTrialSize);
  FTimeTrial = ReadByte(rec);
  SkipPadding(rec, 3);
  FTimeTrialTicks = ReadInt(rec);
  body.Skip(ReadDWord(rec));
}

void TJigsawProject2::ReadPieceCountRange(TStream& body) {
  TMemoryStream rec = ReadFixed(body, kPieceCountRangeSize);
  FNumPiecesMin = ReadInt(rec);
  FNumPiecesMax = ReadInt(rec);
  FStoreCut = ReadByte(rec);
  SkipPadding(rec, 3);
  body.Skip(ReadDWord(rec));
}

void TJigsawProject2::ReadPictureLevel(TStream& body) {
  // A record without content carries no entry.
  if (ReadDeclaredSize(body) == 0) return;
  TPictureLevelRec level;
  level.PictureID = ReadDWord(body);
  level.NumPiecesMin = ReadInt(body);
  level.NumPiecesMax = ReadInt(body);
  level.StoreCut = ReadByte(body);
  level.Extra = ReadSkippedExtra(body);
  FPictureLevels.push_back(level);
}

// Picture cuts are read back as picture cuts (not into the stored cut, whose layout lacks the
// picture ID), so a project written and read keeps them and writes them again unchanged.
void TJigsawProject2::ReadPictureCut(TStream& body) {
  const int32_t declared = ReadDeclaredSize(body);
  if (declared < 16) throw EReadError();  // ID, Cols, Rows and Extra at least
  auto cut = std::make_unique<TPictureCutRec>();
  cut->PictureID = ReadDWord(body);
  cut->Cols = ReadDWord(body);
  cut->Rows = ReadDWord(body);
  cut->Pieces.CopyFrom(body, declared - 16);
  cut->Pieces.SetPosition(0);
  cut->Extra = ReadSkippedExtra(body);
  FPictureCuts.push_back(std::move(cut));
}

void TJigsawProject2::ReadBackgroundDefaults(TStream& body) {
  TMemoryStream rec = ReadFixed(body, kBackgroundDefaultsSize);
  FBackgroundMode = ReadInt(rec);
  FBackgroundParam = ReadInt(rec);
  // The parameter doubles as the record's Extra. A negative one skips nothing: it can only come
  // from a value set in memory, which the writer writes back without bytes behind it.
  if (FBackgroundParam > 0) body.Skip(FBackgroundParam);
}

void TJigsawProject2::ReadBackground(TStream& body) {
  TMemoryStream rec = ReadFixed(body, kBackgroundSize);
  TBackgroundRec background;
  background.PictureID = ReadDWord(rec);
  background.Mode = ReadInt(rec);
  background.Param = ReadInt(rec);
  background.Extra = ReadDWord(rec);
  body.Skip(background.Extra);
  FBackgrounds.push_back(background);
}

void TJigsawProject2::ReadActionGroup(TStream& body) {
  ReadDeclaredSize(body);
  TMemoryStream stream = ReadBlock(body);
  auto group = std::make_unique<TActionGroup>(this);
  group->LoadFromStream(stream);
  FActionGroups.push_back(std::move(group));
}

void TJigsawProject2::ReadStartSelection(TStream& body) {
  TMemoryStream rec = ReadFixed(body, kStartSelectionSize);
  FBackgroundIndex = ReadInt(rec);
  FSkinIndex = ReadInt(rec);
  FSelectionStored = true;
}

void TJigsawProject2::ReadPictureShapes(TStream& body) {
  ReadDeclaredSize(body);
  TPictureShapesRec shapes;
  shapes.PictureID = ReadDWord(body);
  const int32_t n = ReadInt(body);
  if (n < 0 || int64_t(n) * 4 > body.Remaining()) throw EReadError();
  shapes.Codes.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) shapes.Codes.push_back(ReadDWord(body));
  FPictureShapes.push_back(std::move(shapes));
}

void TJigsawProject2::ReadStoredShapesSwitch(TStream& body) {
  ReadDeclaredSize(body);
  FUseStoredShapes = ReadByte(body);
}

void TJigsawProject2::ReadPieceLook(TStream& body) {
  ReadDeclaredSize(body);
  FNoPieceRotation = ReadByte(body);
  FNoPieceShadow = ReadByte(body);
  FFlatPiece = ReadByte(body);
}

void TJigsawProject2::ReadSoundFormats(TStream& body) {
  TMemoryStream payload = ReadSizedPayload(body);
  FSoundFormats.LoadFromStream(payload);
}

void TJigsawProject2::ReadSplash(TStream& body) {
  TMemoryStream payload = ReadSizedPayload(body);
  FSplash.LoadFromStream(payload);
}

void TJigsawProject2::ReadActions(TStream& body, TActionItem& action) {
  TMemoryStream payload = ReadSizedPayload(body);
  if (payload.Size() == 0) return;
  action.LoadFromStream(payload);
}

// --- writers ---

void TJigsawProject2::WriteContentRecord(uint16_t tag, TStream& body) const {
  switch (tag) {
    case ProjectTag::Picture:
      for (const auto& picture : FPictures) WritePicture(body, *picture);
      break;
    case ProjectTag::Sound:
      for (const auto& sound : FSounds) WriteMediaRecord(body, tag, sound->ID, sound->Name, sound->Data);
      break;
    case ProjectTag::EventSoundSlot:
      for (const TEventSoundRec& slot : FEventSounds) {
        WriteHead(body, tag, uint64_t(slot.SoundIDs.size()) * 4);
        WriteDWord(body, slot.Slot);
        for (const uint32_t id : slot.SoundIDs) WriteDWord(body, id);
        WriteSkippedExtra(body);
      }
      break;
    case ProjectTag::StoredCut:
      if (FSavedCols < 1 || FSavedRows < 1) break;
      WriteHead(body, tag, uint64_t(FSavedPieces.Bytes().size()) + 12);
      WriteInt(body, FSavedCols);
      WriteInt(body, FSavedRows);
      FSavedPieces.SaveToStream(body);
      WriteSkippedExtra(body);
      break;
    case ProjectTag::PictureCut:
      for (const auto& cut : FPictureCuts) {
        WriteHead(body, tag, uint64_t(cut->Pieces.Bytes().size()) + 16);
        WriteDWord(body, cut->PictureID);
        WriteDWord(body, cut->Cols);
        WriteDWord(body, cut->Rows);
        cut->Pieces.SaveToStream(body);
        WriteSkippedExtra(body);
      }
      break;
    case ProjectTag::PieceSettings:
      WriteHead(body, tag, kPieceSettingsSize);
      WriteByte(body, FDefaultScale);
      WriteByte(body, FJigsawMagnet);
      WriteByte(body, FCutterFlag);
      WriteZeros(body, 1);
      WriteInt(body, FCutterColor);
      WriteSkippedExtra(body);
      break;
    case ProjectTag::PieceCountRange:
      WriteHead(body, tag, kPieceCountRangeSize);
      WriteInt(body, FNumPiecesMin);
      WriteInt(body, FNumPiecesMax);
      WriteByte(body, FStoreCut);
      WriteZeros(body, 3);
      WriteSkippedExtra(body);
      break;
    case ProjectTag::PictureLevel:
      for (const TPictureLevelRec& level : FPictureLevels) {
        WriteHead(body, tag, 17);
        WriteDWord(body, level.PictureID);
        WriteInt(body, level.NumPiecesMin);
        WriteInt(body, level.NumPiecesMax);
        WriteByte(body, level.StoreCut);
        WriteSkippedExtra(body);
      }
      break;
    case ProjectTag::PictureOrder:
      WriteHead(body, tag, kPictureOrderSize);
      WriteByte(body, FPictureOrder);
      WriteZeros(body, 3);
      WriteSkippedExtra(body);
      break;
    case ProjectTag::TimeTrial:
      WriteHead(body, tag, kTimeTrialSize);
      WriteByte(body, FTimeTrial);
      WriteZeros(body, 3);
      WriteInt(body, FTimeTrialTicks);
      WriteSkippedExtra(body);
      break;
    case ProjectTag::BackgroundDefaults:
      WriteHead(body, tag, kBackgroundDefaultsSize);
      WriteInt(body, FBackgroundMode);
      WriteInt(body, FBackgroundParam);
      // The reader skips FBackgroundParam bytes after the record; they are written so that the
      // value reads back.
      WriteZeros(body, std::max(FBackgroundParam, 0));
      break;
    case ProjectTag::Background:
      for (const TBackgroundRec& background : FBackgrounds) {
        WriteHead(body, tag, kBackgroundSize);
        WriteDWord(body, background.PictureID);
        WriteInt(body, background.Mode);
        WriteInt(body, background.Param);
        WriteSkippedExtra(body);
      }
      break;
    case ProjectTag::ActionGroup:
      for (const auto& group : FActionGroups) {
        TMemoryStream stream;
        group->SaveToStream(stream);
        WriteHead(body, tag, uint64_t(stream.Size()) + 4);
        WriteBlock(body, stream);
      }
      break;
    case ProjectTag::StartSelection:
      WriteHead(body, tag, kStartSelectionSize);
      WriteInt(body, FBackgroundIndex);
      WriteInt(body, FSkinIndex);
      break;
    case ProjectTag::PictureShapes:
      for (const TPictureShapesRec& shapes : FPictureShapes) {
        WriteHead(body, tag, uint64_t(shapes.Codes.size()) * 4 + 8);
        WriteDWord(body, shapes.PictureID);
        WriteInt(body, SizeField(shapes.Codes.size()));
        for (const uint32_t code : shapes.Codes) WriteDWord(body, code);
      }
      break;
    case ProjectTag::StoredShapesSwitch:
      WriteHead(body, tag, 1);
      WriteByte(body, FUseStoredShapes);
      break;
    case ProjectTag::PieceLook:
      WriteHead(body, tag, 3);
      WriteByte(body, FNoPieceRotation);
      WriteByte(body, FNoPieceShadow);
      WriteByte(body, FFlatPiece);
      break;
    case ProjectTag::SoundFormats: {
      TMemoryStream stream;
      FSoundFormats.SaveToStream(stream);
      WriteSizedPayload(body, tag, stream);
      break;
    }
    case ProjectTag::Splash: {
      TMemoryStream stream;
      FSplash.SaveToStream(stream);
      WriteSizedPayload(body, tag, stream);
      break;
    }
    case ProjectTag::StartActions:
    case ProjectTag::CloseActions:
    case ProjectTag::WinActions: {
      const TActionItem& action = tag == ProjectTag::StartActions   ? FStartActions
                                  : tag == ProjectTag::CloseActions ? FCloseActions
                                                                    : FWinActions;
      if (ActionIsEmpty(action)) break;
      TMemoryStream stream;
      action.SaveToStream(stream);
      WriteSizedPayload(body, tag, stream);
      break;
    }
    case ProjectTag::ProjectFlags: WriteProjectFlags(body); break;
    case ProjectTag::PieceTemplates: WritePieceTemplates(body); break;
    default: break;
  }
}
