// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "package/change_notifier.h"
#include "package/package_layer.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/bitmap32.h"
#include "platform/core/streams.h"

namespace jig::pieces {
class TemplateLibrary;
}

namespace jig::package {

// The clipboard format under which whole projects travel.
inline constexpr const char* kProjectClipboardFormat = "TovimarPRJX";

// The preamble's magic, bytes AD DE.
constexpr uint16_t kProjectMagic = 0xDEAD;
constexpr int64_t kPreambleSize = 8;

// Record tags of the project stream.
namespace project_tag {
constexpr uint16_t kEnd = 7850;
constexpr uint16_t kPicture = 7856;
constexpr uint16_t kSound = 7857;
constexpr uint16_t kEventSoundSlot = 7858;
constexpr uint16_t kStoredCut = 7859;
constexpr uint16_t kPieceSettings = 7860;
constexpr uint16_t kPictureOrder = 7862;
constexpr uint16_t kTimeTrial = 7863;
constexpr uint16_t kPreview = 7864;     // preview block only
constexpr uint16_t kPreviewEnd = 7865;  // preview block only
constexpr uint16_t kPieceCountRange = 7866;
constexpr uint16_t kPictureLevel = 7867;
constexpr uint16_t kPictureCut = 7868;
constexpr uint16_t kBackgroundDefaults = 7875;
constexpr uint16_t kBackground = 7880;
constexpr uint16_t kActionGroup = 7881;
constexpr uint16_t kStartSelection = 7884;
constexpr uint16_t kPictureShapes = 7885;
constexpr uint16_t kStoredShapesSwitch = 7886;
constexpr uint16_t kPieceLook = 7887;
constexpr uint16_t kBanner = 7888;
constexpr uint16_t kBannerContainer = 7889;
constexpr uint16_t kSoundFormats = 7891;
constexpr uint16_t kSplash = 7892;
constexpr uint16_t kStartActions = 7894;
constexpr uint16_t kCloseActions = 7895;
constexpr uint16_t kWinActions = 7896;
constexpr uint16_t kProjectFlags = 8080;
constexpr uint16_t kPieceTemplates = 8081;
}  // namespace ProjectTag

// The record frame: u16 tag, i32 declaredSize, content. These helpers are shared by the
// project's record readers and writers.
namespace record_io {

// Reads the tag and the size and steps back onto the size field, where every reader starts.
uint16_t peekTag(ByteStream& body, int32_t& declaredSize);
// A negative size belongs to no record and raises ReadError.
int32_t readDeclaredSize(ByteStream& body);
void writeHead(ByteStream& body, uint16_t tag, uint64_t declaredSize);  // WriteError past i32

// A record of a fixed layout of `size` bytes read as declaredSize bytes: a larger record has its
// excess skipped, a smaller one leaves the rest of the layout zero. Returns the layout's bytes at
// position 0. Reads the size field too.
MemoryStream readFixed(ByteStream& body, int64_t size);

// Extras: a u32 count read and then that many bytes skipped (refused past the end). Writers
// write 0, because the skipped bytes are gone and a count with nothing behind it would make the
// next reader skip into the following record; files we write therefore read back identically.
uint32_t readSkippedExtra(ByteStream& s);
void writeSkippedExtra(ByteStream& s);

// An i32 length and that many bytes; a negative length or one past the end is ReadError.
MemoryStream readBlock(ByteStream& s);
void writeBlock(ByteStream& s, const MemoryStream& block);
// The i32 length field of a block of n bytes; WriteError when it does not fit.
int32_t sizeField(uint64_t n);

}  // namespace record_io

// One picture of the project: a JPEG file with its identifier. An ID that fits in 16 bits is a
// puzzle picture; one whose low 16 bits are zero is a background picture.
struct ProjectPicture {
  uint32_t id = 0;
  std::string name;
  MemoryStream data;
  uint32_t extra = 0;
};

constexpr bool isPuzzlePictureId(uint32_t id) { return id <= 0xFFFF; }
constexpr bool isBackgroundPictureId(uint32_t id) { return (id & 0xFFFF) == 0; }

// The parts of a project that its own records carry: the pictures, the project flags and the
// piece templates.
class ProjectCore : public ChangeNotifier {
 public:
  explicit ProjectCore(EventSender* owner = nullptr);
  ~ProjectCore() override;

