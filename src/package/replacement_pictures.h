// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/event_sender.h"
#include "platform/core/streams.h"

class TJigsawProject2;

// Record tags of the extra pictures block.
namespace ExtImagesTag {
constexpr uint16_t Start = 3240;    // the block's first two bytes, no size field
constexpr uint16_t End = 3241;      // u32 0 follows
constexpr uint16_t Picture = 3242;  // u32 PictureLength, u32 ImageID, u8 ImgType, u8 ImgFormat, the file
}  // namespace ExtImagesTag

// File format of a carried picture. A stored byte outside the three is kept as it is.
enum TImageFormat : uint8_t { ifBMP = 0, ifJPEG = 1, ifGIF = 2 };
enum TExtJigsawImageType : uint8_t { itPicture = 0, itWallpaper = 1 };

class TExtJigsawImage : public TObject {
 public:
  uint32_t ImageID() const { return FImageID; }
  void SetImageID(uint32_t id) { FImageID = id; }
  TImageFormat ImgFormat() const { return FImgFormat; }
  void SetImgFormat(TImageFormat f) { FImgFormat = f; }
  TExtJigsawImageType ImgType() const { return FImgType; }
  void SetImgType(TExtJigsawImageType t) { FImgType = t; }
  TMemoryStream& Stream() { return FStream; }  // the picture file's bytes
  const TMemoryStream& Stream() const { return FStream; }

 private:
  uint32_t FImageID = 0;
  TImageFormat FImgFormat = ifBMP;
  TExtJigsawImageType FImgType = itPicture;
  TMemoryStream FStream;
};

// The pictures a user picked when building a new executable; they replace the project's puzzle
// pictures when that executable starts.
class TExtJigsawImages : public TObject {
 public:
  TExtJigsawImages() = default;
  TExtJigsawImages(const TExtJigsawImages&) = delete;
  TExtJigsawImages& operator=(const TExtJigsawImages&) = delete;

  TExtJigsawImage& Add();
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TExtJigsawImage& Items(int32_t index);  // std::out_of_range outside 0 .. Count-1
  const TExtJigsawImage& Items(int32_t index) const;
  void Clear() { FItems.clear(); }

  // Appends one item per picture record of the block at the stream's start. A stream that does
  // not start with the start marker adds nothing. A block that ends before its end record raises
  // EReadError; the items read before stay. A picture record of length 0 still carries its ID,
  // type and format, which are read (no writer makes one, and reading them keeps the records
  // that follow in step).
  void LoadFromStream(TStream& stream);
  // The block: start marker, one record per item, end record.
  void SaveToStream(TStream& stream) const;

  // Replaces the project's puzzle pictures by the items, converted to JPEG (nothing happens
  // without items). A picture that does not decode raises its codec's error; the items assigned
  // before it stay in the project.
  void AssignTo(TJigsawProject2& project) const;

 private:
  std::vector<std::unique_ptr<TExtJigsawImage>> FItems;
};

// The extra stream of an executable, when not empty, applied to the project.
void ApplyExtraPictures(TStream& extra, TJigsawProject2& project);
