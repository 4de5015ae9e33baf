// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "package/package_layer.h"
#include "platform/core/event_sender.h"
#include "platform/core/streams.h"

namespace jig::package {

class PuzzleProject;

// Record tags of the extra pictures block.
namespace ext_images_tag {
constexpr uint16_t kStart = 3240;    // the block's first two bytes, no size field
constexpr uint16_t kEnd = 3241;      // u32 0 follows
constexpr uint16_t kPicture = 3242;  // u32 PictureLength, u32 imageId, u8 imgType, u8 imgFormat, the file
}  // namespace ExtImagesTag

// File format of a carried picture. A stored byte outside the three is kept as it is.
enum class StoredPictureFormat : uint8_t { Bmp = 0, Jpeg = 1, Gif = 2 };
enum class ReplacementPictureRole : uint8_t { Picture = 0, Wallpaper = 1 };

class ReplacementPicture : public EventSender {
 public:
  uint32_t imageId() const { return m_imageId; }
  void setImageId(uint32_t id) { m_imageId = id; }
  StoredPictureFormat imgFormat() const { return m_imgFormat; }
  void setImgFormat(StoredPictureFormat f) { m_imgFormat = f; }
  ReplacementPictureRole imgType() const { return m_imgType; }
  void setImgType(ReplacementPictureRole t) { m_imgType = t; }
  MemoryStream& stream() { return m_stream; }  // the picture file's bytes
  const MemoryStream& stream() const { return m_stream; }

 private:
  uint32_t m_imageId = 0;
  StoredPictureFormat m_imgFormat = StoredPictureFormat::Bmp;
  ReplacementPictureRole m_imgType = ReplacementPictureRole::Picture;
  MemoryStream m_stream;
};

// The pictures a user picked when building a new executable; they replace the project's puzzle
// pictures when that executable starts.
class ReplacementPictures : public EventSender {
 public:
  ReplacementPictures() = default;
  ReplacementPictures(const ReplacementPictures&) = delete;
  ReplacementPictures& operator=(const ReplacementPictures&) = delete;

  ReplacementPicture& append();
  int32_t count() const { return static_cast<int32_t>(m_items.size()); }
  ReplacementPicture& at(int32_t index);  // std::out_of_range outside 0 .. count() - 1
  const ReplacementPicture& at(int32_t index) const;
  void clear() { m_items.clear(); }

  // Appends one item per picture record of the block at the stream's start. A stream that does
  // not start with the start marker adds nothing. A block that ends before its end record raises
  // ReadError; the items read before stay. A picture record of length 0 still carries its ID,
  // type and format, which are read (no writer makes one, and reading them keeps the records
  // that follow in step).
  void readFrom(ByteStream& stream);
  // The block: start marker, one record per item, end record.
  void writeTo(ByteStream& stream) const;

  // Replaces the project's puzzle pictures by the items, converted to JPEG (nothing happens
  // without items). A picture that does not decode raises its codec's error; the items assigned
  // before it stay in the project.
  void assignTo(PuzzleProject& project) const;

 private:
  std::vector<std::unique_ptr<ReplacementPicture>> m_items;
};

// The extra stream of an executable, when not empty, applied to the project.
void applyExtraPictures(ByteStream& extra, PuzzleProject& project);

}  // namespace jig::package
