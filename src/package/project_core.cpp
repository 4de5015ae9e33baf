// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/project_core.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "package/puzzle_project.h"
#include "pieces/template_library.h"
#include "pieces/piece_cutter.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/desktop/clipboard.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/rounding.h"
#include "platform/core/stream_io.h"

namespace record_io {

uint16_t PeekTag(TStream& body, int32_t& declaredSize) {
  const uint16_t tag = ReadUWord(body);
  declaredSize = ReadInt(body);
  body.Seek(-4, TSeekOrigin::soCurrent);
  return tag;
}

int32_t ReadDeclaredSize(TStream& body) {
  const int32_t size = ReadInt(body);
  if (size < 0) throw EReadError();
  return size;
}

int32_t SizeField(uint64_t n) {
  if (n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) throw EWriteError();
  return static_cast<int32_t>(n);
}

void WriteHead(TStream& body, uint16_t tag, uint64_t declaredSize) {
  WriteUWord(body, tag);
  WriteInt(body, SizeField(declaredSize));
}

TMemoryStream ReadFixed(TStream& body, int64_t size) {
  const int32_t declared = ReadDeclaredSize(body);
  std::vector<uint8_t> layout(static_cast<size_t>(size), 0);
  const int64_t taken = std::min<int64_t>(declared, size);
  body.ReadBuffer(layout.data(), taken);
  body.Skip(declared - taken);
  return TMemoryStream(std::move(layout));
}

uint32_t ReadSkippedExtra(TStream& s) {
  const uint32_t extra = ReadDWord(s);
  s.Skip(extra);
  return extra;
}

void WriteSkippedExtra(TStream& s) { WriteDWord(s, 0); }

TMemoryStream ReadBlock(TStream& s) {
  const int32_t n = ReadInt(s);
  TMemoryStream block;
  block.CopyFrom(s, n);  // refuses a negative length or one past the end before allocating
  block.SetPosition(0);
  return block;
}

void WriteBlock(TStream& s, const TMemoryStream& block) {
  WriteInt(s, SizeField(block.Bytes().size()));
  block.SaveToStream(s);
}

}  // namespace record_io

using namespace record_io;

void ReadMediaRecord(TStream& body, uint32_t& id, std::string& name, TMemoryStream& data, uint32_t& extra) {
  const int32_t dataLength = ReadDeclaredSize(body);
  id = ReadDWord(body);
  name = ReadString(body);
  data.Clear();
  data.CopyFrom(body, dataLength);
  data.SetPosition(0);
  extra = ReadSkippedExtra(body);
}

void WriteMediaRecord(TStream& body, uint16_t tag, uint32_t id, const std::string& name, const TMemoryStream& data) {
  WriteHead(body, tag, data.Bytes().size());
  WriteDWord(body, id);
  WriteString(body, name);
  data.SaveToStream(body);
  WriteSkippedExtra(body);
}

// --- TQVCustomJigsawProject ---

TQVCustomJigsawProject::TQVCustomJigsawProject(TObject* owner)
    : TQVComponent(owner), FTemplateLibraryPath(FindDataFile("all.qvjc", ExecutablePath())) {
  // Without a library anywhere, the path still names one, for the error that reports it missing.
  if (FTemplateLibraryPath.empty()) FTemplateLibraryPath = ExtractFilePath(ExecutablePath()) + "all.qvjc";
}

TQVCustomJigsawProject::~TQVCustomJigsawProject() = default;

TBitmap32 TQVCustomJigsawProject::DecodePictureData(const TBMPData& picture) const {
  return DecodeJpeg(picture.Data.Memory(), picture.Data.Bytes().size(), FMaxPicturePixels);
}

TBitmap32 TQVCustomJigsawProject::DecodePictureData(const TBMPData& picture, TPictureSize Need) const {
  const TPictureSize size = PictureSizeOf(picture);
  if (int64_t(size.Width) * size.Height <= kWholeDecodePixels) return DecodePictureData(picture);
  return DecodeJpegScaled(picture.Data.Memory(), picture.Data.Bytes().size(), Need, FMaxPicturePixels);
}

TPictureSize TQVCustomJigsawProject::PictureSizeOf(const TBMPData& picture) const {
  return ReadJpegSize(picture.Data.Memory(), picture.Data.Bytes().size(), FMaxPicturePixels);
}

