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

void skipPadding(ByteStream& s, int n) { s.skip(n); }

void writeZeros(ByteStream& s, int64_t n) {
  static const uint8_t kZeros[4096] = {};
  while (n > 0) {
    const int64_t chunk = std::min<int64_t>(n, sizeof kZeros);
    s.writeBuffer(kZeros, chunk);
    n -= chunk;
  }
}

// Copies DeclaredSize bytes of a nested stream into a stream of its own, so that the nested
// reader can never run past the record.
MemoryStream readSizedPayload(ByteStream& body) {
  const int32_t n = readDeclaredSize(body);
  MemoryStream payload;
  payload.copyFrom(body, n);
  payload.setPosition(0);
  return payload;
}

void writeSizedPayload(ByteStream& body, uint16_t tag, const MemoryStream& payload) {
  writeHead(body, tag, payload.bytes().size());
  payload.saveToStream(body);
}

}  // namespace

bool PuzzleProject::readContentRecord(uint16_t tag, ByteStream& body) {
  switch (tag) {
    case project_tag::kPicture: readPicture(body); return true;
    case project_tag::kSound: readSound(body); return true;
    case project_tag::kEventSoundSlot: readEventSoundSlot(body); return true;
    case project_tag::kStoredCut: readStoredCut(body); return true;
    case project_tag::kPieceSettings: readPieceSettings(body); return true;
    case project_tag::kPictureOrder: readPictureOrder(body); return true;
    case project_tag::kTimeTrial: readTimeTrial(body); return true;
    case project_tag::kPieceCountRange: readPieceCountRange(body); return true;
    case project_tag::kPictureLevel: readPictureLevel(body); return true;
    case project_tag::kPictureCut: readPictureCut(body); return true;
    case project_tag::kBackgroundDefaults: readBackgroundDefaults(body); return true;
    case project_tag::kBackground: readBackground(body); return true;
    case project_tag::kActionGroup: readActionGroup(body); return true;
    case project_tag::kStartSelection: readStartSelection(body); return true;
    case project_tag::kPictureShapes: readPictureShapes(body); return true;
    case project_tag::kStoredShapesSwitch: readStoredShapesSwitch(body); return true;
    case project_tag::kPieceLook: readPieceLook(body); return true;
    case project_tag::kSoundFormats: readSoundFormats(body); return true;
    case project_tag::kSplash: readSplash(body); return true;
    case project_tag::kStartActions: readActions(body, startActions); return true;
    case project_tag::kCloseActions: readActions(body, closeActions); return true;
    case project_tag::kWinActions: readActions(body, winActions); return true;
    case project_tag::kProjectFlags: readProjectFlags(body); return true;
    case project_tag::kPieceTemplates: readPieceTemplates(body); return true;
    default: return false;
  }
}

// --- readers ---

void PuzzleProject::readSound(ByteStream& body) {
  auto sound = std::make_unique<SoundClipData>();
  readMediaRecord(body, sound->id, sound->name, sound->data, sound->extra);
  sounds.push_back(std::move(sound));
}

void PuzzleProject::readEventSoundSlot(ByteStream& body) {
  const int32_t declared = readDeclaredSize(body);
  EventSounds slot;
  slot.slot = readDWord(body);
  const int64_t n = declared / 4;
  if (n * 4 > body.remaining()) throw ReadError();
  slot.soundIDs.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) slot.soundIDs.push_back(readDWord(body));
  slot.extra = readSkippedExtra(body);
  eventSounds.push_back(std::move(slot));
}

void PuzzleProject::readStoredCut(ByteStream& body) {
  const int32_t declared = readDeclaredSize(body);
  if (declared < 12) throw ReadError();  // Cols, Rows and Extra at least
  const int32_t cols = readInt(body);
  const int32_t rows = readInt(body);
  savedPieces.seek(0, SeekOrigin::End);
  savedPieces.copyFrom(body, declared - 12);
  savedPieces.setPosition(0);
  savedCols = cols;
  savedRows = rows;
  savedExtra = readSkippedExtra(body);
}

void PuzzleProject::readPieceSettings(ByteStream& body) {
  MemoryStream rec = readFixed(body, kPieceSettingsSize);
  defaultScale = readByte(rec);
  jigsawMagnet = readByte(rec);
  cutterFlag = readByte(rec);
  skipPadding(rec, 1);
  cutterColor = readInt(rec);
  body.skip(readDWord(rec));
}

void PuzzleProject::readPictureOrder(ByteStream& body) {
  MemoryStream rec = readFixed(body, kPictureOrderSize);
  pictureOrder = readByte(rec);
  skipPadding(rec, 3);
  body.skip(readDWord(rec));
}

void PuzzleProject::readTimeTrial(ByteStream& body) {
  MemoryStream rec = readFixed(body, kTimeTrialSize);
  timeTrial = readByte(rec);
  skipPadding(rec, 3);
  timeTrialTicks = readInt(rec);
  body.skip(readDWord(rec));
}

