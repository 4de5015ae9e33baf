// SPDX-License-Identifier: GPL-2.0-or-later
// The records of the project's own content: sounds, sound slots, cuts, piece and picture
// settings, backgrounds, shapes, selections, and the framing of the nested script, sound-format
// and splash streams.

#include <algorithm>

#include "package/package_layer.h"
#include "package/puzzle_project.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"

namespace jig::package {

using namespace record_io;

namespace {

// Fixed layouts of the records read by copying declaredSize bytes.
constexpr int64_t kPieceSettingsSize = 12;
// One byte, three of padding and the u32 extra count: 1 + 3 + 4 = 8.
constexpr int64_t kPictureOrderSize = 8;
// One byte, three of padding, the i32 ticks and the u32 extra count make 12.
constexpr int64_t kTimeTrialSize = 12;
// Two i32 bounds, one byte, three of padding and the u32 extra count make 16.
constexpr int64_t kPieceCountRangeSize = 16;
// Two i32 values and no extra count of its own, since the second value plays that part.
constexpr int64_t kBackgroundDefaultsSize = 8;
// Four 32-bit fields, the last of them the extra count.
constexpr int64_t kBackgroundSize = 16;
// Two i32 indices; this record has no extra at all.
constexpr int64_t kStartSelectionSize = 8;

// Steps over the filler that puts the next 32-bit field on a multiple of four.
void skipPadding(ByteStream& s, int n) { s.skip(n); }

// Writes in chunks from one static block, so a large count needs no buffer of its size: 10000 goes
// out as 4096, 4096 and 1808. Zero or a negative count writes nothing.
void writeZeros(ByteStream& s, int64_t n) {
  static const uint8_t kZeros[4096] = {};
  while (n > 0) {
    const int64_t chunk = std::min<int64_t>(n, sizeof kZeros);
    s.writeExactly(kZeros, chunk);
    n -= chunk;
  }
}

// Copies declaredSize bytes of a nested stream into a stream of its own, so that the nested
// reader can never run past the record.
MemoryStream readSizedPayload(ByteStream& body) {
  // A negative size raises ReadError here, before anything is copied.
  const int32_t n = readDeclaredSize(body);
  MemoryStream payload;
  payload.copyFrom(body, n);
  // Copying leaves the position at the end, and the nested reader must start at 0. The body
  // already stands behind the record, however much of the payload that reader uses.
  payload.setPosition(0);
  return payload;
}

// The size goes in front of the content, so the caller has to serialize the nested object
// completely before calling this.
void writeSizedPayload(ByteStream& body, uint16_t tag, const MemoryStream& payload) {
  writeHead(body, tag, payload.bytes().size());
  payload.writeTo(body);
}

}  // namespace

// Expects the body on the size field, where peekTag leaves it, because the readers called here
// consume that field themselves.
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
    // Nothing has been consumed at this point, so the caller can still offer the tag to another
    // reader or skip the record by its size.
    default: return false;
  }
}

// --- readers ---

void PuzzleProject::readSound(ByteStream& body) {
  // The clip joins the list only after it has been read in full; a ReadError leaves the list as it
  // was.
  auto sound = std::make_unique<SoundClipData>();
  readMediaRecord(body, sound->id, sound->name, sound->data, sound->extra);
  sounds.push_back(std::move(sound));
}

void PuzzleProject::readEventSoundSlot(ByteStream& body) {
  // The declared size covers the sound IDs alone, not the slot number or the extra count. Three
  // sounds declare 12, although 20 bytes follow the size field.
  const int32_t declared = readDeclaredSize(body);
  EventSounds slot;
  slot.slot = readU32(body);
  const int64_t n = declared / 4;
  // Checked before the reserve, so a damaged size cannot ask for more memory than the stream could
  // fill.
  if (n * 4 > body.remaining()) throw ReadError();
  slot.soundIDs.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) slot.soundIDs.push_back(readU32(body));
  slot.extra = readSkippedExtra(body);
  eventSounds.push_back(std::move(slot));
}

void PuzzleProject::readStoredCut(ByteStream& body) {
  const int32_t declared = readDeclaredSize(body);
  // Here the size does include the fixed fields, unlike in the sound slot record. A declared 412
  // leaves 400 bytes, which is ten pieces of 40 bytes.
  if (declared < 12) throw ReadError();  // Cols, Rows and Extra at least
  const int32_t cols = readI32(body);
  const int32_t rows = readI32(body);
  savedPieces.seek(0, SeekOrigin::End);
  savedPieces.copyFrom(body, declared - 12);
  savedPieces.setPosition(0);
  savedCols = cols;
  savedRows = rows;
  // The count itself belongs to the 12 fixed bytes, while the bytes it announces lie beyond the
  // declared size.
  savedExtra = readSkippedExtra(body);
}

