// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "banners/banners.h"
#include "package/package_layer.h"
#include "package/presentation.h"
#include "package/project_core.h"
#include "package/splash_picture.h"
#include "platform/core/bitmap32.h"
#include "platform/core/errors.h"
#include "platform/core/streams.h"
#include "scripts/script_actions.h"
#include "sound/sound_format_table.h"

namespace jig::desktop {
class Clipboard;
}

namespace jig::package {

class ReplacementPictures;

class ProjectError : public Error {
 public:
  using Error::Error;
};

// A position outside a list, e.g. FActiveSkin outside FSkins.
class ListIndexError : public Error {
 public:
  using Error::Error;
};

// One sound clip: the sound file's bytes with the name of the file it was taken from.
struct SoundClipData {
  uint32_t id = 0;
  std::string name;
  MemoryStream data;
  uint32_t extra = 0;
};

// The sounds of one sound event.
struct EventSounds {
  uint32_t slot = 0;
  std::vector<uint32_t> soundIDs;
  uint32_t extra = 0;
};

struct PicturePieceRange {
  uint32_t pictureId = 0;
  int32_t numPiecesMin = 0;
  int32_t numPiecesMax = 0;
  uint8_t storeCut = 0;
  uint32_t extra = 0;
};

// A stored cut of one picture: Cols x Rows stored piece records of 40 bytes, row by row.
struct StoredCut {
  uint32_t pictureId = 0;
  uint32_t cols = 0;
  uint32_t rows = 0;
  MemoryStream pieces;
  uint32_t extra = 0;
};

struct BackgroundSettings {
  uint32_t pictureId = 0;
  int32_t mode = 0;  // the background drawing style handed to the engine
  int32_t param = 0;
  uint32_t extra = 0;
};

// Per puzzle picture, one code per piece row by row: the bytes LeftCode, TopCode, RightCode and
// BottomCode, first byte lowest.
struct PictureEdgeCodes {
  uint32_t pictureId = 0;
  std::vector<uint32_t> codes;
};

constexpr int kPictureKindPuzzle = 0;
constexpr int kPictureKindBackground = 1;
constexpr int32_t kEventSoundSlots = 10;
constexpr int32_t kPreviewSide = 64;

// The decoded puzzle project: every picture, sound, setting, skin, menu, banner and action a
// puzzle package carries. The appearance records live in ProjectPresentation.
//
// Lists own their elements. Pointers returned by findLevel and findShapes stay valid until the
// list they point into changes.
class PuzzleProject : public ProjectCore, public ProjectPresentation {
 public:
  explicit PuzzleProject(EventSender* owner = nullptr);
  ~PuzzleProject() override;

  // --- the project stream ---

  // Reads a project stream from the source's position (with or without the preamble and
  // preview); nothing happens for a null source. Damaged data raises ReadError, or an
  // Error with "Stream data contains invalid project format." for a wrong body signature,
  // or the error of the nested format that failed.
  void readFrom(ByteStream* source);
  void readFrom(ByteStream& source) { readFrom(&source); }
  void loadFromFile(const std::string& fileName);
  // Appends a complete project stream at the target's position. The library file must be
  // readable (unless templateLibraryPath is empty); nothing reaches the target when writing fails.
  void writeTo(ByteStream& target);
  void saveToFile(const std::string& fileName);  // atomic: a failure keeps the old file

  // Copies through the stream form; like every load it adds the pictures to those present, so
  // the target is normally a fresh project.
  void assign(PuzzleProject& source);
  void assignTo(PuzzleProject& target) { target.assign(*this); }
  // Replaces the puzzle pictures by the collection's (see ReplacementPictures::assignTo).
  void assign(const ReplacementPictures& source);
  // From the clipboard: loads the project when it holds the project format, else does nothing.
  void assign(Clipboard& clipboard);
  // To the clipboard; a failure of the clipboard raises ProjectError.
  void assignTo(Clipboard& clipboard);

  // The preview of the first puzzle picture: a thumbnail within 64 x 64 and its piece grid.
  void makePreview();

  // --- the model ---

  // A fresh identifier for a puzzle picture (kind 0) or a background picture (kind 1); 0 for
  // any other kind.
  uint32_t newPictureId(int kind);
  // Appends an empty picture, its level or background entry, and returns it for the caller to
  // fill. ID 0 draws a new one.
  ProjectPicture& addPicture(int kind, uint32_t id = 0);
  PicturePieceRange* findLevel(uint32_t pictureID);
  const PicturePieceRange* findLevel(uint32_t pictureID) const;
  PictureEdgeCodes* findShapes(uint32_t pictureID);
  int32_t puzzlePictureCount() const;
  // The piece scale for a picture of W x H under a level entry (nullptr: none).
  float pieceScaleFor(const PicturePieceRange* level, int32_t w, int32_t h, float defaultScale) const;
  // True when the action holds nothing a fresh one lacks (no script, caption or ID); such an
  // action's record is not written.
  static bool actionIsEmpty(const ScriptAction& action);

