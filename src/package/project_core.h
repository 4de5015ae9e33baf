// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "package/change_notifier.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/bitmap32.h"
#include "platform/core/streams.h"

class TQVJigsawPieceCollection;

// The clipboard format under which whole projects travel.
inline constexpr const char* kProjectClipboardFormat = "TovimarPRJX";

// The preamble's magic, bytes AD DE.
constexpr uint16_t kProjectMagic = 0xDEAD;
constexpr int64_t kPreambleSize = 8;

// Record tags of the project stream.
namespace ProjectTag {
constexpr uint16_t End = 7850;
constexpr uint16_t Picture = 7856;
constexpr uint16_t Sound = 7857;
constexpr uint16_t EventSoundSlot = 7858;
constexpr uint16_t StoredCut = 7859;
constexpr uint16_t PieceSettings = 7860;
constexpr uint16_t PictureOrder = 7862;
constexpr uint16_t TimeTrial = 7863;
constexpr uint16_t Preview = 7864;     // preview block only
constexpr uint16_t PreviewEnd = 7865;  // preview block only
constexpr uint16_t PieceCountRange = 7866;
constexpr uint16_t PictureLevel = 7867;
constexpr uint16_t PictureCut = 7868;
constexpr uint16_t BackgroundDefaults = 7875;
constexpr uint16_t Background = 7880;
constexpr uint16_t ActionGroup = 7881;
constexpr uint16_t StartSelection = 7884;
constexpr uint16_t PictureShapes = 7885;
constexpr uint16_t StoredShapesSwitch = 7886;
constexpr uint16_t PieceLook = 7887;
constexpr uint16_t Banner = 7888;
constexpr uint16_t BannerContainer = 7889;
constexpr uint16_t SoundFormats = 7891;
constexpr uint16_t Splash = 7892;
constexpr uint16_t StartActions = 7894;
constexpr uint16_t CloseActions = 7895;
constexpr uint16_t WinActions = 7896;
constexpr uint16_t ProjectFlags = 8080;
constexpr uint16_t PieceTemplates = 8081;
}  // namespace ProjectTag

// The record frame: u16 tag, i32 DeclaredSize, content. These helpers are shared by the
// project's record readers and writers.
namespace record_io {

// Reads the tag and the size and steps back onto the size field, where every reader starts.
uint16_t PeekTag(TStream& body, int32_t& declaredSize);
// A negative size belongs to no record and raises EReadError.
int32_t ReadDeclaredSize(TStream& body);
void WriteHead(TStream& body, uint16_t tag, uint64_t declaredSize);  // EWriteError past i32

// A record of a fixed layout of `size` bytes read as DeclaredSize bytes: a larger record has its
// excess skipped, a smaller one leaves the rest of the layout zero. Returns the layout's bytes at
// position 0. Reads the size field too.
TMemoryStream ReadFixed(TStream& body, int64_t size);

// Extras: a u32 count read and then that many bytes skipped (refused past the end). Writers
// write 0, because the skipped bytes are gone and a count with nothing behind it would make the
// next reader skip into the following record; files we write therefore read back identically.
uint32_t ReadSkippedExtra(TStream& s);
void WriteSkippedExtra(TStream& s);

// An i32 length and that many bytes; a negative length or one past the end is EReadError.
TMemoryStream ReadBlock(TStream& s);
void WriteBlock(TStream& s, const TMemoryStream& block);
// The i32 length field of a block of n bytes; EWriteError when it does not fit.
int32_t SizeField(uint64_t n);

}  // namespace record_io

// One picture of the project: a JPEG file with its identifier. An ID that fits in 16 bits is a
// puzzle picture; one whose low 16 bits are zero is a background picture.
struct TBMPData {
  uint32_t ID = 0;
  std::string Name;
  TMemoryStream Data;
  uint32_t Extra = 0;
};

constexpr bool IsPuzzlePictureID(uint32_t id) { return id <= 0xFFFF; }
constexpr bool IsBackgroundPictureID(uint32_t id) { return (id & 0xFFFF) == 0; }

// The parts of a project that its own records carry: the pictures, the project flags and the
// piece templates.
class TQVCustomJigsawProject : public TQVComponent {
 public:
  explicit TQVCustomJigsawProject(TObject* owner = nullptr);
  ~TQVCustomJigsawProject() override;

