// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/replacement_pictures.h"

#include <stdexcept>
#include <string>

#include "package/package_layer.h"
#include "package/puzzle_project.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/stream_io.h"

namespace jig::package {

// Carries a list of pictures as tagged records in a byte stream and swaps them in for a project's
// puzzle pictures. applyExtraPictures runs the whole path: readFrom fills a temporary list, then
// assignTo removes the old puzzle pictures and adds one project picture per item. writeTo produces
// the block that readFrom parses, so the two must keep the same field order. Each item owns its
// file bytes, which stay in their stored format until assignTo.
ReplacementPicture& ReplacementPictures::append() {
  m_items.push_back(std::make_unique<ReplacementPicture>());
  return *m_items.back();
}

ReplacementPicture& ReplacementPictures::at(int32_t index) {
  if (index < 0 || index >= count()) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return *m_items[static_cast<size_t>(index)];
}

const ReplacementPicture& ReplacementPictures::at(int32_t index) const {
  return const_cast<ReplacementPictures*>(this)->at(index);
}

void ReplacementPictures::readFrom(ByteStream& stream) {
  stream.setPosition(0);
  if (readU16(stream) != ext_images_tag::kStart) return;
  for (;;) {
    const uint16_t tag = readU16(stream);
    const uint32_t size = readU32(stream);
    if (tag == ext_images_tag::kPicture) {
      auto item = std::make_unique<ReplacementPicture>();
      item->setImageId(readU32(stream));
      item->setImgType(static_cast<ReplacementPictureRole>(readU8(stream)));
      item->setImgFormat(static_cast<StoredPictureFormat>(readU8(stream)));
      item->stream().copyFrom(stream, size);
      item->stream().setPosition(0);
      // The item joins the list only once it is completely read, so a read that throws midway
      // leaves no partial picture behind.
      m_items.push_back(std::move(item));
    } else {
      stream.skip(size);
    }
    if (tag == ext_images_tag::kEnd || stream.remaining() == 0) break;
  }
}

void ReplacementPictures::writeTo(ByteStream& stream) const {
  writeU16(stream, ext_images_tag::kStart);
  for (const auto& item : m_items) {
    const int64_t size = item->stream().size();
    if (size > int64_t(UINT32_MAX)) throw WriteError();
    writeU16(stream, ext_images_tag::kPicture);
    // The size counts the file bytes alone, not the six bytes of ID, type and format: a 100-byte
    // file stores 100 and its record takes 2 + 4 + 6 + 100 = 112 bytes.
    writeU32(stream, static_cast<uint32_t>(size));
    writeU32(stream, item->imageId());
    writeU8(stream, uint8_t(item->imgType()));
    writeU8(stream, uint8_t(item->imgFormat()));
    item->stream().writeTo(stream);
  }
  writeU16(stream, ext_images_tag::kEnd);
  writeU32(stream, 0);
}

namespace {

std::vector<uint8_t> toJpeg(const ReplacementPicture& item, int64_t maxPixels) {
  const uint8_t* data = item.stream().memory();
  const size_t size = item.stream().bytes().size();
  switch (item.imgFormat()) {
    case StoredPictureFormat::Bmp: return encodeJpeg(decodeBmp(data, size, maxPixels));
    case StoredPictureFormat::Jpeg: return item.stream().bytes();
    case StoredPictureFormat::Gif: return encodeJpeg(decodeGif(data, size, maxPixels));
    default: return {};
  }
}

}  // namespace

void ReplacementPictures::assignTo(PuzzleProject& project) const {
  if (m_items.empty()) return;
  auto& pictures = project.pictures;

  // Remembered by address because erasing shifts the indexes but does not move the picture
  // objects.
  const ProjectPicture* background = nullptr;
  if (project.backgroundIndex >= 0 && static_cast<size_t>(project.backgroundIndex) < pictures.size())
    background = pictures[static_cast<size_t>(project.backgroundIndex)].get();

  // Their level entries stay behind.
  std::erase_if(pictures, [](const auto& p) { return isPuzzlePictureId(p->id); });

  // With the background at index 5 and three puzzle pictures before it, the index becomes 2.
  for (size_t i = 0; i < pictures.size(); ++i)
    if (pictures[i].get() == background) project.backgroundIndex = static_cast<int32_t>(i);

  for (size_t k = 0; k < m_items.size(); ++k) {
    const ReplacementPicture& item = *m_items[k];
    // Any role byte other than Wallpaper, unknown values included, counts as a puzzle picture.
    const int kind = item.imgType() == ReplacementPictureRole::Wallpaper ? kPictureKindBackground : kPictureKindPuzzle;
    // Converted before addPicture, so a decoding error adds no empty entry for this item. JPEG
    // bytes pass through undecoded.
    const std::vector<uint8_t> jpeg = toJpeg(item, project.maxPicturePixels());
    ProjectPicture& picture = project.addPicture(kind, item.imageId());
    picture.name = "Image#" + std::to_string(k);
    if (PicturePieceRange* level = project.findLevel(picture.id)) {
      level->numPiecesMin = 0;
      level->numPiecesMax = 24;
    }
    picture.data.writeExactly(jpeg.data(), static_cast<int64_t>(jpeg.size()));
    picture.data.setPosition(0);
  }
}

void applyExtraPictures(ByteStream& extra, PuzzleProject& project) {
  // No extra pictures is a normal case; readFrom would try to read a marker at once.
  if (extra.size() == 0) return;
  ReplacementPictures images;
  images.readFrom(extra);
  images.assignTo(project);
}

void PuzzleProject::assign(const ReplacementPictures& source) { source.assignTo(*this); }

}  // namespace jig::package
