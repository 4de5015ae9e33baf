// SPDX-License-Identifier: GPL-2.0-or-later
#include "exe_builder/exe_builder.h"

#include <algorithm>
#include <cstring>

#include "exe_builder/exe_layer.h"
#include "package/appended_data.h"
#include "package/puzzle_project.h"
#include "package/replacement_pictures.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/stream_io.h"

namespace jig::exe {

namespace {

constexpr int64_t kDosHeaderSize = 64;
constexpr int64_t kPeOffsetField = 60;
constexpr int64_t kPeSignatureAndFileHeader = 4 + 20;

// The extension with its dot, lower-cased ASCII; empty when the name has none.
std::string lowerExtension(const std::string& fileName) {
  const std::string name = extractFileName(fileName);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
  return ext;
}

bool formatOf(const std::string& fileName, StoredPictureFormat& format) {
  const std::string ext = lowerExtension(fileName);
  if (ext == ".bmp")
    format = StoredPictureFormat::Bmp;
  else if (ext == ".jpg")
    format = StoredPictureFormat::Jpeg;
  else if (ext == ".gif")
    format = StoredPictureFormat::Gif;
  else
    return false;
  return true;
}

// The bytes a record carries for the file. Decoding every kind first means a damaged picture
// stops the build here rather than when the new executable starts.
std::vector<uint8_t> pictureBytes(const std::string& fileName, StoredPictureFormat format, int64_t maxPixels) {
  std::vector<uint8_t> data = readWholeFile(fileName, kMaxBuildPictureFile);
  try {
    switch (format) {
      case StoredPictureFormat::Bmp:
        return encodeBmp(decodeBmp(data.data(), data.size(), maxPixels));
      case StoredPictureFormat::Jpeg:
        // At an eighth of its size: every scan is still read and checked, at a 64th of the memory.
        (void)decodeJpegScaled(data.data(), data.size(), {1, 1}, maxPixels);
        return data;
      case StoredPictureFormat::Gif:
        (void)decodeGif(data.data(), data.size(), maxPixels);
        return data;
    }
  } catch (const PictureDecodeError& e) {
    throw PictureDecodeError("Cannot read the picture \"" + fileName + "\": " + e.message());
  }
  return data;
}

// A puzzle picture ID that is free in the project and not yet given to another picture of this
// block.
uint32_t drawPictureId(PuzzleProject& project, const std::vector<uint32_t>& drawn) {
  const auto used = std::count_if(project.pictures.begin(), project.pictures.end(),
                                  [](const auto& p) { return p->id != 0 && isPuzzlePictureId(p->id); });
  if (uint64_t(used) + drawn.size() >= 0xFFFF) throw ProjectError("No picture identifier left");
  for (;;) {
    const uint32_t id = project.newPictureId(kPictureKindPuzzle);
    if (std::find(drawn.begin(), drawn.end(), id) == drawn.end()) return id;
  }
}

}  // namespace

MemoryStream buildExtraBlock(PuzzleProject& project, const std::vector<std::string>& pictureFiles,
                              int32_t* pictures) {
  MemoryStream extra;
  writeU16(extra, ext_images_tag::kStart);
  std::vector<uint32_t> drawn;
  for (const std::string& file : pictureFiles) {
    StoredPictureFormat format = StoredPictureFormat::Bmp;
    if (!formatOf(file, format)) continue;
    const std::vector<uint8_t> picture = pictureBytes(file, format, project.maxPicturePixels());
    const uint32_t id = drawPictureId(project, drawn);
    drawn.push_back(id);
    writeU16(extra, ext_images_tag::kPicture);
    writeU32(extra, static_cast<uint32_t>(picture.size()));  // bounded by kMaxBuildPictureFile
    writeU32(extra, id);
    writeU8(extra, uint8_t(ReplacementPictureRole::Picture));
    writeU8(extra, uint8_t(format));
    extra.writeExactly(picture.data(), static_cast<int64_t>(picture.size()));
  }
  writeU16(extra, ext_images_tag::kEnd);
  writeU32(extra, 0);
  if (uint64_t(extra.size()) > UINT32_MAX) throw WriteError("The pictures are too large for one executable");
  writeExtraTrailer(extra, static_cast<uint32_t>(extra.size()));
  extra.setPosition(0);
  if (pictures) *pictures = static_cast<int32_t>(drawn.size());
  return extra;
}

bool isPeImage(ByteStream& file, int64_t length) {
  length = std::min(length, file.size());
  if (length < kDosHeaderSize) return false;
  uint8_t dos[kDosHeaderSize];
  file.setPosition(0);
  file.readBuffer(dos, kDosHeaderSize);
  if (dos[0] != 'M' || dos[1] != 'Z') return false;
  const int64_t pe = int64_t(dos[kPeOffsetField]) | int64_t(dos[kPeOffsetField + 1]) << 8 |
                     int64_t(dos[kPeOffsetField + 2]) << 16 | int64_t(dos[kPeOffsetField + 3]) << 24;
  if (pe + kPeSignatureAndFileHeader > length) return false;
  uint8_t signature[4];
  file.setPosition(pe);
  file.readBuffer(signature, 4);
  return std::memcmp(signature, "PE\0\0", 4) == 0;
}

ExeBuildResult buildExecutable(ByteStream& package, PuzzleProject& project,
                             const std::vector<std::string>& pictureFiles, const std::string& targetFileName,
                             const std::string& sourceFileName) {
  ExeBuildResult result;
  result.packageSize = package.size();
  // An empty package would leave an empty target in place of a working one.
  if (result.packageSize == 0) throw Error("The puzzle package to write is empty.");

  MemoryStream extra = buildExtraBlock(project, pictureFiles, &result.pictures);
  result.extraSize = extra.size() - kExtraTrailerSize;

  package.setPosition(0);
  writeExecutable(sourceFileName, targetFileName, package, extra);

  if (project.icon.size() == 0) return result;
  {
    // Our own game is not a Windows executable: its icon comes from the package, so there is no
    // resource to patch.
    FileStream target(targetFileName, FileMode::OpenRead);
    const int64_t stubSize = target.size() - result.packageSize - kPackageTrailerSize - extra.size();
    if (!isPeImage(target, stubSize)) {
      result.icon = IconStepResult::Skipped;
      return result;
    }
  }
  result.replacement = replaceIcon(targetFileName, project.icon, 1);
  result.icon = IconStepResult::Replaced;
  return result;
}

}  // namespace jig::exe