void TQVCustomJigsawProject::ReadPicture(TStream& body) {
  auto picture = std::make_unique<TBMPData>();
  ReadMediaRecord(body, picture->ID, picture->Name, picture->Data, picture->Extra);
  FPictures.push_back(std::move(picture));
}

void TQVCustomJigsawProject::WritePicture(TStream& body, const TBMPData& picture) const {
  WriteMediaRecord(body, ProjectTag::Picture, picture.ID, picture.Name, picture.Data);
}

void TQVCustomJigsawProject::ReadProjectFlags(TStream& body) {
  if (ReadDeclaredSize(body) > 0) FNoHighScores = ReadDWord(body) & 1;
}

void TQVCustomJigsawProject::WriteProjectFlags(TStream& body) const {
  WriteHead(body, ProjectTag::ProjectFlags, 4);
  WriteDWord(body, FNoHighScores & 1);
}

void TQVCustomJigsawProject::ReadPieceTemplates(TStream& body) {
  const int32_t n = ReadDeclaredSize(body);
  if (n == 0) return;
  TMemoryStream data;
  WriteDWord(data, static_cast<uint32_t>(n));
  data.CopyFrom(body, n);
  data.SetPosition(0);
  FPieceTemplateData = std::move(data);
}

namespace {

void WriteU16Checked(TStream& s, uint64_t v) {
  if (v > 0xFFFF) throw EWriteError();
  WriteUWord(s, static_cast<uint16_t>(v));
}

// The library stream form without its u32 length: the zlib bytes alone.
TMemoryStream CompressedPart(const TMemoryStream& stream) {
  const std::vector<uint8_t>& bytes = stream.Bytes();
  if (bytes.size() < 4) return {};
  TMemoryStream view(bytes.data(), static_cast<int64_t>(bytes.size()));
  const uint32_t n = ReadDWord(view);
  TMemoryStream part;
  part.CopyFrom(view, std::min<int64_t>(n, view.Remaining()));
  return part;
}

}  // namespace

void TQVCustomJigsawProject::WritePieceTemplates(TStream& body) const {
  if (FTemplateLibraryPath.empty()) {
    const TMemoryStream part = CompressedPart(FPieceTemplateData);
    WriteHead(body, ProjectTag::PieceTemplates, part.Bytes().size());
    part.SaveToStream(body);
    return;
  }

  TQVJigsawPieceCollection library;
  library.LoadFromFile(FTemplateLibraryPath);

  // Sizes are kept by their cell size, in order of first use; two library entries of the same
  // size give one kept size with the templates of the first.
  std::vector<TQVCellSize> pairs;
  std::vector<int32_t> chosen;
  uint64_t templateCount = 0;
  for (const auto& picture : FPictures) {
    if ((picture->ID & 0xFFFF) == 0) continue;
    // Only the size decides the grid, so the pixels are never decoded here.
    const TPictureSize size = PictureSizeOf(*picture);
    for (uint8_t level = 0; level <= 5; ++level) {
      library.SetLevel(level);
      library.ChooseSizeFor(size.Width, size.Height);
      const int32_t index = library.ChosenSize();
      if (index < 0) continue;
      const TQVCellSize pair = library.Sizes()[static_cast<size_t>(index)];
      if (std::find(pairs.begin(), pairs.end(), pair) != pairs.end()) continue;
      chosen.push_back(index);
      pairs.push_back(pair);
      for (int32_t t = 0; t < library.TemplateCount(); ++t)
        if (library.Template(t).SizeIndex == index) ++templateCount;
    }
  }

  TMemoryStream plain;
  if (pairs.size() > 128) throw EWriteError();  // a size index has 7 bits
  WriteByte(plain, static_cast<uint8_t>(pairs.size()));
  for (const TQVCellSize& pair : pairs) {
    WriteByte(plain, pair.CellWidth);
    WriteByte(plain, pair.CellHeight);
  }
  WriteU16Checked(plain, templateCount);
  for (size_t p = 0; p < chosen.size(); ++p) {
    for (int32_t t = 0; t < library.TemplateCount(); ++t) {
      const TQVPieceTemplate& tmpl = library.Template(t);
      if (tmpl.SizeIndex != chosen[p]) continue;
      WriteByte(plain, static_cast<uint8_t>(tmpl.Width));
      WriteByte(plain, static_cast<uint8_t>(tmpl.Height));
      for (const std::vector<uint8_t>& mask : tmpl.Masks) {
        WriteU16Checked(plain, mask.size());
        plain.WriteBuffer(mask.data(), static_cast<int64_t>(mask.size()));
      }
      WriteByte(plain, static_cast<uint8_t>((tmpl.Vertical ? 0x80 : 0) | (p & 0x7F)));
    }
  }

  TMemoryStream compressed;
  CompressStream(plain, compressed);
  WriteHead(body, ProjectTag::PieceTemplates, compressed.Bytes().size());
  compressed.SaveToStream(body);
}

