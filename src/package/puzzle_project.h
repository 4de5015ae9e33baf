// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "banners/banners.h"
#include "sound/sound_format_table.h"
#include "package/presentation.h"
#include "package/project_core.h"
#include "package/splash_picture.h"
#include "platform/core/bitmap32.h"
#include "platform/core/errors.h"
#include "platform/core/streams.h"
#include "scripts/script_actions.h"

class IClipboard;
class TExtJigsawImages;

class EExecDataError : public Exception {
 public:
  using Exception::Exception;
};

// A position outside a list, e.g. FActiveSkin outside FSkins.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// One sound clip: the sound file's bytes with the name of the file it was taken from.
struct TWaveData {
  uint32_t ID = 0;
  std::string Name;
  TMemoryStream Data;
  uint32_t Extra = 0;
};

// The sounds of one sound event.
struct TEventSoundRec {
  uint32_t Slot = 0;
  std::vector<uint32_t> SoundIDs;
  uint32_t Extra = 0;
};

struct TPictureLevelRec {
  uint32_t PictureID = 0;
  int32_t NumPiecesMin = 0;
  int32_t NumPiecesMax = 0;
  uint8_t StoreCut = 0;
  uint32_t Extra = 0;
};

// A stored cut of one picture: Cols x Rows stored piece records of 40 bytes, row by row.
struct TPictureCutRec {
  uint32_t PictureID = 0;
  uint32_t Cols = 0;
  uint32_t Rows = 0;
  TMemoryStream Pieces;
  uint32_t Extra = 0;
};

struct TBackgroundRec {
  uint32_t PictureID = 0;
  int32_t Mode = 0;  // the background drawing style handed to the engine
  int32_t Param = 0;
  uint32_t Extra = 0;
};

// Per puzzle picture, one code per piece row by row: the bytes LeftCode, TopCode, RightCode and
// BottomCode, first byte lowest.
struct TPictureShapesRec {
  uint32_t PictureID = 0;
  std::vector<uint32_t> Codes;
};

constexpr int kPictureKindPuzzle = 0;
constexpr int kPictureKindBackground = 1;
constexpr int32_t kEventSoundSlots = 10;
constexpr int32_t kPreviewSide = 64;

// The decoded puzzle project: every picture, sound, setting, skin, menu, banner and action a
// puzzle package carries. The appearance records live in TProjectPresentation.
//
// Lists own their elements. Pointers returned by FindLevel and FindShapes stay valid until the
// list they point into changes.
class TJigsawProject2 : public TQVCustomJigsawProject, public TProjectPresentation {
 public:
  explicit TJigsawProject2(TObject* owner = nullptr);
  ~TJigsawProject2() override;

  // --- the project stream ---

  // Reads a project stream from the source's position (with or without the preamble and
  // preview); nothing happens for a null source. Damaged data raises EReadError, or an
  // Exception with "Stream data contains invalid project format." for a wrong body signature,
  // or the error of the nested format that failed.
  void LoadFromStream(TStream* source);
  void LoadFromStream(TStream& source) { LoadFromStream(&source); }
  void LoadFromFile(const std::string& fileName);
  // Appends a complete project stream at the target's position. The library file must be
  // readable (unless TemplateLibraryPath is empty); nothing reaches the target when writing fails.
  void SaveToStream(TStream& target);
  void SaveToFile(const std::string& fileName);  // atomic: a failure keeps the old file

  // Copies through the stream form; like every load it adds the pictures to those present, so
  // the target is normally a fresh project.
  void Assign(TJigsawProject2& source);
  void AssignTo(TJigsawProject2& target) { target.Assign(*this); }
  // Replaces the puzzle pictures by the collection's (see TExtJigsawImages::AssignTo).
  void Assign(const TExtJigsawImages& source);
  // From the clipboard: loads the project when it holds the project format, else does nothing.
  void Assign(IClipboard& clipboard);
  // To the clipboard; a failure of the clipboard raises EExecDataError.
  void AssignTo(IClipboard& clipboard);

  // The preview of the first puzzle picture: a thumbnail within 64 x 64 and its piece grid.
  void MakePreview();

  // --- the model ---

  // A fresh identifier for a puzzle picture (kind 0) or a background picture (kind 1); 0 for
  // any other kind.
  uint32_t NewPictureID(int kind);
  // Appends an empty picture, its level or background entry, and returns it for the caller to
  // fill. ID 0 draws a new one.
  TBMPData& AddPicture(int kind, uint32_t id = 0);
  TPictureLevelRec* FindLevel(uint32_t pictureID);
  const TPictureLevelRec* FindLevel(uint32_t pictureID) const;
  TPictureShapesRec* FindShapes(uint32_t pictureID);
  int32_t PuzzlePictureCount() const;
  // The piece scale for a picture of W x H under a level entry (nullptr: none).
  float PieceScaleFor(const TPictureLevelRec* level, int32_t w, int32_t h, float defaultScale) const;
  // True when the action holds nothing a fresh one lacks (no script, caption or ID); such an
  // action's record is not written.
  static bool ActionIsEmpty(const TActionItem& action);