  // Where the writer of the piece-template record takes the full library from; by default the
  // installed "all.qvjc" (findDataFile: beside the running executable first). An empty path makes the writer
  // carry FPieceTemplateData unchanged instead of choosing templates from a library.
  const std::string& templateLibraryPath() const { return m_templateLibraryPath; }
  void setTemplateLibraryPath(std::string path) { m_templateLibraryPath = std::move(path); }

  // The largest picture the project decodes on its own (preview, cuts, edge codes, template
  // choice). Fuzzers lower it to keep memory small.
  int64_t maxPicturePixels() const { return m_maxPicturePixels; }
  void setMaxPicturePixels(int64_t pixels) { m_maxPicturePixels = pixels; }

  // The picture's data decoded as JPEG, within maxPicturePixels.
  Bitmap32 decodePictureData(const ProjectPicture& picture) const;
  // For a cut that stretches it to at most Need: whole up to kWholeDecodePixels, above that at the
  // smallest JPEG scale that still has Need's width and height (decodeJpegScaled).
  Bitmap32 decodePictureData(const ProjectPicture& picture, PictureSize need) const;
  // The size decodePictureData gives, from the JPEG header alone.
  PictureSize pictureSizeOf(const ProjectPicture& picture) const;

  // Fills a collection with the project's own templates (FPieceTemplateData, read from its
  // position 0) as TemplateLibrary::readFrom does, with its errors. The templates
  // inflated for the load's edge codes are handed to the first such call after it instead of
  // being inflated again, when FPieceTemplateData has not changed meanwhile.
  void loadPieceTemplates(TemplateLibrary& target);

  uint8_t signature[4] = {0, 0, 0, 0};
  uint8_t noHighScores = 0;  // bit 0 used
  // The template collection in its stream form: u32 length, then that many bytes of zlib data.
  MemoryStream pieceTemplateData;
  std::vector<std::unique_ptr<ProjectPicture>> pictures;

 protected:
  void readPicture(ByteStream& body);
  void writePicture(ByteStream& body, const ProjectPicture& picture) const;
  void readProjectFlags(ByteStream& body);
  void writeProjectFlags(ByteStream& body) const;
  void readPieceTemplates(ByteStream& body);
  // The templates the puzzle pictures can use, chosen from the library at templateLibraryPath.
  void writePieceTemplates(ByteStream& body) const;
  // The library the project cuts with: its own templates when it carries some, otherwise the
  // full library.
  MemoryStream cuttingTemplates() const;
  bool hasCuttingTemplates() const;
  // Gives a fresh collection the templates of Templates (what cuttingTemplates returned), as
  // its readFrom would; they are parsed at the first call of a load only. Parsed from the
  // project's own templates, they are kept for loadPieceTemplates.
  void loadCuttingTemplates(TemplateLibrary& target, MemoryStream& templates);
  // Forgets the templates loadCuttingTemplates kept (every load starts with this).
  void dropParsedTemplates();

 private:
  std::string m_templateLibraryPath;
  int64_t m_maxPicturePixels = kMaxPicturePixels;
  std::unique_ptr<TemplateLibrary> m_parsedTemplates;
  bool m_parsedOwnTemplates = false;  // parsed from FPieceTemplateData, whose bytes FParsedKey names
  uint64_t m_parsedKey = 0;
};

// Picture and sound records share one layout: ID, name, data, Extra; declaredSize is the data
// length. A data length of 0 still carries ID, name and Extra, as every writer writes them.
void readMediaRecord(ByteStream& body, uint32_t& id, std::string& name, MemoryStream& data, uint32_t& extra);
void writeMediaRecord(ByteStream& body, uint16_t tag, uint32_t id, const std::string& name, const MemoryStream& data);

// The scale that fits a W x H picture within maxW x maxH: 1 when it fits already, else 0.95^k
// for the smallest k >= 1 that brings both rounded sides strictly below the bounds.
float fitScale(int32_t w, int32_t h, int32_t maxW, int32_t maxH);

}  // namespace jig::package
