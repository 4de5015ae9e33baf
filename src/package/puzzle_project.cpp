// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/puzzle_project.h"

#include <algorithm>

#include "package/package_layer.h"
#include "platform/core/translation.h"
#include "pieces/piece_cutter.h"
#include "platform/core/random.h"

namespace jig::package {

namespace {

// Identifiers are drawn from 0 .. 2^31 - 2 until they satisfy their rule.
constexpr int32_t kIDRange = 2147483647;

// How many identifiers each picture rule allows: 1 .. 65535, and the nonzero multiples of 65536
// below 2^31 - 1. A full set would make the draw endless.
constexpr size_t kPuzzleIDSpace = 65535;
// As a worked bound, 32767 * 65536 = 2147418112 is the largest background ID a draw can give; the
// next multiple, 2147483648, lies past the range.
constexpr size_t kBackgroundIDSpace = 32767;

// Joins the packed pieces row by row, left to right, with no separators. Readers find a piece by
// position alone, so the order must stay in step with the column and row counts that cut() returns
// beside the bytes.
std::vector<uint8_t> packPieces(const PieceRows& pieces) {
  std::vector<uint8_t> bytes;
  for (const auto& row : pieces)
    for (const Piece& piece : row) {
      const StoredPieceBytes packed = packArrayData(piece.arrayData());
      bytes.insert(bytes.end(), packed.begin(), packed.end());
    }
  return bytes;
}

}  // namespace

PuzzleProject::PuzzleProject(EventSender* owner)
    : ProjectCore(owner),
      banners(this),
      bannerContainers(this),
      startActions(this),
      closeActions(this),
      winActions(this) {
  try {
    bannerContainers.setBanners(&banners);
    // Slots are numbered 0 to 9 in list order and start without sounds.
    for (int32_t slot = 0; slot < kEventSoundSlots; ++slot) eventSounds.push_back({uint32_t(slot), {}, 0});
    setPresentationDefaults();
  } catch (...) {
    // A failure in the body above surfaces as ProjectError, whatever its own type was. The member
    // initialisers run before this try block, so their exceptions pass through unconverted.
    throw ProjectError("Error initializing object.");
  }
}

PuzzleProject::~PuzzleProject() = default;

// --- identifiers ---

uint32_t PuzzleProject::newPictureId(int kind) {
  if (kind != kPictureKindPuzzle && kind != kPictureKindBackground) return 0;
  const bool puzzle = kind == kPictureKindPuzzle;
  // An ID of 0 passes both rules, since it is below 65536 and its low 16 bits are zero. That is
  // why the count and the draw below each exclude 0 separately.
  auto fits = [puzzle](uint32_t id) { return puzzle ? isPuzzlePictureId(id) : isBackgroundPictureId(id); };
  const size_t used = static_cast<size_t>(
      std::count_if(pictures.begin(), pictures.end(), [&](const auto& p) { return p->id != 0 && fits(p->id); }));
  if (used >= (puzzle ? kPuzzleIDSpace : kBackgroundIDSpace)) throw ProjectError("No picture identifier left");
  // Draws are rejected until one fits. About 1 draw in 32768 is a puzzle ID and about 1 in 65538 a
  // background ID, so tens of thousands of rounds are normal even for an empty project.
  for (;;) {
    const auto id = static_cast<uint32_t>(randomBelow(kIDRange));
    if (id == 0 || !fits(id)) continue;
    if (std::none_of(pictures.begin(), pictures.end(), [id](const auto& p) { return p->id == id; })) return id;
  }
}

uint32_t PuzzleProject::newPresentationId(PresentationIdKind kind) {
  // Menu IDs are drawn from a fresh seed each time, as the stored packages expect of their makers.
  if (kind == PresentationIdKind::MenuItem) seedRandomFromClock();
  // Zero is rejected because normalizeMenuIDs takes an ID of 0 to mean that none has been
  // assigned.
  for (;;) {
    const auto id = static_cast<uint32_t>(randomBelow(kIDRange));
    if (id != 0 && !presentationIdInUse(kind, id)) return id;
  }
}

// --- pictures and their companions ---

ProjectPicture& PuzzleProject::addPicture(int kind, uint32_t id) {
  // A nonzero id is taken as given, without a check against the kind or the pictures present, so
  // the caller must pass one that is unique and fits.
  auto picture = std::make_unique<ProjectPicture>();
  picture->id = id != 0 ? id : newPictureId(kind);
  // Copied before the move below, after which the local pointer is null.
  const uint32_t pictureID = picture->id;
  pictures.push_back(std::move(picture));
  if (kind == kPictureKindPuzzle) {
    ++puzzleCount;
    // The starting range 0 to 50 is the one pieceScaleFor maps to scale 4.
    pictureLevels.push_back({pictureID, 0, 50, 0, 0});
  } else if (kind == kPictureKindBackground) {
    ++backgroundCount;
    // The entry copies the project's current defaults; changing them later does not alter it.
    backgrounds.push_back({pictureID, backgroundMode, backgroundParam, 0});
  }
  // The reference survives later growth of the list, because the vector holds pointers and the
  // picture itself does not move.
  return *pictures.back();
}

PicturePieceRange* PuzzleProject::findLevel(uint32_t pictureID) {
  for (PicturePieceRange& level : pictureLevels)
    if (level.pictureId == pictureID) return &level;
  return nullptr;
}

const PicturePieceRange* PuzzleProject::findLevel(uint32_t pictureID) const {
  // Casting const away is sound here, as the other overload only searches and changes nothing.
  return const_cast<PuzzleProject*>(this)->findLevel(pictureID);
}

PictureEdgeCodes* PuzzleProject::findShapes(uint32_t pictureID) {
  for (PictureEdgeCodes& shapes : pictureShapes)
    if (shapes.pictureId == pictureID) return &shapes;
  return nullptr;
}

// Classifies by ID on every call, independently of the running puzzleCount.
int32_t PuzzleProject::puzzlePictureCount() const {
  return static_cast<int32_t>(
      std::count_if(pictures.begin(), pictures.end(), [](const auto& p) { return isPuzzlePictureId(p->id); }));
}

float PuzzleProject::pieceScaleFor(const PicturePieceRange* level, int32_t w, int32_t h, float fallbackScale) const {
  // A picture without a level entry is cut at the default scale.
  if (!level) return fallbackScale;
  const int32_t lo = level->numPiecesMin;
  const int32_t hi = level->numPiecesMax;
  float base = fallbackScale;
  if (lo == 0 && hi == 50)
    base = 4.0f;
  else if (lo == 51 && hi == 100)
    base = 3.0f;
  else if (lo > 100)
    base = 2.0f;
  // A range with both bounds above 1, such as 20 to 80, gets its scale from the picture's size,
  // which is passed as the board size too because this method is given no board. The range 0 to 50
  // fails this test and returns 4.0 from the choice above.
  if (lo > 1 && hi > 1) return scaleForPieceCount(lo, hi, w, h, w, h).scale;
  return base;
}

bool PuzzleProject::actionIsEmpty(const ScriptAction& action) {
  return action.scriptCount() == 0 && action.caption().empty() && action.id() == 0;
}

// --- loading ---

void PuzzleProject::clearCollections() {
  // The constructor's ten slots go as well, since readEventSoundSlot appends and would otherwise
  // leave a second entry per slot. The pictures and their two counters are not touched here.
  eventSounds.clear();
  sounds.clear();
  eventSounds.clear();
  pictureLevels.clear();
  pictureCuts.clear();
  clearPresentationLists();
  backgrounds.clear();
  actionGroups.clear();
  pictureShapes.clear();
  clearBannerLists();
}

void PuzzleProject::clearBannerLists() {
  // Containers hold references into the banner list, so they go first.
  bannerContainers.clear();
  banners.clear();
}

void PuzzleProject::applyDefaultStartSelection() {
  // Set by readStartSelection; a selection that came with the stream wins over the defaults below.
  if (selectionStored) return;
  if (backgroundCount == 0 && skins.empty()) return;
  if (backgroundCount > 0) {
    for (size_t i = 0; i < pictures.size(); ++i)
      if (isBackgroundPictureId(pictures[i]->id)) {
        // The index counts positions in the whole picture list, not among backgrounds: with two
        // puzzle pictures followed by a background it becomes 2.
        backgroundIndex = static_cast<int32_t>(i);
        break;
      }
  }
  skinIndex = 0;
}

// Needs the records to be in place already, because the steps compare what was read with what the
// project requires and fill in the difference.
void PuzzleProject::normalize() {
  normalizeOldSkin();
  normalizeBackgrounds();
  normalizeShapes();
  normalizeButtonActions();
  normalizeMenuIDs(menuTree, 0, 0);
  normalizeSoundFormats();
}

void PuzzleProject::normalizeOldSkin() {
  // Converts the single old skin bitmap, with its window style and puzzle area, into a skin entry.
  // A project that already has skins keeps them and the old bitmap is ignored.
  if (skinBitmapOld.size() == 0 || !skins.empty()) return;
  std::unique_ptr<Skin> skin = newSkin();
  skin->bitmap.writeExactly(skinBitmapOld.memory(), skinBitmapOld.size());
  // Writing leaves the position at the end; the rewind lets a later reader start at the first
  // byte.
  skin->bitmap.setPosition(0);
  skin->windowStyle = static_cast<uint16_t>(windowStyle);
  skin->extra = skinOldExtra;
  skin->left = puzzleArea.left;
  skin->top = puzzleArea.top;
  skin->width = puzzleArea.width;
  skin->height = puzzleArea.height;
  skin->areaExtra = puzzleArea.extra;
  for (const auto& button : skinButtons) skin->buttonIDs.push_back(button->id);
  skins.insert(skins.begin(), std::move(skin));
}

void PuzzleProject::normalizeBackgrounds() {
  const auto backgroundPictures = static_cast<size_t>(
      std::count_if(pictures.begin(), pictures.end(), [](const auto& p) { return isBackgroundPictureId(p->id); }));
  // Only the counts are compared. With two background pictures and one entry, the loop below
  // appends two more and leaves three.
  if (backgroundPictures == backgrounds.size()) return;
  // Entries already present stay, so a picture may end up with two; lookups take the first.
  for (const auto& picture : pictures)
    if (isBackgroundPictureId(picture->id))
      backgrounds.push_back({picture->id, backgroundMode, backgroundParam, 0});
}

void PuzzleProject::normalizeShapes() {
  const int32_t n = puzzlePictureCount();
  // One set of codes per puzzle picture is taken as complete and kept as read. Any other number
  // leads to planning all of them again.
  if (n == 0 || static_cast<size_t>(n) == pictureShapes.size()) return;
  // Without any templates there is nothing to plan with; the codes are only carried, so the
  // project keeps what it read rather than failing to load.
  if (!hasCuttingTemplates()) return;
  // Cleared only after the template check, so codes that cannot be rebuilt are not lost. Starting
  // empty also prevents two sets for one picture.
  pictureShapes.clear();
  MemoryStream templates = cuttingTemplates();
  for (const auto& picture : pictures) {
    if (!isPuzzlePictureId(picture->id)) continue;
    // The plan needs the picture's size alone: read from its header, no pixels decoded.
    const PictureSize size = pictureSizeOf(*picture);
    PieceCutter cutter(size);
    // Inflated once for all pictures (and the first round), not once per picture.
    loadCuttingTemplates(cutter.templates(), templates);
    // A picture without a level entry gives a null pointer here, and pieceScaleFor then returns
    // defaultScale.
    cutter.setScale(pieceScaleFor(findLevel(picture->id), size.width, size.height, defaultScale));
    cutter.planEdges();
    PictureEdgeCodes shapes;
    shapes.pictureId = picture->id;
    // Packs the four edge codes with the left one in the lowest byte: left 1, top 2, right 3,
    // bottom 4 become 0x04030201. Widening before the shift keeps the top byte out of a signed
    // int's sign bit.
    for (const auto& row : cutter.pieces())
      for (const Piece& piece : row)
        shapes.codes.push_back(uint32_t(piece.leftCode) | (uint32_t(piece.topCode) << 8) |
                               (uint32_t(piece.rightCode) << 16) | (uint32_t(piece.bottomCode) << 24));
    pictureShapes.push_back(std::move(shapes));
  }
}

void PuzzleProject::normalizeButtonActions() {
  // Actions are derived only when none exist; a partly filled list is left as it is.
  if (skinButtons.empty() || !buttonActions.empty()) return;
  for (const auto& button : skinButtons) {
    std::unique_ptr<SkinButtonAction> action = newButtonAction();
    action->buttonId = button->id;
    // The button's kind becomes the script's ID, so the derived action still tells which sort of
    // button it serves.
    action->script->setId(button->kind);
    buttonActions.push_back(std::move(action));
  }
}

void PuzzleProject::normalizeMenuIDs(MenuEntryList& list, uint32_t parentID, int depth) {
  // The readers refuse deeper trees; the bound keeps a tree built in memory off the stack's end.
  if (depth > kMaxMenuDepth) return;
  for (const auto& item : list) {
    if (item->id == 0) {
      // The ID is assigned before the recursive call, so children without one record their
      // parent's final ID. Entries that already have an ID keep their stored parent.
      item->id = newPresentationId(PresentationIdKind::MenuItem);
      item->parentId = parentID;
    }
    normalizeMenuIDs(item->children, item->id, depth + 1);
  }
}

void PuzzleProject::normalizeSoundFormats() {
  // A table with at least one entry is kept, even if it does not cover every sound.
  if (soundFormats.count() != 0) return;
  std::vector<uint32_t> ids;
  for (const auto& sound : sounds) ids.push_back(sound->id);
  soundFormats.fillDefault(ids);
}

// --- cuts made while saving ---

namespace {

// One finished cut: the grid size and its packed pieces, still unattached to a picture.
struct CutResult {
  int32_t cols = 0;
  int32_t rows = 0;
  std::vector<uint8_t> pieces;
};

CutResult cut(const Bitmap32& bmp, MemoryStream& templates, int32_t boardW, int32_t boardH, float scale) {
  // Saving a cut cannot go on without templates, so this raises an error where normalizeShapes
  // merely returns.
  if (templates.size() == 0) throw PieceTemplateError(translate("PieceCutter", "The project has no piece templates to cut with."));
  PieceCutter cutter(bmp);
  // The stream is rewound on each call because computePictureCuts passes the same one for picture
  // after picture.
  templates.setPosition(0);
  cutter.templates().readFrom(templates);
  cutter.setBoardWidth(boardW);
  cutter.setBoardHeight(boardH);
  // The scatter is measured on the board; without a rectangle every piece would start at 0, 0.
  cutter.setBoardRect(Rect{0, 0, boardW, boardH});
  cutter.setScale(scale);
  cutter.build();
  return {cutter.cols(), cutter.rows(), packPieces(cutter.pieces())};
}

}  // namespace

void PuzzleProject::computeStoredCut() {
  if (pictures.empty()) return;
  // A lone picture is used whatever its kind. With several, the first puzzle picture is chosen,
  // and the last picture serves if there is none: background, A, B gives A.
  const ProjectPicture* chosen = pictures.front().get();
  if (pictures.size() >= 2) {
    chosen = pictures.back().get();
    for (const auto& picture : pictures)
      if (isPuzzlePictureId(picture->id)) {
        chosen = picture.get();
        break;
      }
  }
  const Bitmap32 bmp = decodePictureData(*chosen);
  int32_t boardW = 0;
  int32_t boardH = 0;
  boardSize(boardW, boardH);
  float scale = defaultScale;
  // Only -1 marks a bound as unset; a 0 still goes to scaleForPieceCount.
  if (numPiecesMin != -1 && numPiecesMax != -1)
    scale = scaleForPieceCount(numPiecesMin, numPiecesMax, bmp.width(), bmp.height(), boardW, boardH).scale;
  MemoryStream templates = cuttingTemplates();
  CutResult made = cut(bmp, templates, boardW, boardH, scale);
  // The stored cut is replaced only after cut() has returned, so an error before this point leaves
  // the previous one intact.
  savedCols = made.cols;
  savedRows = made.rows;
  savedPieces = MemoryStream(std::move(made.pieces));
  savedExtra = 0;
}

void PuzzleProject::computePictureCuts() {
  MemoryStream templates;
  // Templates are fetched at the first level that really needs a cut, then shared by the rest; a
  // project without such levels never asks for them.
  bool templatesLoaded = false;
  for (const PicturePieceRange& level : pictureLevels) {
    if (!level.storeCut) continue;
    auto match = std::find_if(pictures.begin(), pictures.end(),
                              [&](const auto& p) { return p->id == level.pictureId; });
    // A level entry whose picture is not in the list is passed over without an error.
    if (match == pictures.end()) continue;
    if (!templatesLoaded) {
      templates = cuttingTemplates();
      templatesLoaded = true;
    }
    const Bitmap32 bmp = decodePictureData(**match);
    int32_t boardW = 0;
    int32_t boardH = 0;
    boardSize(boardW, boardH);
    // The picture's own entry decides whether the default scale applies, but the count range is
    // the project's, as the stored packages were made.
    float scale = defaultScale;
    if (level.numPiecesMin != -1 && level.numPiecesMax != -1)
      scale = scaleForPieceCount(numPiecesMin, numPiecesMax, bmp.width(), bmp.height(), boardW, boardH).scale;
    CutResult made = cut(bmp, templates, boardW, boardH, scale);
    auto rec = std::make_unique<StoredCut>();
    rec->pictureId = level.pictureId;
    rec->cols = static_cast<uint32_t>(made.cols);
    rec->rows = static_cast<uint32_t>(made.rows);
    rec->pieces = MemoryStream(std::move(made.pieces));
    // Appends without looking for an earlier cut of the same picture; extra stays 0.
    pictureCuts.push_back(std::move(rec));
  }
}

}  // namespace jig::package