  // Where the writer of the piece-template record takes the full library from; by default the
  // installed "all.qvjc" (FindDataFile: beside the running executable first). An empty path makes the writer
  // carry FPieceTemplateData unchanged instead of choosing templates from a library.
  const std::string& TemplateLibraryPath() const { return FTemplateLibraryPath; }
  void SetTemplateLibraryPath(std::string path) { FTemplateLibraryPath = std::move(path); }

  // The largest picture the project decodes on its own (preview, cuts, edge codes, template
  // choice). Fuzzers lower it to keep memory small.
  int64_t MaxPicturePixels() const { return FMaxPicturePixels; }
  void SetMaxPicturePixels(int64_t pixels) { FMaxPicturePixels = pixels; }

  // The picture's data decoded as JPEG, within MaxPicturePixels.
  TBitmap32 DecodePictureData(const TBMPData& picture) const;
  // For a cut that stretches it to at most Need: whole up to kWholeDecodePixels, above that at the
  // smallest JPEG scale that still has Need's width and height (DecodeJpegScaled).
  TBitmap32 DecodePictureData(const TBMPData& picture, TPictureSize Need) const;
  // The size DecodePictureData gives, from the JPEG header alone.
  TPictureSize PictureSizeOf(const TBMPData& picture) const;

  // Fills a collection with the project's own templates (FPieceTemplateData, read from its
  // position 0) as TQVJigsawPieceCollection::LoadFromStream does, with its errors. The templates
  // inflated for the load's edge codes are handed to the first such call after it instead of
  // being inflated again, when FPieceTemplateData has not changed meanwhile.
  void LoadPieceTemplates(TQVJigsawPieceCollection& target);

  uint8_t FSignature[4] = {0, 0, 0, 0};
  uint8_t FNoHighScores = 0;  // bit 0 used
  // The template collection in its stream form: u32 length, then that many bytes of zlib data.
  TMemoryStream FPieceTemplateData;
  std::vector<std::unique_ptr<TBMPData>> FPictures;

 protected:
  void ReadPicture(TStream& body);
  void WritePicture(TStream& body, const TBMPData& picture) const;
  void ReadProjectFlags(TStream& body);
  void WriteProjectFlags(TStream& body) const;
  void ReadPieceTemplates(TStream& body);
  // The templates the puzzle pictures can use, chosen from the library at TemplateLibraryPath.
  void WritePieceTemplates(TStream& body) const;
  // The library the project cuts with: its own templates when it carries some, otherwise the
  // full library.
  TMemoryStream CuttingTemplates() const;
  bool HasCuttingTemplates() const;
  // Gives a fresh collection the templates of Templates (what CuttingTemplates returned), as
  // its LoadFromStream would; they are parsed at the first call of a load only. Parsed from the
  // project's own templates, they are kept for LoadPieceTemplates.
  void LoadCuttingTemplates(TQVJigsawPieceCollection& target, TMemoryStream& templates);
  // Forgets the templates LoadCuttingTemplates kept (every load starts with this).
  void DropParsedTemplates();

 private:
  std::string FTemplateLibraryPath;
  int64_t FMaxPicturePixels = kMaxPicturePixels;
  std::unique_ptr<TQVJigsawPieceCollection> FParsedTemplates;
  bool FParsedOwnTemplates = false;  // parsed from FPieceTemplateData, whose bytes FParsedKey names
  uint64_t FParsedKey = 0;
};

// Picture and sound records share one layout: ID, name, data, Extra; DeclaredSize is the data
// length. A data length of 0 still carries ID, name and Extra, as every writer writes them.
void ReadMediaRecord(TStream& body, uint32_t& id, std::string& name, TMemoryStream& data, uint32_t& extra);
void WriteMediaRecord(TStream& body, uint16_t tag, uint32_t id, const std::string& name, const TMemoryStream& data);

// The scale that fits a W x H picture within maxW x maxH: 1 when it fits already, else 0.95^k
// for the smallest k >= 1 that brings both rounded sides strictly below the bounds.
float FitScale(int32_t w, int32_t h, int32_t maxW, int32_t maxH);
