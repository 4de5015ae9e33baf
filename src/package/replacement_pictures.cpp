// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/replacement_pictures.h"

#include <stdexcept>
#include <string>

#include "package/puzzle_project.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/stream_io.h"

TExtJigsawImage& TExtJigsawImages::Add() {
  FItems.push_back(std::make_unique<TExtJigsawImage>());
  return *FItems.back();
}

TExtJigsawImage& TExtJigsawImages::Items(int32_t index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return *FItems[static_cast<size_t>(index)];
}

const TExtJigsawImage& TExtJigsawImages::Items(int32_t index) const {
  return const_cast<TExtJigsawImages*>(this)->Items(index);
}

void TExtJigsawImages::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  if (ReadUWord(stream) != ExtImagesTag::Start) return;
  for (;;) {
    const uint16_t tag = ReadUWord(stream);
    const uint32_t size = ReadDWord(stream);
    if (tag == ExtImagesTag::Picture) {
      auto item = std::make_unique<TExtJigsawImage>();
      item->SetImageID(ReadDWord(stream));
      item->SetImgType(static_cast<TExtJigsawImageType>(ReadByte(stream)));
      item->SetImgFormat(static_cast<TImageFormat>(ReadByte(stream)));
      item->Stream().CopyFrom(stream, size);
      item->Stream().SetPosition(0);
      FItems.push_back(std::move(item));
    } else {
      stream.Skip(size);
    }
    if (tag == ExtImagesTag::End || stream.Remaining() == 0) break;
  }
}

void TExtJigsawImages::SaveToStream(TStream& stream) const {
  WriteUWord(stream, ExtImagesTag::Start);
  for (const auto& item : FItems) {
    const int64_t size = item->Stream().Size();
    if (size > int64_t(UINT32_MAX)) throw EWriteError();
    WriteUWord(stream, ExtImagesTag::Picture);
    WriteDWord(stream, static_cast<uint32_t>(size));
    WriteDWord(stream, item->ImageID());
    WriteByte(stream, item->ImgType());
    WriteByte(stream, item->ImgFormat());
    item->Stream().SaveToStream(stream);
  }
  WriteUWord(stream, ExtImagesTag::End);
  WriteDWord(stream, 0);
}

namespace {

std::vector<uint8_t> ToJpeg(const TExtJigsawImage& item, int64_t maxPixels) {
  const uint8_t* data = item.Stream().Memory();
  const size_t size = item.Stream().Bytes().size();
  switch (item.ImgFormat()) {
    case ifBMP: return EncodeJpeg(DecodeBmp(data, size, maxPixels));
    case ifJPEG: return item.Stream().Bytes();
    case ifGIF: return EncodeJpeg(DecodeGif(data, size, maxPixels));
    default: return {};
  }
}

}  // namespace

void TExtJigsawImages::AssignTo(TJigsawProject2& project) const {
  if (FItems.empty()) return;
  auto& pictures = project.FPictures;

  const TBMPData* background = nullptr;
  if (project.FBackgroundIndex >= 0 && static_cast<size_t>(project.FBackgroundIndex) < pictures.size())
    background = pictures[static_cast<size_t>(project.FBackgroundIndex)].get();

  // Their level entries stay behind.
  std::erase_if(pictures, [](const auto& p) { return IsPuzzlePictureID(p->ID); });

  for (size_t i = 0; i < pictures.size(); ++i)
    if (pictures[i].get() == background) project.FBackgroundIndex = static_cast<int32_t>(i);

  for (size_t k = 0; k < FItems.size(); ++k) {
    const TExtJigsawImage& item = *FItems[k];
    const int kind = item.ImgType() == itWallpaper ? kPictureKindBackground : kPictureKindPuzzle;
    const std::vector<uint8_t> jpeg = ToJpeg(item, project.MaxPicturePixels());
    TBMPData& picture = project.AddPicture(kind, item.ImageID());
    picture.Name = "Image#" + std::to_string(k);
    if (TPictureLevelRec* level = project.FindLevel(picture.ID)) {
      level->NumPiecesMin = 0;
      level->NumPiecesMax = 24;
    }
    picture.Data.WriteBuffer(jpeg.data(), static_cast<int64_t>(jpeg.size()));
    picture.Data.SetPosition(0);
  }
}

void ApplyExtraPictures(TStream& extra, TJigsawProject2& project) {
  if (extra.Size() == 0) return;
  TExtJigsawImages images;
  images.LoadFromStream(extra);
  images.AssignTo(project);
}

void TJigsawProject2::Assign(const TExtJigsawImages& source) { source.AssignTo(*this); }