  uint32_t NewPresentationID(TPresentationIDKind kind) override;
  TObject* PresentationScriptOwner() override { return this; }

  // Piece settings
  uint8_t FDefaultScale = 4;
  uint8_t FJigsawMagnet = 7;
  int32_t FCutterColor = 0;  // carried and written back
  uint8_t FCutterFlag = 0;   // carried and written back

  std::vector<std::unique_ptr<TWaveData>> FSounds;
  std::vector<TEventSoundRec> FEventSounds;

  // Stored cut
  int32_t FSavedCols = 0;
  int32_t FSavedRows = 0;
  TMemoryStream FSavedPieces;
  uint32_t FSavedExtra = 0;

  std::vector<TPictureLevelRec> FPictureLevels;
  std::vector<std::unique_ptr<TPictureCutRec>> FPictureCuts;
  uint8_t FPictureOrder = 0;  // 0 the player chooses, 1 in list order, 2 at random
  uint8_t FTimeTrial = 0;
  int32_t FTimeTrialTicks = 0;

  // Preview
  int32_t FPreviewCols = 0;
  int32_t FPreviewRows = 0;
  int32_t FPreviewSize = 0;  // byte length of FPreview as a BMP file
  TBitmap32 FPreview;
  uint32_t FPreviewExtra = 0;
  uint8_t FPreamble[8] = {0, 0, 0, 0, 0, 0, 0, 0};

  int32_t FBackgroundCount = 0;
  int32_t FPuzzlePictureCount = 0;
  int32_t FNumPiecesMin = 0;  // -1 in either: FDefaultScale applies
  int32_t FNumPiecesMax = 0;
  uint8_t FStoreCut = 0;
  int32_t FBackgroundMode = 0;  // given to new background entries
  int32_t FBackgroundParam = 0;
  std::vector<TBackgroundRec> FBackgrounds;
  std::vector<std::unique_ptr<TActionGroup>> FActionGroups;
  std::vector<TPictureShapesRec> FPictureShapes;
  uint8_t FUseStoredShapes = 1;  // carried and written back
  uint8_t FNoPieceRotation = 0;
  uint8_t FNoPieceShadow = 0;
  uint8_t FFlatPiece = 0;
  TBanners FBanners;
  TBannerContainerManager FBannerContainers;  // its banner list is FBanners
  TSoundIDFormatAssoc FSoundFormats;
  TSplash FSplash;
  int32_t FBackgroundIndex = 0;  // position in FPictures of the background picture in use
  int32_t FSkinIndex = 0;        // skin chosen at start
  bool FSelectionStored = false;
  bool FHasUnknownRecords = false;
  int32_t FActiveSkin = 0;  // skin in use while running
  TActionItem FStartActions;
  TActionItem FCloseActions;
  TActionItem FWinActions;

 private:
  // Stream framing (project_core.cpp).
  void ReadPreview(TStream& preview);
  void ReadBody();
  // False when no reader knows the tag.
  bool DispatchRecord(uint16_t tag, TStream& body);
  bool ReadBannerRecord(uint16_t tag, TStream& body);
  void WriteBannerRecords(uint16_t tag, TStream& body) const;
  void WriteBody();
  void WritePreviewBlock(TStream& target);
  // The board the first cut of a picture is planned for, by the window style.
  void BoardSize(int32_t& width, int32_t& height) const;

  // Model (puzzle_project.cpp).
  void ClearCollections();
  void ApplyDefaultStartSelection();
  void Normalize();
  void NormalizeOldSkin();
  void NormalizeBackgrounds();
  void NormalizeShapes();
  void NormalizeButtonActions();
  void NormalizeMenuIDs(TMenuExList& list, uint32_t parentID, int depth);
  void ClearBannerLists();
  void NormalizeSoundFormats();
  void ComputeStoredCut();
  void ComputePictureCuts();

  // Records of the project's own content (puzzle_project_records.cpp).
  bool ReadContentRecord(uint16_t tag, TStream& body);
  void WriteContentRecord(uint16_t tag, TStream& body) const;
  void ReadSound(TStream& body);
  void ReadEventSoundSlot(TStream& body);
  void ReadStoredCut(TStream& body);
  void ReadPieceSettings(TStream& body);
  void ReadPictureOrder(TStream& body);
  void ReadTimeTrial(TStream& body);
  void ReadPieceCountRange(TStream& body);
  void ReadPictureLevel(TStream& body);
  void ReadPictureCut(TStream& body);
  void ReadBackgroundDefaults(TStream& body);
  void ReadBackground(TStream& body);
  void ReadActionGroup(TStream& body);
  void ReadStartSelection(TStream& body);
  void ReadPictureShapes(TStream& body);
  void ReadStoredShapesSwitch(TStream& body);
  void ReadPieceLook(TStream& body);
  void ReadSoundFormats(TStream& body);
  void ReadSplash(TStream& body);
  void ReadActions(TStream& body, TActionItem& action);

  std::unique_ptr<TMemoryStream> FBody;  // only while a stream is read or written
};