bool TQVCustomJigsawProject::HasCuttingTemplates() const {
  return !FPieceTemplateData.Bytes().empty() || (!FTemplateLibraryPath.empty() && FileExists(FTemplateLibraryPath));
}

namespace {

// Names the template bytes a parse came from; with the length alongside, a change of them in
// between is told apart.
uint64_t TemplateKey(const TMemoryStream& data) {
  const std::vector<uint8_t>& b = data.Bytes();
  const auto h = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  return (uint64_t(h) << 1) ^ uint64_t(b.size());
}

// A fresh collection given the library's templates, as its own LoadFromStream leaves it.
void CopyTemplates(const TQVJigsawPieceCollection& from, TQVJigsawPieceCollection& to) {
  to.SetSizes(from.Sizes());
  for (int32_t i = 0; i < from.TemplateCount(); ++i) to.AddTemplate(from.Template(i));
}

}  // namespace

void TQVCustomJigsawProject::LoadCuttingTemplates(TQVJigsawPieceCollection& target, TMemoryStream& templates) {
  if (!FParsedTemplates) {
    auto parsed = std::make_unique<TQVJigsawPieceCollection>();
    templates.SetPosition(0);
    parsed->LoadFromStream(templates);
    FParsedOwnTemplates = !FPieceTemplateData.Bytes().empty();
    FParsedKey = FParsedOwnTemplates ? TemplateKey(FPieceTemplateData) : 0;
    FParsedTemplates = std::move(parsed);
  }
  CopyTemplates(*FParsedTemplates, target);
}

void TQVCustomJigsawProject::DropParsedTemplates() {
  FParsedTemplates.reset();
  FParsedOwnTemplates = false;
  FParsedKey = 0;
}

void TQVCustomJigsawProject::LoadPieceTemplates(TQVJigsawPieceCollection& target) {
  if (FParsedTemplates && FParsedOwnTemplates && !FPieceTemplateData.Bytes().empty() &&
      FParsedKey == TemplateKey(FPieceTemplateData)) {
    CopyTemplates(*FParsedTemplates, target);
    DropParsedTemplates();  // a round holds its own copy; later rounds read the bytes again
    return;
  }
  DropParsedTemplates();
  FPieceTemplateData.SetPosition(0);
  target.LoadFromStream(FPieceTemplateData);
}

TMemoryStream TQVCustomJigsawProject::CuttingTemplates() const {
  TMemoryStream templates;
  if (!FPieceTemplateData.Bytes().empty()) {
    templates.WriteBuffer(FPieceTemplateData.Memory(), int64_t(FPieceTemplateData.Bytes().size()));
  } else if (!FTemplateLibraryPath.empty()) {
    templates.LoadFromFile(FTemplateLibraryPath);
  }
  templates.SetPosition(0);
  return templates;
}

// --- TJigsawProject2: the project stream ---


