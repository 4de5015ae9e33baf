// SPDX-License-Identifier: GPL-2.0-or-later
#include "exe_builder/exe_builder.h"

#include <algorithm>
#include <cstring>

#include "package/appended_data.h"
#include "package/puzzle_project.h"
#include "package/replacement_pictures.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/files.h"
#include "platform/core/stream_io.h"

namespace {

constexpr int64_t kDosHeaderSize = 64;
constexpr int64_t kPeOffsetField = 60;
constexpr int64_t kPeSignatureAndFileHeader = 4 + 20;

// The extension with its dot, lower-cased ASCII; empty when the name has none.
std::string LowerExtension(const std::string& fileName) {
  const std::string name = ExtractFileName(fileName);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
  return ext;
}

bool FormatOf(const std::string& fileName, TImageFormat& format) {
  const std::string ext = LowerExtension(fileName);
  if (ext == ".bmp")
    format = ifBMP;
  else if (ext == ".jpg")
    format = ifJPEG;
  else if (ext == ".gif")
    format = ifGIF;
  else
    return false;
  return true;
}

// The bytes a record carries for the file. Decoding every kind first means a damaged picture
// stops the build here rather than when the new executable starts.
std::vector<uint8_t> PictureBytes(const std::string& fileName, TImageFormat format, int64_t maxPixels) {
  std::vector<uint8_t> data = ReadWholeFile(fileName, kMaxBuildPictureFile);
  try {
    switch (format) {
      case ifBMP:
        return EncodeBmp(DecodeBmp(data.data(), data.size(), maxPixels));
      case ifJPEG:
        // At an eighth of its size: every scan is still read and checked, at a 64th of the memory.
        (void)DecodeJpegScaled(data.data(), data.size(), {1, 1}, maxPixels);
        return data;
      case ifGIF:
        (void)DecodeGif(data.data(), data.size(), maxPixels);
        return data;
    }
  } catch (const EInvalidGraphic& e) {
    throw EInvalidGraphic("Cannot read the picture \"" + fileName + "\": " + e.Message());
  }
  return data;
}

// A puzzle picture ID that is free in the project and not yet given to another picture of this
// block.
uint32_t DrawPictureID(TJigsawProject2& project, const std::vector<uint32_t>& drawn) {
  const auto used = std::count_if(project.FPictures.begin(), project.FPictures.end(),
                                  [](const auto& p) { return p->ID != 0 && IsPuzzlePictureID(p->ID); });
  if (uint64_t(used) + drawn.size() >= 0xFFFF) throw EExecDataError("No picture identifier left");
  for (;;) {
    const uint32_t id = project.NewPictureID(kPictureKindPuzzle);
    if (std::find(drawn.begin(), drawn.end(), id) == drawn.end()) return id;
  }
}

}  // namespace

TMemoryStream BuildExtraBlock(TJigsawProject2& Project, const std::vector<std::string>& PictureFiles,
                              int32_t* Pictures) {
  TMemoryStream extra;
  WriteUWord(extra, ExtImagesTag::Start);
  std::vector<uint32_t> drawn;
  for (const std::string& file : PictureFiles) {
    TImageFormat format = ifBMP;
    if (!FormatOf(file, format)) continue;
    const std::vector<uint8_t> picture = PictureBytes(file, format, Project.MaxPicturePixels());
    const uint32_t id = DrawPictureID(Project, drawn);
    drawn.push_back(id);
    WriteUWord(extra, ExtImagesTag::Picture);
    WriteDWord(extra, static_cast<uint32_t>(picture.size()));  // bounded by kMaxBuildPictureFile
    WriteDWord(extra, id);
    WriteByte(extra, itPicture);
    WriteByte(extra, format);
    extra.WriteBuffer(picture.data(), static_cast<int64_t>(picture.size()));
  }
  WriteUWord(extra, ExtImagesTag::End);
  WriteDWord(extra, 0);
  if (uint64_t(extra.Size()) > UINT32_MAX) throw EWriteError("The pictures are too large for one executable");
  WriteExtraTrailer(extra, static_cast<uint32_t>(extra.Size()));
  extra.SetPosition(0);
  if (Pictures) *Pictures = static_cast<int32_t>(drawn.size());
  return extra;
}

bool IsPeImage(TStream& file, int64_t length) {
  length = std::min(length, file.Size());
  if (length < kDosHeaderSize) return false;
  uint8_t dos[kDosHeaderSize];
  file.SetPosition(0);
  file.ReadBuffer(dos, kDosHeaderSize);
  if (dos[0] != 'M' || dos[1] != 'Z') return false;
  const int64_t pe = int64_t(dos[kPeOffsetField]) | int64_t(dos[kPeOffsetField + 1]) << 8 |
                     int64_t(dos[kPeOffsetField + 2]) << 16 | int64_t(dos[kPeOffsetField + 3]) << 24;
  if (pe + kPeSignatureAndFileHeader > length) return false;
  uint8_t signature[4];
  file.SetPosition(pe);
  file.ReadBuffer(signature, 4);
  return std::memcmp(signature, "PE\0\0", 4) == 0;
}

TBuildResult BuildExecutable(TStream& Package, TJigsawProject2& Project,
                             const std::vector<std::string>& PictureFiles, const std::string& TargetFileName,
                             const std::string& SourceFileName) {
  TBuildResult result;
  result.PackageSize = Package.Size();
  // An empty package would leave an empty target in place of a working one.
  if (result.PackageSize == 0) throw Exception("The puzzle package to write is empty.");

  TMemoryStream extra = BuildExtraBlock(Project, PictureFiles, &result.Pictures);
  result.ExtraSize = extra.Size() - ExtraTrailerSize;

  Package.SetPosition(0);
  WriteExecutable(SourceFileName, TargetFileName, Package, extra);

  if (Project.FIcon.Size() == 0) return result;
  {
    // Our own game is not a Windows executable: its icon comes from the package, so there is no
    // resource to patch.
    TFileStream target(TargetFileName, fmOpenRead);
    const int64_t stubSize = target.Size() - result.PackageSize - PackageTrailerSize - extra.Size();
    if (!IsPeImage(target, stubSize)) {
      result.Icon = TIconStep::isSkipped;
      return result;
    }
  }
  result.Replacement = ReplaceIcon(TargetFileName, Project.FIcon, 1);
  result.Icon = TIconStep::isReplaced;
  return result;
}