void PuzzleProject::readPieceSettings(ByteStream& body) {
  // readFixed also consumes the size field. If the record holds only two bytes, the flag, the
  // colour and the extra count read as zero.
  MemoryStream rec = readFixed(body, kPieceSettingsSize);
  defaultScale = readU8(rec);
  snapDistance = readU8(rec);
  cutterFlag = readU8(rec);
  skipPadding(rec, 1);
  cutterColor = readI32(rec);
  // The count comes from the fixed layout, but the bytes it announces follow the record in the
  // stream, so the skip must be made on body and not on rec. The other fixed records with an extra
  // count do the same.
  body.skip(readU32(rec));
}

void PuzzleProject::readPictureOrder(ByteStream& body) {
  MemoryStream rec = readFixed(body, kPictureOrderSize);
  pictureOrder = readU8(rec);
  skipPadding(rec, 3);
  body.skip(readU32(rec));
}

void PuzzleProject::readTimeTrial(ByteStream& body) {
  // The padding after the single byte brings the tick count to offset 4.
  MemoryStream rec = readFixed(body, kTimeTrialSize);
  timeTrial = readU8(rec);
  skipPadding(rec, 3);
  timeTrialTicks = readI32(rec);
  body.skip(readU32(rec));
}

void PuzzleProject::readPieceCountRange(ByteStream& body) {
  MemoryStream rec = readFixed(body, kPieceCountRangeSize);
  numPiecesMin = readI32(rec);
  numPiecesMax = readI32(rec);
  // This is the project-wide switch; each picture's own one is read by readPictureLevel.
  storeCut = readU8(rec);
  skipPadding(rec, 3);
  body.skip(readU32(rec));
}

void PuzzleProject::readPictureLevel(ByteStream& body) {
  // A record without content carries no entry.
  if (readDeclaredSize(body) == 0) return;
  PicturePieceRange level;
  // Read field by field without padding: 4 + 4 + 4 + 1 + 4 = 17 bytes. A nonzero declared size is
  // not used to bound them.
  level.pictureId = readU32(body);
  level.numPiecesMin = readI32(body);
  level.numPiecesMax = readI32(body);
  level.storeCut = readU8(body);
  level.extra = readSkippedExtra(body);
  pictureLevels.push_back(level);
}

// Picture cuts are read back as picture cuts (not into the stored cut, whose layout lacks the
// picture ID), so a project written and read keeps them and writes them again unchanged.
void PuzzleProject::readPictureCut(ByteStream& body) {
  const int32_t declared = readDeclaredSize(body);
  // One field more than the stored cut, hence 16 instead of 12: a declared 816 leaves 800 bytes,
  // or 20 pieces, as in a 5 x 4 grid.
  if (declared < 16) throw ReadError();  // ID, Cols, Rows and Extra at least
  auto cut = std::make_unique<StoredCut>();
  cut->pictureId = readU32(body);
  cut->cols = readU32(body);
  cut->rows = readU32(body);
  cut->pieces.copyFrom(body, declared - 16);
  // Rewound so that whoever unpacks the pieces begins with the first one.
  cut->pieces.setPosition(0);
  cut->extra = readSkippedExtra(body);
  pictureCuts.push_back(std::move(cut));
}

void PuzzleProject::readBackgroundDefaults(ByteStream& body) {
  MemoryStream rec = readFixed(body, kBackgroundDefaultsSize);
  backgroundMode = readI32(rec);
  backgroundParam = readI32(rec);
  // The parameter doubles as the record's Extra. A negative one skips nothing: it can only come
  // from a value set in memory, which the writer writes back without bytes behind it.
  if (backgroundParam > 0) body.skip(backgroundParam);
}

void PuzzleProject::readBackground(ByteStream& body) {
  MemoryStream rec = readFixed(body, kBackgroundSize);
  BackgroundSettings background;
  background.pictureId = readU32(rec);
  background.mode = readI32(rec);
  background.param = readI32(rec);
  background.extra = readU32(rec);
  // The count is kept in the entry although its bytes are dropped; writeContentRecord writes 0 in
  // its place.
  body.skip(background.extra);
  backgrounds.push_back(background);
}

void PuzzleProject::readActionGroup(ByteStream& body) {
  // The size is read only to move past it. The block that follows has its own length, and that one
  // governs how much is taken.
  readDeclaredSize(body);
  MemoryStream stream = readBlock(body);
  auto group = std::make_unique<ScriptActionList>(this);
  // The group reads from its own copy, so it cannot run into the next record, and it is added to
  // the list only if that succeeds.
  group->readFrom(stream);
  actionGroups.push_back(std::move(group));
}