namespace {

constexpr uint8_t kBodySignature[4] = {0x03, 'P', 'Z', 'Z'};

// A preview is a thumbnail; no writer makes one larger than 64 x 64, and the bound keeps a
// damaged preview header from taking much memory.
constexpr int64_t kMaxPreviewPixels = 1024 * 1024;

// The order in which the body's records are written.
constexpr uint16_t kWriteOrder[] = {
    ProjectTag::Picture,
    ProjectTag::Sound,
    ProjectTag::EventSoundSlot,
    ProjectTag::StoredCut,
    ProjectTag::PictureCut,
    ProjectTag::PieceSettings,
    ProjectTag::PieceCountRange,
    ProjectTag::PictureLevel,
    ProjectTag::PictureOrder,
    ProjectTag::TimeTrial,
    PresentationTag::WindowStyle,
    PresentationTag::SkinButton,
    PresentationTag::PuzzleArea,
    PresentationTag::AboutPicture,
    ProjectTag::BackgroundDefaults,
    PresentationTag::Skin,
    PresentationTag::Title,
    PresentationTag::Icon,
    PresentationTag::WindowOptions,
    ProjectTag::Background,
    ProjectTag::ActionGroup,
    PresentationTag::MenuTree,
    ProjectTag::StartSelection,
    ProjectTag::PictureShapes,
    ProjectTag::StoredShapesSwitch,
    PresentationTag::ClockDisplay,
    ProjectTag::PieceLook,
    ProjectTag::Banner,
    ProjectTag::BannerContainer,
    ProjectTag::SoundFormats,
    ProjectTag::Splash,
    PresentationTag::ButtonAction,
    ProjectTag::StartActions,
    ProjectTag::CloseActions,
    ProjectTag::WinActions,
    PresentationTag::HighscoreEntry,
    ProjectTag::ProjectFlags,
    ProjectTag::PieceTemplates,
};

bool IsPresentationTag(uint16_t tag) {
  switch (tag) {
    case PresentationTag::OldMenuList:
    case PresentationTag::WindowStyle:
    case PresentationTag::SkinButton:
    case PresentationTag::PuzzleArea:
    case PresentationTag::AboutPicture:
    case PresentationTag::Skin:
    case PresentationTag::Title:
    case PresentationTag::Icon:
    case PresentationTag::WindowOptions:
    case PresentationTag::OldMenuTree:
    case PresentationTag::ClockDisplay:
    case PresentationTag::MenuTree:
    case PresentationTag::ButtonAction:
    case PresentationTag::HighscoreEntry: return true;
    default: return false;
  }
}

// Frees the body however the operation ends.
struct TBodyScope {
  std::unique_ptr<TMemoryStream>& body;
  explicit TBodyScope(std::unique_ptr<TMemoryStream>& b) : body(b) { body = std::make_unique<TMemoryStream>(); }
  ~TBodyScope() { body.reset(); }
  TBodyScope(const TBodyScope&) = delete;
  TBodyScope& operator=(const TBodyScope&) = delete;
};

}  // namespace

float FitScale(int32_t w, int32_t h, int32_t maxW, int32_t maxH) {
  if (w <= maxW && h <= maxH) return 1.0f;
  float s = 1.0f;
  do {
    s *= 0.95f;
  } while (!(RoundHalfEven(float(w) * s) < maxW && RoundHalfEven(float(h) * s) < maxH));
  return s;
}

void TJigsawProject2::LoadFromStream(TStream* source) {
  if (!source) return;
  TBodyScope scope(FBody);
  DropParsedTemplates();

  const int64_t start = source->Position();
  uint8_t preamble[kPreambleSize] = {};
  const int64_t got = source->Read(preamble, kPreambleSize);
  std::memcpy(FPreamble, preamble, sizeof FPreamble);
  TMemoryStream head(preamble, kPreambleSize);
  if (got == kPreambleSize && ReadUWord(head) == kProjectMagic) {
    ReadUWord(head);  // unused
    const uint32_t previewSize = ReadDWord(head);
    TMemoryStream preview;
    preview.CopyFrom(*source, previewSize);
    ReadPreview(preview);
  } else {
    // No preamble: everything from where reading began is the body (not the source's first
    // byte, which only coincides when the stream starts there).
    source->SetPosition(start);
  }
  // The body is inflated from where it lies when the source is in memory already (a package
  // read from the executable); the source ends up at its end either way.
  if (auto* memory = dynamic_cast<TMemoryStream*>(source)) {
    const int64_t at = memory->Position();
    const int64_t rest = memory->Remaining();
    DecompressBytes(rest > 0 ? memory->Memory() + at : nullptr, static_cast<size_t>(rest), *FBody, InflateCap());
    memory->Seek(0, TSeekOrigin::soEnd);
  } else {
    TMemoryStream packed;
    packed.CopyRest(*source);
    DecompressStream(packed, *FBody);
  }

  ClearCollections();
  ReadBody();
  Normalize();
}

