// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/puzzle_project.h"

#include <algorithm>

#include "pieces/piece_cutter.h"
#include "platform/core/random.h"

namespace {

// Identifiers are drawn from 0 .. 2^31 - 2 until they satisfy their rule.
constexpr int32_t kIDRange = 2147483647;

// How many identifiers each picture rule allows: 1 .. 65535, and the nonzero multiples of 65536
// below 2^31 - 1. A full set would make the draw endless.
constexpr size_t kPuzzleIDSpace = 65535;
constexpr size_t kBackgroundIDSpace = 32767;

std::vector<uint8_t> PackPieces(const TPieces& pieces) {
  std::vector<uint8_t> bytes;
  for (const auto& row : pieces)
    for (const TPieceRec& piece : row) {
      const TJigsawArrayBytes packed = PackArrayData(piece.ArrayData());
      bytes.insert(bytes.end(), packed.begin(), packed.end());
    }
  return bytes;
}

}  // namespace

TJigsawProject2::TJigsawProject2(TObject* owner)
    : TQVCustomJigsawProject(owner),
      FBanners(this),
      FBannerContainers(this),
      FStartActions(this),
      FCloseActions(this),
      FWinActions(this) {
  try {
    FBannerContainers.SetBanners(&FBanners);
    for (int32_t slot = 0; slot < kEventSoundSlots; ++slot) FEventSounds.push_back({uint32_t(slot), {}, 0});
    SetPresentationDefaults();
  } catch (...) {
    throw EExecDataError("Error initializing object.");
  }
}

TJigsawProject2::~TJigsawProject2() = default;

// --- identifiers ---

uint32_t TJigsawProject2::NewPictureID(int kind) {
  if (kind != kPictureKindPuzzle && kind != kPictureKindBackground) return 0;
  const bool puzzle = kind == kPictureKindPuzzle;
  auto fits = [puzzle](uint32_t id) { return puzzle ? IsPuzzlePictureID(id) : IsBackgroundPictureID(id); };
  const size_t used = static_cast<size_t>(
      std::count_if(FPictures.begin(), FPictures.end(), [&](const auto& p) { return p->ID != 0 && fits(p->ID); }));
  if (used >= (puzzle ? kPuzzleIDSpace : kBackgroundIDSpace)) throw EExecDataError("No picture identifier left");
  for (;;) {
    const auto id = static_cast<uint32_t>(Random(kIDRange));
    if (id == 0 || !fits(id)) continue;
    if (std::none_of(FPictures.begin(), FPictures.end(), [id](const auto& p) { return p->ID == id; })) return id;
  }
}

uint32_t TJigsawProject2::NewPresentationID(TPresentationIDKind kind) {
  // Menu IDs are drawn from a fresh seed each time, as the stored packages expect of their makers.
  if (kind == TPresentationIDKind::pkMenuItem) Randomize();
  for (;;) {
    const auto id = static_cast<uint32_t>(Random(kIDRange));
    if (id != 0 && !PresentationIDInUse(kind, id)) return id;
  }
}

// --- pictures and their companions ---

TBMPData& TJigsawProject2::AddPicture(int kind, uint32_t id) {
  auto picture = std::make_unique<TBMPData>();
  picture->ID = id != 0 ? id : NewPictureID(kind);
  const uint32_t pictureID = picture->ID;
  FPictures.push_back(std::move(picture));
  if (kind == kPictureKindPuzzle) {
    ++FPuzzlePictureCount;
    FPictureLevels.push_back({pictureID, 0, 50, 0, 0});
  } else if (kind == kPictureKindBackground) {
    ++FBackgroundCount;
    FBackgrounds.push_back({pictureID, FBackgroundMode, FBackgroundParam, 0});
  }
  return *FPictures.back();
}

TPictureLevelRec* TJigsawProject2::FindLevel(uint32_t pictureID) {
  for (TPictureLevelRec& level : FPictureLevels)
    if (level.PictureID == pictureID) return &level;
  return nullptr;
}

const TPictureLevelRec* TJigsawProject2::FindLevel(uint32_t pictureID) const {
  return const_cast<TJigsawProject2*>(this)->FindLevel(pictureID);
}

TPictureShapesRec* TJigsawProject2::FindShapes(uint32_t pictureID) {
  for (TPictureShapesRec& shapes : FPictureShapes)
    if (shapes.PictureID == pictureID) return &shapes;
  return nullptr;
}

int32_t TJigsawProject2::PuzzlePictureCount() const {
  return static_cast<int32_t>(
      std::count_if(FPictures.begin(), FPictures.end(), [](const auto& p) { return IsPuzzlePictureID(p->ID); }));
}