void PuzzleProject::readPieceCountRange(ByteStream& body) {
  MemoryStream rec = readFixed(body, kPieceCountRangeSize);
  numPiecesMin = readInt(rec);
  numPiecesMax = readInt(rec);
  storeCut = readByte(rec);
  skipPadding(rec, 3);
  body.skip(readDWord(rec));
}

void PuzzleProject::readPictureLevel(ByteStream& body) {
  // A record without content carries no entry.
  if (readDeclaredSize(body) == 0) return;
  PicturePieceRange level;
  level.pictureId = readDWord(body);
  level.numPiecesMin = readInt(body);
  level.numPiecesMax = readInt(body);
  level.storeCut = readByte(body);
  level.extra = readSkippedExtra(body);
  pictureLevels.push_back(level);
}

// Picture cuts are read back as picture cuts (not into the stored cut, whose layout lacks the
// picture ID), so a project written and read keeps them and writes them again unchanged.
void PuzzleProject::readPictureCut(ByteStream& body) {
  const int32_t declared = readDeclaredSize(body);
  if (declared < 16) throw ReadError();  // ID, Cols, Rows and Extra at least
  auto cut = std::make_unique<StoredCut>();
  cut->pictureId = readDWord(body);
  cut->cols = readDWord(body);
  cut->rows = readDWord(body);
  cut->pieces.copyFrom(body, declared - 16);
  cut->pieces.setPosition(0);
  cut->extra = readSkippedExtra(body);
  pictureCuts.push_back(std::move(cut));
}

void PuzzleProject::readBackgroundDefaults(ByteStream& body) {
  MemoryStream rec = readFixed(body, kBackgroundDefaultsSize);
  backgroundMode = readInt(rec);
  backgroundParam = readInt(rec);
  // The parameter doubles as the record's Extra. A negative one skips nothing: it can only come
  // from a value set in memory, which the writer writes back without bytes behind it.
  if (backgroundParam > 0) body.skip(backgroundParam);
}

void PuzzleProject::readBackground(ByteStream& body) {
  MemoryStream rec = readFixed(body, kBackgroundSize);
  BackgroundSettings background;
  background.pictureId = readDWord(rec);
  background.mode = readInt(rec);
  background.param = readInt(rec);
  background.extra = readDWord(rec);
  body.skip(background.extra);
  backgrounds.push_back(background);
}

void PuzzleProject::readActionGroup(ByteStream& body) {
  readDeclaredSize(body);
  MemoryStream stream = readBlock(body);
  auto group = std::make_unique<ScriptActionList>(this);
  group->loadFromStream(stream);
  actionGroups.push_back(std::move(group));
}

void PuzzleProject::readStartSelection(ByteStream& body) {
  MemoryStream rec = readFixed(body, kStartSelectionSize);
  backgroundIndex = readInt(rec);
  skinIndex = readInt(rec);
  selectionStored = true;
}

void PuzzleProject::readPictureShapes(ByteStream& body) {
  readDeclaredSize(body);
  PictureEdgeCodes shapes;
  shapes.pictureId = readDWord(body);
  const int32_t n = readInt(body);
  if (n < 0 || int64_t(n) * 4 > body.remaining()) throw ReadError();
  shapes.codes.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) shapes.codes.push_back(readDWord(body));
  pictureShapes.push_back(std::move(shapes));
}

void PuzzleProject::readStoredShapesSwitch(ByteStream& body) {
  readDeclaredSize(body);
  useStoredShapes = readByte(body);
}

void PuzzleProject::readPieceLook(ByteStream& body) {
  readDeclaredSize(body);
  noPieceRotation = readByte(body);
  noPieceShadow = readByte(body);
  flatPiece = readByte(body);
}

void PuzzleProject::readSoundFormats(ByteStream& body) {
  MemoryStream payload = readSizedPayload(body);
  soundFormats.loadFromStream(payload);
}

void PuzzleProject::readSplash(ByteStream& body) {
  MemoryStream payload = readSizedPayload(body);
  splash.loadFromStream(payload);
}

void PuzzleProject::readActions(ByteStream& body, ScriptAction& action) {
  MemoryStream payload = readSizedPayload(body);
  if (payload.size() == 0) return;
  action.loadFromStream(payload);
}

// --- writers ---