void TJigsawProject2::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

void TJigsawProject2::ReadPreview(TStream& preview) {
  preview.SetPosition(0);
  for (;;) {
    int32_t declared = 0;
    const uint16_t tag = PeekTag(preview, declared);
    if (tag == ProjectTag::PreviewEnd) return;
    if (tag == ProjectTag::Preview) {
      ReadInt(preview);  // DeclaredSize, not used
      FPreviewCols = ReadInt(preview);
      FPreviewRows = ReadInt(preview);
      const int32_t length = ReadInt(preview);
      TMemoryStream bitmap;
      bitmap.CopyFrom(preview, length);
      FPreviewSize = length;
      FPreview = length > 0 ? DecodeBmp(bitmap.Memory(), bitmap.Bytes().size(), kMaxPreviewPixels) : TBitmap32();
      FPreviewExtra = ReadSkippedExtra(preview);
    } else {
      preview.Skip(4);
      preview.Skip(declared);
    }
  }
}

void TJigsawProject2::ReadBody() {
  FSelectionStored = false;
  FBackgroundCount = 0;
  FPuzzlePictureCount = 0;
  bool unknown = false;

  TMemoryStream& body = *FBody;
  body.SetPosition(0);
  body.ReadBuffer(FSignature, 4);
  if (std::memcmp(FSignature, kBodySignature, 4) != 0)
    throw Exception("Stream data contains invalid project format.");

  for (;;) {
    int32_t declared = 0;
    const uint16_t tag = PeekTag(body, declared);
    if (tag != ProjectTag::End && DispatchRecord(tag, body)) continue;
    // Unknown tags, and the end record, are passed over by their declared size.
    body.Skip(4);
    body.Skip(declared);
    if (tag == ProjectTag::End) break;
    unknown = true;
  }

  for (const auto& picture : FPictures) {
    if (IsBackgroundPictureID(picture->ID)) ++FBackgroundCount;
    if (IsPuzzlePictureID(picture->ID)) ++FPuzzlePictureCount;
  }
  ApplyDefaultStartSelection();
  FHasUnknownRecords = unknown;
}

bool TJigsawProject2::DispatchRecord(uint16_t tag, TStream& body) {
  if (ReadContentRecord(tag, body)) return true;
  if (IsPresentationTag(tag)) return ReadPresentationRecord(tag, body);
  return ReadBannerRecord(tag, body);
}

void TJigsawProject2::SaveToStream(TStream& target) {
  TBodyScope scope(FBody);
  MakePreview();
  TMemoryStream head;
  WritePreviewBlock(head);
  WriteBody();
  // Both parts are complete before the target sees a byte.
  head.SaveToStream(target);
  FBody->SaveToStream(target);
}

void TJigsawProject2::SaveToFile(const std::string& fileName) {
  TMemoryStream stream;
  SaveToStream(stream);
  stream.SaveToFile(fileName);
}

void TJigsawProject2::WritePreviewBlock(TStream& target) {
  TMemoryStream records;
  const std::vector<uint8_t> bitmap = FPreview.Empty() ? std::vector<uint8_t>() : EncodeBmp(FPreview, 24);
  FPreviewSize = SizeField(bitmap.size());
  WriteHead(records, ProjectTag::Preview, uint64_t(bitmap.size()) + 16);
  WriteInt(records, FPreviewCols);
  WriteInt(records, FPreviewRows);
  WriteInt(records, FPreviewSize);
  records.WriteBuffer(bitmap.data(), static_cast<int64_t>(bitmap.size()));
  WriteSkippedExtra(records);
  WriteHead(records, ProjectTag::PreviewEnd, 0);

  WriteUWord(target, kProjectMagic);
  WriteUWord(target, 0);
  WriteDWord(target, static_cast<uint32_t>(records.Size()));
  records.SaveToStream(target);
}