void PuzzleProject::readStartSelection(ByteStream& body) {
  MemoryStream rec = readFixed(body, kStartSelectionSize);
  backgroundIndex = readI32(rec);
  skinIndex = readI32(rec);
  // Makes applyDefaultStartSelection leave both indices alone, even where they were read as zero.
  selectionStored = true;
}

void PuzzleProject::readPictureShapes(ByteStream& body) {
  readDeclaredSize(body);
  PictureEdgeCodes shapes;
  shapes.pictureId = readU32(body);
  const int32_t n = readI32(body);
  // Widened before multiplying: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass
  // the test. The check also precedes the reserve, which keeps the allocation within what the
  // stream holds.
  if (n < 0 || int64_t(n) * 4 > body.remaining()) throw ReadError();
  shapes.codes.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) shapes.codes.push_back(readU32(body));
  pictureShapes.push_back(std::move(shapes));
}

void PuzzleProject::readStoredShapesSwitch(ByteStream& body) {
  // One byte is read whatever size was declared.
  readDeclaredSize(body);
  useStoredShapes = readU8(body);
}

void PuzzleProject::readPieceLook(ByteStream& body) {
  // Three bytes are read whatever size was declared.
  readDeclaredSize(body);
  noPieceRotation = readU8(body);
  noPieceShadow = readU8(body);
  flatPiece = readU8(body);
}

void PuzzleProject::readSoundFormats(ByteStream& body) {
  MemoryStream payload = readSizedPayload(body);
  soundFormats.readFrom(payload);
}

void PuzzleProject::readSplash(ByteStream& body) {
  MemoryStream payload = readSizedPayload(body);
  splash.readFrom(payload);
}

void PuzzleProject::readActions(ByteStream& body, ScriptAction& action) {
  MemoryStream payload = readSizedPayload(body);
  // An empty record leaves the action as it is, and its reader is never started on an empty
  // stream.
  if (payload.size() == 0) return;
  action.readFrom(payload);
}

// --- writers ---