float TJigsawProject2::PieceScaleFor(const TPictureLevelRec* level, int32_t w, int32_t h, float defaultScale) const {
  // A picture without a level entry is cut at the default scale.
  if (!level) return defaultScale;
  const int32_t lo = level->NumPiecesMin;
  const int32_t hi = level->NumPiecesMax;
  float base = defaultScale;
  if (lo == 0 && hi == 50)
    base = 4.0f;
  else if (lo == 51 && hi == 100)
    base = 3.0f;
  else if (lo > 100)
    base = 2.0f;
  if (lo > 1 && hi > 1) return ScaleForPieceCount(lo, hi, w, h, w, h).Scale;
  return base;
}

bool TJigsawProject2::ActionIsEmpty(const TActionItem& action) {
  return action.ScriptCount() == 0 && action.Caption().empty() && action.ID() == 0;
}

// --- loading ---

void TJigsawProject2::ClearCollections() {
  FEventSounds.clear();
  FSounds.clear();
  FEventSounds.clear();
  FPictureLevels.clear();
  FPictureCuts.clear();
  ClearPresentationLists();
  FBackgrounds.clear();
  FActionGroups.clear();
  FPictureShapes.clear();
  ClearBannerLists();
}

void TJigsawProject2::ClearBannerLists() {
  // Containers hold references into the banner list, so they go first.
  FBannerContainers.Clear();
  FBanners.Clear();
}

void TJigsawProject2::ApplyDefaultStartSelection() {
  if (FSelectionStored) return;
  if (FBackgroundCount == 0 && FSkins.empty()) return;
  if (FBackgroundCount > 0) {
    for (size_t i = 0; i < FPictures.size(); ++i)
      if (IsBackgroundPictureID(FPictures[i]->ID)) {
        FBackgroundIndex = static_cast<int32_t>(i);
        break;
      }
  }
  FSkinIndex = 0;
}

void TJigsawProject2::Normalize() {
  NormalizeOldSkin();
  NormalizeBackgrounds();
  NormalizeShapes();
  NormalizeButtonActions();
  NormalizeMenuIDs(FMenuTree, 0, 0);
  NormalizeSoundFormats();
}

void TJigsawProject2::NormalizeOldSkin() {
  if (FSkinBitmapOld.Size() == 0 || !FSkins.empty()) return;
  std::unique_ptr<TSkinRec> skin = NewSkin();
  skin->Bitmap.WriteBuffer(FSkinBitmapOld.Memory(), FSkinBitmapOld.Size());
  skin->Bitmap.SetPosition(0);
  skin->WindowStyle = static_cast<uint16_t>(FWindowStyle);
  skin->Extra = FSkinOldExtra;
  skin->Left = FPuzzleArea.Left;
  skin->Top = FPuzzleArea.Top;
  skin->Width = FPuzzleArea.Width;
  skin->Height = FPuzzleArea.Height;
  skin->AreaExtra = FPuzzleArea.Extra;
  for (const auto& button : FSkinButtons) skin->ButtonIDs.push_back(button->ID);
  FSkins.insert(FSkins.begin(), std::move(skin));
}

void TJigsawProject2::NormalizeBackgrounds() {
  const auto pictures = static_cast<size_t>(
      std::count_if(FPictures.begin(), FPictures.end(), [](const auto& p) { return IsBackgroundPictureID(p->ID); }));
  if (pictures == FBackgrounds.size()) return;
  // Entries already present stay, so a picture may end up with two; lookups take the first.
  for (const auto& picture : FPictures)
    if (IsBackgroundPictureID(picture->ID))
      FBackgrounds.push_back({picture->ID, FBackgroundMode, FBackgroundParam, 0});
}

void TJigsawProject2::NormalizeShapes() {
  const int32_t n = PuzzlePictureCount();
  if (n == 0 || static_cast<size_t>(n) == FPictureShapes.size()) return;
  // Without any templates there is nothing to plan with; the codes are only carried, so the
  // project keeps what it read rather than failing to load.
  if (!HasCuttingTemplates()) return;
  FPictureShapes.clear();
  TMemoryStream templates = CuttingTemplates();
  for (const auto& picture : FPictures) {
    if (!IsPuzzlePictureID(picture->ID)) continue;
    // The plan needs the picture's size alone: read from its header, no pixels decoded.
    const TPictureSize size = PictureSizeOf(*picture);
    TJigsawSpriteCreator cutter(size);
    // Inflated once for all pictures (and the first round), not once per picture.
    LoadCuttingTemplates(cutter.Templates(), templates);
    cutter.SetScale(PieceScaleFor(FindLevel(picture->ID), size.Width, size.Height, FDefaultScale));
    cutter.PlanEdges();
    TPictureShapesRec shapes;
    shapes.PictureID = picture->ID;
    for (const auto& row : cutter.Pieces())
      for (const TPieceRec& piece : row)
        shapes.Codes.push_back(uint32_t(piece.LeftCode) | (uint32_t(piece.TopCode) << 8) |
                               (uint32_t(piece.RightCode) << 16) | (uint32_t(piece.BottomCode) << 24));
    FPictureShapes.push_back(std::move(shapes));
  }
}

