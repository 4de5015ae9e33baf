// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/event_sender.h"
#include "platform/core/streams.h"

class TJigsawProject2;

// Record tags of the extra pictures block.
namespace ext_images_tag {
constexpr uint16_t kStart = 3240;    // the block's first two bytes, no size field
constexpr uint16_t kEnd = 3241;      // u32 0 follows
constexpr uint16_t kPicture = 3242;  // u32 PictureLength, u32 ImageID, u8 ImgType, u8 ImgFormat, the file
}  // namespace ExtImagesTag

// File format of a carried picture. A stored byte outside the three is kept as it is.
enum TImageFormat : uint8_t { ifBMP = 0, ifJPEG = 1, ifGIF = 2 };
enum TExtJigsawImageType : uint8_t { itPicture = 0, itWallpaper = 1 };

class TExtJigsawImage : public TObject {
 public:
  uint32_t imageId() const { return m_imageId; }
  void setImageId(uint32_t id) { m_imageId = id; }
  TImageFormat imgFormat() const { return m_imgFormat; }
  void setImgFormat(TImageFormat f) { m_imgFormat = f; }
  TExtJigsawImageType imgType() const { return m_imgType; }
  void setImgType(TExtJigsawImageType t) { m_imgType = t; }
  TMemoryStream& stream() { return m_stream; }  // the picture file's bytes
  const TMemoryStream& stream() const { return m_stream; }

 private:
  uint32_t m_imageId = 0;
  TImageFormat m_imgFormat = ifBMP;
  TExtJigsawImageType m_imgType = itPicture;
  TMemoryStream m_stream;
};

// The pictures a user picked when building a new executable; they replace the project's puzzle
// pictures when that executable starts.
class TExtJigsawImages : public TObject {
 public:
  TExtJigsawImages() = default;
  TExtJigsawImages(const TExtJigsawImages&) = delete;
  TExtJigsawImages& operator=(const TExtJigsawImages&) = delete;

  TExtJigsawImage& add();
  int32_t count() const { return static_cast<int32_t>(m_items.size()); }
  TExtJigsawImage& items(int32_t index);  // std::out_of_range outside 0 .. Count-1
  const TExtJigsawImage& items(int32_t index) const;
  void clear() { m_items.clear(); }

  // Appends one item per picture record of the block at the stream's start. A stream that does
  // not start with the start marker adds nothing. A block that ends before its end record raises
  // EReadError; the items read before stay. A picture record of length 0 still carries its ID,
  // type and format, which are read (no writer makes one, and reading them keeps the records
  // that follow in step).
  void loadFromStream(TStream& stream);
  // The block: start marker, one record per item, end record.
  void saveToStream(TStream& stream) const;

  // Replaces the project's puzzle pictures by the items, converted to JPEG (nothing happens
  // without items). A picture that does not decode raises its codec's error; the items assigned
  // before it stay in the project.
  void assignTo(TJigsawProject2& project) const;

 private:
  std::vector<std::unique_ptr<TExtJigsawImage>> m_items;
};

// The extra stream of an executable, when not empty, applied to the project.
void applyExtraPictures(TStream& extra, TJigsawProject2& project);