void PuzzleProject::writeContentRecord(uint16_t tag, ByteStream& body) const {
  // One call writes everything that belongs to a tag: a record per element for the list tags,
  // which means none for an empty list. Nothing is computed here, so cuts must have been made
  // beforehand by computeStoredCut and computePictureCuts.
  switch (tag) {
    case project_tag::kPicture:
      for (const auto& picture : pictures) writePicture(body, *picture);
      break;
    case project_tag::kSound:
      for (const auto& sound : sounds) writeMediaRecord(body, tag, sound->id, sound->name, sound->data);
      break;
    case project_tag::kEventSoundSlot:
      for (const EventSounds& slot : eventSounds) {
        // Counts the IDs alone, as readEventSoundSlot expects: three sounds give 12.
        writeHead(body, tag, uint64_t(slot.soundIDs.size()) * 4);
        writeU32(body, slot.slot);
        for (const uint32_t id : slot.soundIDs) writeU32(body, id);
        writeSkippedExtra(body);
      }
      break;
    case project_tag::kStoredCut:
      // Without a real grid there is no record; a fresh project, with 0 columns and 0 rows, writes
      // none.
      if (savedCols < 1 || savedRows < 1) break;
      // The 12 stands for columns, rows and the extra count, the same amount readStoredCut
      // subtracts. Changing one side alone would shift each following record.
      writeHead(body, tag, uint64_t(savedPieces.bytes().size()) + 12);
      writeI32(body, savedCols);
      writeI32(body, savedRows);
      savedPieces.writeTo(body);
      writeSkippedExtra(body);
      break;
    case project_tag::kPictureCut:
      for (const auto& cut : pictureCuts) {
        // The 16 adds the picture ID to the stored cut's three fixed fields.
        writeHead(body, tag, uint64_t(cut->pieces.bytes().size()) + 16);
        writeU32(body, cut->pictureId);
        writeU32(body, cut->cols);
        writeU32(body, cut->rows);
        cut->pieces.writeTo(body);
        writeSkippedExtra(body);
      }
      break;
    case project_tag::kPieceSettings:
      // The writes below must add up to the declared 12: three single bytes, one of padding, the
      // colour and the extra count.
      writeHead(body, tag, kPieceSettingsSize);
      writeU8(body, defaultScale);
      writeU8(body, snapDistance);
      writeU8(body, cutterFlag);
      writeZeros(body, 1);
      writeI32(body, cutterColor);
      writeSkippedExtra(body);
      break;
    case project_tag::kPieceCountRange:
      writeHead(body, tag, kPieceCountRangeSize);
      writeI32(body, numPiecesMin);
      writeI32(body, numPiecesMax);
      writeU8(body, storeCut);
      writeZeros(body, 3);
      writeSkippedExtra(body);
      break;
    case project_tag::kPictureLevel:
      for (const PicturePieceRange& level : pictureLevels) {
        // The fields follow one another unpadded, unlike in the project's own range record, so the
        // size is 17 and not a multiple of four.
        writeHead(body, tag, 17);
        writeU32(body, level.pictureId);
        writeI32(body, level.numPiecesMin);
        writeI32(body, level.numPiecesMax);
        writeU8(body, level.storeCut);
        writeSkippedExtra(body);
      }
      break;
    case project_tag::kPictureOrder:
      writeHead(body, tag, kPictureOrderSize);
      writeU8(body, pictureOrder);
      writeZeros(body, 3);
      writeSkippedExtra(body);
      break;
    case project_tag::kTimeTrial:
      writeHead(body, tag, kTimeTrialSize);
      writeU8(body, timeTrial);
      writeZeros(body, 3);
      writeI32(body, timeTrialTicks);
      writeSkippedExtra(body);
      break;
    case project_tag::kBackgroundDefaults:
      // The declared size stays 8 even when zeros follow: a parameter of 5 puts 13 bytes behind
      // the size field, and readBackgroundDefaults skips the last five. A negative parameter adds
      // none.
      writeHead(body, tag, kBackgroundDefaultsSize);
      writeI32(body, backgroundMode);
      writeI32(body, backgroundParam);
      // The reader skips FBackgroundParam bytes after the record; they are written so that the
      // value reads back.
      writeZeros(body, std::max(backgroundParam, 0));
      break;
    case project_tag::kBackground:
      for (const BackgroundSettings& background : backgrounds) {
        writeHead(body, tag, kBackgroundSize);
        writeU32(body, background.pictureId);
        writeI32(body, background.mode);
        writeI32(body, background.param);
        writeSkippedExtra(body);
      }
      break;
    case project_tag::kActionGroup:
      for (const auto& group : actionGroups) {
        MemoryStream stream;
        group->writeTo(stream);
        // The 4 is the block's own length field: a group of 100 bytes declares 104 and then writes
        // 100 as the block length. Both numbers come before the data, hence the temporary stream.
        writeHead(body, tag, uint64_t(stream.size()) + 4);
        writeBlock(body, stream);
      }
      break;
    case project_tag::kStartSelection:
      writeHead(body, tag, kStartSelectionSize);
      writeI32(body, backgroundIndex);
      writeI32(body, skinIndex);
      break;
    case project_tag::kPictureShapes:
      for (const PictureEdgeCodes& shapes : pictureShapes) {
        // The 8 covers the picture ID and the code count, so 20 codes declare 88.
        writeHead(body, tag, uint64_t(shapes.codes.size()) * 4 + 8);
        writeU32(body, shapes.pictureId);
        // Raises WriteError rather than storing a count that does not fit in an i32.
        writeI32(body, sizeField(shapes.codes.size()));
        for (const uint32_t code : shapes.codes) writeU32(body, code);
      }
      break;
    case project_tag::kStoredShapesSwitch:
      writeHead(body, tag, 1);
      writeU8(body, useStoredShapes);
      break;
    case project_tag::kPieceLook:
      writeHead(body, tag, 3);
      writeU8(body, noPieceRotation);
      writeU8(body, noPieceShadow);
      writeU8(body, flatPiece);
      break;
    case project_tag::kSoundFormats: {
      // Serialized aside first, because the size has to be known before the content is written.
      MemoryStream stream;
      soundFormats.writeTo(stream);
      writeSizedPayload(body, tag, stream);
      break;
    }
    case project_tag::kSplash: {
      MemoryStream stream;
      splash.writeTo(stream);
      writeSizedPayload(body, tag, stream);
      break;
    }
    case project_tag::kStartActions:
    case project_tag::kCloseActions:
    case project_tag::kWinActions: {
      // The last branch needs no test of its own, since the case labels let only these three tags
      // through.
      const ScriptAction& action = tag == project_tag::kStartActions   ? startActions
                                  : tag == project_tag::kCloseActions ? closeActions
                                                                    : winActions;
      // Leaving the record out loses nothing: on reading, an absent record means the action is
      // simply not filled.
      if (actionIsEmpty(action)) break;
      MemoryStream stream;
      action.writeTo(stream);
      writeSizedPayload(body, tag, stream);
      break;
    }
    case project_tag::kProjectFlags: writeProjectFlags(body); break;
    case project_tag::kPieceTemplates: writePieceTemplates(body); break;
    // An unknown tag writes nothing and is not reported, whereas readContentRecord answers false
    // for it.
    default: break;
  }
}

}  // namespace jig::package