void TJigsawProject2::NormalizeButtonActions() {
  if (FSkinButtons.empty() || !FButtonActions.empty()) return;
  for (const auto& button : FSkinButtons) {
    std::unique_ptr<TButtonActionRec> action = NewButtonAction();
    action->ButtonID = button->ID;
    action->Script->SetID(button->Kind);
    FButtonActions.push_back(std::move(action));
  }
}

void TJigsawProject2::NormalizeMenuIDs(TMenuExList& list, uint32_t parentID, int depth) {
  // The readers refuse deeper trees; the bound keeps a tree built in memory off the stack's end.
  if (depth > kMaxMenuDepth) return;
  for (const auto& item : list) {
    if (item->ID == 0) {
      item->ID = NewPresentationID(TPresentationIDKind::pkMenuItem);
      item->ParentID = parentID;
    }
    NormalizeMenuIDs(item->Children, item->ID, depth + 1);
  }
}

void TJigsawProject2::NormalizeSoundFormats() {
  if (FSoundFormats.Count() != 0) return;
  std::vector<uint32_t> ids;
  for (const auto& sound : FSounds) ids.push_back(sound->ID);
  FSoundFormats.FillDefault(ids);
}

// --- cuts made while saving ---

namespace {

struct TCutResult {
  int32_t Cols = 0;
  int32_t Rows = 0;
  std::vector<uint8_t> Pieces;
};

TCutResult Cut(const TBitmap32& bmp, TMemoryStream& templates, int32_t boardW, int32_t boardH, float scale) {
  if (templates.Size() == 0) throw EPieceTemplateError("The project has no piece templates to cut with.");
  TJigsawSpriteCreator cutter(bmp);
  templates.SetPosition(0);
  cutter.Templates().LoadFromStream(templates);
  cutter.SetBoardWidth(boardW);
  cutter.SetBoardHeight(boardH);
  // The scatter is measured on the board; without a rectangle every piece would start at 0, 0.
  cutter.SetBoardRect(Rect(0, 0, boardW, boardH));
  cutter.SetScale(scale);
  cutter.Build();
  return {cutter.Cols(), cutter.Rows(), PackPieces(cutter.Pieces())};
}

}  // namespace

void TJigsawProject2::ComputeStoredCut() {
  if (FPictures.empty()) return;
  const TBMPData* chosen = FPictures.front().get();
  if (FPictures.size() >= 2) {
    chosen = FPictures.back().get();
    for (const auto& picture : FPictures)
      if (IsPuzzlePictureID(picture->ID)) {
        chosen = picture.get();
        break;
      }
  }
  const TBitmap32 bmp = DecodePictureData(*chosen);
  int32_t boardW = 0;
  int32_t boardH = 0;
  BoardSize(boardW, boardH);
  float scale = FDefaultScale;
  if (FNumPiecesMin != -1 && FNumPiecesMax != -1)
    scale = ScaleForPieceCount(FNumPiecesMin, FNumPiecesMax, bmp.Width(), bmp.Height(), boardW, boardH).Scale;
  TMemoryStream templates = CuttingTemplates();
  TCutResult cut = Cut(bmp, templates, boardW, boardH, scale);
  FSavedCols = cut.Cols;
  FSavedRows = cut.Rows;
  FSavedPieces = TMemoryStream(std::move(cut.Pieces));
  FSavedExtra = 0;
}

void TJigsawProject2::ComputePictureCuts() {
  TMemoryStream templates;
  bool templatesLoaded = false;
  for (const TPictureLevelRec& level : FPictureLevels) {
    if (!level.StoreCut) continue;
    auto match = std::find_if(FPictures.begin(), FPictures.end(),
                              [&](const auto& p) { return p->ID == level.PictureID; });
    if (match == FPictures.end()) continue;
    if (!templatesLoaded) {
      templates = CuttingTemplates();
      templatesLoaded = true;
    }
    const TBitmap32 bmp = DecodePictureData(**match);
    int32_t boardW = 0;
    int32_t boardH = 0;
    BoardSize(boardW, boardH);
    // The picture's own entry decides whether the default scale applies, but the count range is
    // the project's, as the stored packages were made.
    float scale = FDefaultScale;
    if (level.NumPiecesMin != -1 && level.NumPiecesMax != -1)
      scale = ScaleForPieceCount(FNumPiecesMin, FNumPiecesMax, bmp.Width(), bmp.Height(), boardW, boardH).Scale;
    TCutResult cut = Cut(bmp, templates, boardW, boardH, scale);
    auto rec = std::make_unique<TPictureCutRec>();
    rec->PictureID = level.PictureID;
    rec->Cols = static_cast<uint32_t>(cut.Cols);
    rec->Rows = static_cast<uint32_t>(cut.Rows);
    rec->Pieces = TMemoryStream(std::move(cut.Pieces));
    FPictureCuts.push_back(std::move(rec));
  }
}