void PuzzleProject::writeContentRecord(uint16_t tag, ByteStream& body) const {
  switch (tag) {
    case project_tag::kPicture:
      for (const auto& picture : pictures) writePicture(body, *picture);
      break;
    case project_tag::kSound:
      for (const auto& sound : sounds) writeMediaRecord(body, tag, sound->id, sound->name, sound->data);
      break;
    case project_tag::kEventSoundSlot:
      for (const EventSounds& slot : eventSounds) {
        writeHead(body, tag, uint64_t(slot.soundIDs.size()) * 4);
        writeDWord(body, slot.slot);
        for (const uint32_t id : slot.soundIDs) writeDWord(body, id);
        writeSkippedExtra(body);
      }
      break;
    case project_tag::kStoredCut:
      if (savedCols < 1 || savedRows < 1) break;
      writeHead(body, tag, uint64_t(savedPieces.bytes().size()) + 12);
      writeInt(body, savedCols);
      writeInt(body, savedRows);
      savedPieces.saveToStream(body);
      writeSkippedExtra(body);
      break;
    case project_tag::kPictureCut:
      for (const auto& cut : pictureCuts) {
        writeHead(body, tag, uint64_t(cut->pieces.bytes().size()) + 16);
        writeDWord(body, cut->pictureId);
        writeDWord(body, cut->cols);
        writeDWord(body, cut->rows);
        cut->pieces.saveToStream(body);
        writeSkippedExtra(body);
      }
      break;
    case project_tag::kPieceSettings:
      writeHead(body, tag, kPieceSettingsSize);
      writeByte(body, defaultScale);
      writeByte(body, jigsawMagnet);
      writeByte(body, cutterFlag);
      writeZeros(body, 1);
      writeInt(body, cutterColor);
      writeSkippedExtra(body);
      break;
    case project_tag::kPieceCountRange:
      writeHead(body, tag, kPieceCountRangeSize);
      writeInt(body, numPiecesMin);
      writeInt(body, numPiecesMax);
      writeByte(body, storeCut);
      writeZeros(body, 3);
      writeSkippedExtra(body);
      break;
    case project_tag::kPictureLevel:
      for (const PicturePieceRange& level : pictureLevels) {
        writeHead(body, tag, 17);
        writeDWord(body, level.pictureId);
        writeInt(body, level.numPiecesMin);
        writeInt(body, level.numPiecesMax);
        writeByte(body, level.storeCut);
        writeSkippedExtra(body);
      }
      break;
    case project_tag::kPictureOrder:
      writeHead(body, tag, kPictureOrderSize);
      writeByte(body, pictureOrder);
      writeZeros(body, 3);
      writeSkippedExtra(body);
      break;
    case project_tag::kTimeTrial:
      writeHead(body, tag, kTimeTrialSize);
      writeByte(body, timeTrial);
      writeZeros(body, 3);
      writeInt(body, timeTrialTicks);
      writeSkippedExtra(body);
      break;
    case project_tag::kBackgroundDefaults:
      writeHead(body, tag, kBackgroundDefaultsSize);
      writeInt(body, backgroundMode);
      writeInt(body, backgroundParam);
      // The reader skips FBackgroundParam bytes after the record; they are written so that the
      // value reads back.
      writeZeros(body, std::max(backgroundParam, 0));
      break;
    case project_tag::kBackground:
      for (const BackgroundSettings& background : backgrounds) {
        writeHead(body, tag, kBackgroundSize);
        writeDWord(body, background.pictureId);
        writeInt(body, background.mode);
        writeInt(body, background.param);
        writeSkippedExtra(body);
      }
      break;
    case project_tag::kActionGroup:
      for (const auto& group : actionGroups) {
        MemoryStream stream;
        group->saveToStream(stream);
        writeHead(body, tag, uint64_t(stream.size()) + 4);
        writeBlock(body, stream);
      }
      break;
    case project_tag::kStartSelection:
      writeHead(body, tag, kStartSelectionSize);
      writeInt(body, backgroundIndex);
      writeInt(body, skinIndex);
      break;
    case project_tag::kPictureShapes:
      for (const PictureEdgeCodes& shapes : pictureShapes) {
        writeHead(body, tag, uint64_t(shapes.codes.size()) * 4 + 8);
        writeDWord(body, shapes.pictureId);
        writeInt(body, sizeField(shapes.codes.size()));
        for (const uint32_t code : shapes.codes) writeDWord(body, code);
      }
      break;
    case project_tag::kStoredShapesSwitch:
      writeHead(body, tag, 1);
      writeByte(body, useStoredShapes);
      break;
    case project_tag::kPieceLook:
      writeHead(body, tag, 3);
      writeByte(body, noPieceRotation);
      writeByte(body, noPieceShadow);
      writeByte(body, flatPiece);
      break;
    case project_tag::kSoundFormats: {
      MemoryStream stream;
      soundFormats.saveToStream(stream);
      writeSizedPayload(body, tag, stream);
      break;
    }
    case project_tag::kSplash: {
      MemoryStream stream;
      splash.saveToStream(stream);
      writeSizedPayload(body, tag, stream);
      break;
    }
    case project_tag::kStartActions:
    case project_tag::kCloseActions:
    case project_tag::kWinActions: {
      const ScriptAction& action = tag == project_tag::kStartActions   ? startActions
                                  : tag == project_tag::kCloseActions ? closeActions
                                                                    : winActions;
      if (actionIsEmpty(action)) break;
      MemoryStream stream;
      action.saveToStream(stream);
      writeSizedPayload(body, tag, stream);
      break;
    }
    case project_tag::kProjectFlags: writeProjectFlags(body); break;
    case project_tag::kPieceTemplates: writePieceTemplates(body); break;
    default: break;
  }
}