void TJigsawProject2::WriteBody() {
  TMemoryStream& body = *FBody;
  body.Clear();
  try {
    body.WriteBuffer(kBodySignature, 4);
  } catch (const Exception&) {
    throw Exception("Error writing header.");
  }

  if (FStoreCut) ComputeStoredCut();
  if (FPictureCuts.empty()) ComputePictureCuts();

  for (const uint16_t tag : kWriteOrder) {
    if (IsPresentationTag(tag))
      WritePresentationRecord(tag, body);
    else if (tag == ProjectTag::Banner || tag == ProjectTag::BannerContainer)
      WriteBannerRecords(tag, body);
    else
      WriteContentRecord(tag, body);
  }
  WriteHead(body, ProjectTag::End, 0);

  TMemoryStream compressed;
  CompressStream(body, compressed);
  body = std::move(compressed);
}

void TJigsawProject2::BoardSize(int32_t& width, int32_t& height) const {
  width = 0;
  height = 0;
  switch (FWindowStyle) {
    case 15:
    case 20:
    case 49:
      width = FPuzzleArea.Width;
      height = FPuzzleArea.Height;
      break;
    case 19: {
      if (FActiveSkin < 0 || static_cast<size_t>(FActiveSkin) >= FSkins.size())
        throw EListError("List index out of bounds (" + std::to_string(FActiveSkin) + ")");
      const TSkinRec& skin = *FSkins[static_cast<size_t>(FActiveSkin)];
      width = skin.Width;
      height = skin.Height;
      break;
    }
    default: break;
  }
}

void TJigsawProject2::MakePreview() {
  const TBMPData* first = nullptr;
  for (const auto& picture : FPictures)
    if (IsPuzzlePictureID(picture->ID)) {
      first = picture.get();
      break;
    }
  if (!first) return;

  const TBitmap32 bmp = DecodePictureData(*first);
  const int32_t w = bmp.Width();
  const int32_t h = bmp.Height();
  const float s = FitScale(w, h, kPreviewSide, kPreviewSide);
  // A very thin picture keeps at least one pixel across, so the preview is never empty.
  const int32_t pw = std::max<int32_t>(1, static_cast<int32_t>(RoundHalfEven(float(w) * s)));
  const int32_t ph = std::max<int32_t>(1, static_cast<int32_t>(RoundHalfEven(float(h) * s)));
  TBitmap32 preview;
  preview.StretchFrom(bmp, pw, ph);
  const int32_t size = SizeField(EncodeBmp(preview, 24).size());

  // A picture without a level entry has no piece-count range to plan a grid for: 0 x 0.
  int32_t cols = 0;
  int32_t rows = 0;
  if (const TPictureLevelRec* level = FindLevel(first->ID)) {
    int32_t boardW = 0;
    int32_t boardH = 0;
    BoardSize(boardW, boardH);
    const TPieceGrid grid = ScaleForPieceCount(level->NumPiecesMin, level->NumPiecesMax, w, h, boardW, boardH);
    cols = grid.Cols;
    rows = grid.Rows;
  }
  FPreview = std::move(preview);
  FPreviewSize = size;
  FPreviewCols = cols;
  FPreviewRows = rows;
}

void TJigsawProject2::Assign(TJigsawProject2& source) {
  if (&source == this) return;
  TMemoryStream stream;
  source.SaveToStream(stream);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TJigsawProject2::Assign(IClipboard& clipboard) {
  if (!clipboard.HasFormat(kProjectClipboardFormat)) return;
  TMemoryStream stream(clipboard.GetData(kProjectClipboardFormat));
  LoadFromStream(stream);
}

void TJigsawProject2::AssignTo(IClipboard& clipboard) {
  TMemoryStream stream;
  SaveToStream(stream);
  try {
    clipboard.SetData(kProjectClipboardFormat, stream.Bytes());
  } catch (...) {
    throw EExecDataError("Unable to copy data to clipboard");
  }
}

// --- Records whose readers and writers belong to the banner classes ---

bool TJigsawProject2::ReadBannerRecord(uint16_t tag, TStream& body) {
  if (tag == ProjectTag::Banner) {
    ::ReadBannerRecord(FBanners, body);
    return true;
  }
  if (tag == ProjectTag::BannerContainer) {
    ::ReadBannerContainerRecord(FBannerContainers, body);
    return true;
  }
  return false;
}

void TJigsawProject2::WriteBannerRecords(uint16_t tag, TStream& body) const {
  if (tag == ProjectTag::Banner)
    ::WriteBannerRecords(FBanners, body);
  else
    ::WriteBannerContainerRecords(FBannerContainers, body);
}