  uint32_t newPresentationId(PresentationIdKind kind) override;
  EventSender* presentationScriptOwner() override { return this; }

  // Piece settings
  uint8_t defaultScale = 4;
  uint8_t snapDistance = 7;
  int32_t cutterColor = 0;  // carried and written back
  uint8_t cutterFlag = 0;   // carried and written back

  std::vector<std::unique_ptr<SoundClipData>> sounds;
  std::vector<EventSounds> eventSounds;

  // Stored cut
  int32_t savedCols = 0;
  int32_t savedRows = 0;
  MemoryStream savedPieces;
  uint32_t savedExtra = 0;

  std::vector<PicturePieceRange> pictureLevels;
  std::vector<std::unique_ptr<StoredCut>> pictureCuts;
  uint8_t pictureOrder = 0;  // 0 the player chooses, 1 in list order, 2 at random
  uint8_t timeTrial = 0;
  int32_t timeTrialTicks = 0;

  // Preview
  int32_t previewCols = 0;
  int32_t previewRows = 0;
  int32_t previewSize = 0;  // byte length of FPreview as a BMP file
  Bitmap32 preview;
  uint32_t previewExtra = 0;
  uint8_t preamble[8] = {0, 0, 0, 0, 0, 0, 0, 0};

  int32_t backgroundCount = 0;
  int32_t puzzleCount = 0;  // counted as pictures are added and read, beside puzzlePictureCount()
  int32_t numPiecesMin = 0;  // -1 in either: FDefaultScale applies
  int32_t numPiecesMax = 0;
  uint8_t storeCut = 0;
  int32_t backgroundMode = 0;  // given to new background entries
  int32_t backgroundParam = 0;
  std::vector<BackgroundSettings> backgrounds;
  std::vector<std::unique_ptr<ScriptActionList>> actionGroups;
  std::vector<PictureEdgeCodes> pictureShapes;
  uint8_t useStoredShapes = 1;  // carried and written back
  uint8_t noPieceRotation = 0;
  uint8_t noPieceShadow = 0;
  uint8_t flatPiece = 0;
  BannerList banners;
  BannerSlotList bannerContainers;  // its banner list is FBanners
  SoundFormatTable soundFormats;
  SplashPicture splash;
  int32_t backgroundIndex = 0;  // position in FPictures of the background picture in use
  int32_t skinIndex = 0;        // skin chosen at start
  bool selectionStored = false;
  bool hasUnknownRecords = false;
  int32_t activeSkin = 0;  // skin in use while running
  ScriptAction startActions;
  ScriptAction closeActions;
  ScriptAction winActions;

 private:
  // Stream framing (project_core.cpp).
  void readPreview(ByteStream& preview);
  void readBody();
  // False when no reader knows the tag.
  bool dispatchRecord(uint16_t tag, ByteStream& body);
  bool readBannerRecord(uint16_t tag, ByteStream& body);
  void writeBannerRecords(uint16_t tag, ByteStream& body) const;
  void writeBody();
  void writePreviewBlock(ByteStream& target);
  // The board the first cut of a picture is planned for, by the window style.
  void boardSize(int32_t& width, int32_t& height) const;

  // Model (puzzle_project.cpp).
  void clearCollections();
  void applyDefaultStartSelection();
  void normalize();
  void normalizeOldSkin();
  void normalizeBackgrounds();
  void normalizeShapes();
  void normalizeButtonActions();
  void normalizeMenuIDs(MenuEntryList& list, uint32_t parentID, int depth);
  void clearBannerLists();
  void normalizeSoundFormats();
  void computeStoredCut();
  void computePictureCuts();

  // Records of the project's own content (puzzle_project_records.cpp).
  bool readContentRecord(uint16_t tag, ByteStream& body);
  void writeContentRecord(uint16_t tag, ByteStream& body) const;
  void readSound(ByteStream& body);
  void readEventSoundSlot(ByteStream& body);
  void readStoredCut(ByteStream& body);
  void readPieceSettings(ByteStream& body);
  void readPictureOrder(ByteStream& body);
  void readTimeTrial(ByteStream& body);
  void readPieceCountRange(ByteStream& body);
  void readPictureLevel(ByteStream& body);
  void readPictureCut(ByteStream& body);
  void readBackgroundDefaults(ByteStream& body);
  void readBackground(ByteStream& body);
  void readActionGroup(ByteStream& body);
  void readStartSelection(ByteStream& body);
  void readPictureShapes(ByteStream& body);
  void readStoredShapesSwitch(ByteStream& body);
  void readPieceLook(ByteStream& body);
  void readSoundFormats(ByteStream& body);
  void readSplash(ByteStream& body);
  void readActions(ByteStream& body, ScriptAction& action);

  std::unique_ptr<MemoryStream> m_body;  // only while a stream is read or written
};

}  // namespace jig::package
