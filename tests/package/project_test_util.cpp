// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/project_test_util.h"

#include <cstring>
#include <stdexcept>

#include <zlib.h>

#include "app/all_layers.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/stream_io.h"
#include "support/simple_templates.h"

Bitmap32 gradientBitmap(int32_t w, int32_t h) {
  Bitmap32 bmp(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      bmp.setPixel(x, y, color32(uint8_t(x * 255 / std::max(1, w - 1)), uint8_t(y * 255 / std::max(1, h - 1)), 128));
  return bmp;
}

Bytes makeJpeg(int32_t w, int32_t h) { return encodeJpeg(gradientBitmap(w, h)); }

std::string writeTypicalLibrary(const TempDir& dir) {
  const std::string path = dir.file("all.qvjc");
  writeFileBytes(path, simpleLibraryBytes(typicalLibrarySizes()));
  return path;
}

Bytes rec(uint16_t tag, int32_t declared, const Bytes& content) {
  Bytes b;
  putU16(b, tag);
  putU32(b, static_cast<uint32_t>(declared));
  putBytes(b, content);
  return b;
}

Bytes bodyOf(const std::vector<Bytes>& records, bool withEnd) {
  Bytes b = {0x03, 'P', 'Z', 'Z'};
  for (const Bytes& r : records) putBytes(b, r);
  if (withEnd) putBytes(b, rec(project_tag::kEnd, 0));
  return b;
}

Bytes deflate(const Bytes& plain) {
  // The fastest level: tests deflate many mutants, and readers do not care about the level.
  uLongf size = compressBound(uLong(plain.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, plain.data(), uLong(plain.size()), Z_BEST_SPEED) != Z_OK)
    throw std::runtime_error("compress2 failed");
  out.resize(size);
  return out;
}

Bytes inflate(const Bytes& packed) {
  MemoryStream in(packed);
  MemoryStream out;
  inflateStream(in, out);
  return out.bytes();
}

StreamParts splitStream(const Bytes& stream) {
  StreamParts parts;
  if (stream.size() < 8) throw std::runtime_error("stream shorter than its preamble");
  parts.preamble.assign(stream.begin(), stream.begin() + 8);
  uint32_t previewSize = 0;
  std::memcpy(&previewSize, stream.data() + 4, 4);
  if (8 + uint64_t(previewSize) > stream.size()) throw std::runtime_error("preview past the end");
  parts.preview.assign(stream.begin() + 8, stream.begin() + 8 + previewSize);
  parts.packed.assign(stream.begin() + 8 + previewSize, stream.end());
  parts.body = inflate(parts.packed);
  return parts;
}

namespace {

// The byte length of a record's content after its size field.
int64_t contentLength(MemoryStream& s, uint16_t tag, int32_t declared) {
  const int64_t start = s.position();
  switch (tag) {
    case project_tag::kPicture:
    case project_tag::kSound: {
      s.skip(4);
      const uint32_t nameLength = readU32(s);
      s.setPosition(start);
      return 4 + 4 + int64_t(nameLength) + declared + 4;
    }
    case project_tag::kEventSoundSlot: return int64_t(declared) + 8;
    case presentation_tag::kSkinButton: return int64_t(declared) - 16;
    default: return declared;
  }
}

template <class F>
void walkBody(const Bytes& body, F&& onRecord) {
  MemoryStream s(body);
  s.skip(4);
  while (s.remaining() > 0) {
    const int64_t at = s.position();
    const uint16_t tag = readU16(s);
    const int32_t declared = readI32(s);
    const int64_t length = contentLength(s, tag, declared);
    s.skip(length);
    if (!onRecord(tag, at, s.position())) return;
    if (tag == project_tag::kEnd) return;
  }
}

}  // namespace

std::vector<uint16_t> bodyTags(const Bytes& body) {
  std::vector<uint16_t> tags;
  walkBody(body, [&](uint16_t tag, int64_t, int64_t) {
    tags.push_back(tag);
    return true;
  });
  return tags;
}

Bytes findRecord(const Bytes& body, uint16_t wanted) {
  Bytes found;
  walkBody(body, [&](uint16_t tag, int64_t from, int64_t to) {
    if (tag != wanted) return true;
    found.assign(body.begin() + from, body.begin() + to);
    return false;
  });
  return found;
}

Bytes saveProject(PuzzleProject& p) {
  MemoryStream s;
  p.writeTo(s);
  return s.bytes();
}

void loadProject(PuzzleProject& p, const Bytes& b) {
  p.setTemplateLibraryPath("");
  MemoryStream s(b);
  p.readFrom(s);
}

ProjectPicture& addJpegPicture(PuzzleProject& p, int kind, int32_t w, int32_t h, uint32_t id) {
  ProjectPicture& picture = p.addPicture(kind, id);
  const Bytes jpeg = makeJpeg(w, h);
  picture.data.writeExactly(jpeg.data(), int64_t(jpeg.size()));
  picture.data.setPosition(0);
  picture.name = "picture " + std::to_string(picture.id);
  return picture;
}

namespace {

void putStream(MemoryStream& m, const Bytes& b) {
  m.writeExactly(b.data(), int64_t(b.size()));
  m.setPosition(0);
}

}  // namespace

void fillEveryRecordKind(PuzzleProject& p) {
  p.setTemplateLibraryPath("");
  const Bytes library = simpleLibraryBytes({{8, 8}, {6, 4}});
  putStream(p.pieceTemplateData, library);

  ProjectPicture& puzzle = addJpegPicture(p, kPictureKindPuzzle, 16, 12, 7);
  addJpegPicture(p, kPictureKindBackground, 10, 10, 0x30000);
  p.pictureLevels[0].storeCut = 0;
  p.pictureLevels[0].numPiecesMin = 9;
  p.pictureLevels[0].numPiecesMax = 30;

  for (uint32_t id : {4u, 512u}) {
    auto sound = std::make_unique<SoundClipData>();
    sound->id = id;
    sound->name = "sound" + std::to_string(id) + ".wav";
    putStream(sound->data, Bytes{'R', 'I', 'F', 'F', uint8_t(id)});
    p.sounds.push_back(std::move(sound));
  }
  p.eventSounds[1].soundIDs = {4, 512};
  p.soundFormats.append(4, kFormatCodeWAV);
  p.soundFormats.append(512, kFormatCodeMIDI);

  p.savedCols = 1;
  p.savedRows = 2;
  putStream(p.savedPieces, Bytes(80, 0x11));
  auto cut = std::make_unique<StoredCut>();
  cut->pictureId = puzzle.id;
  cut->cols = 1;
  cut->rows = 1;
  putStream(cut->pieces, Bytes(40, 0x22));
  p.pictureCuts.push_back(std::move(cut));

  p.defaultScale = 3;
  p.snapDistance = 9;
  p.cutterFlag = 1;
  p.cutterColor = 0x123456;
  p.numPiecesMin = 20;
  p.numPiecesMax = 60;
  p.pictureOrder = 2;
  p.timeTrial = 1;
  p.timeTrialTicks = 300;
  p.backgroundMode = 2;
  p.backgrounds[0].mode = 3;
  p.backgroundIndex = 1;
  p.skinIndex = 0;

  auto group = std::make_unique<ScriptActionList>(&p);
  group->setCaption("group");
  group->addAction().addScript().setId(5);
  p.actionGroups.push_back(std::move(group));

  p.pictureShapes.push_back({puzzle.id, std::vector<uint32_t>(9, 0x01020304)});
  p.useStoredShapes = 0;
  p.noPieceRotation = 1;
  p.flatPiece = 1;

  Banner& banner = p.banners.append();
  banner.setName("banner");
  banner.setUrl("http://example.org/");
  banner.setEventId(11);
  banner.setInterval(3000);
  putStream(banner.data(), Bytes{1, 2, 3});
  BannerSlot& container = p.bannerContainers.append();
  container.setName("slot");
  container.addBanner(&banner);

  p.splash.setJpegData(makeJpeg(4, 4));

  p.startActions.addScript().setId(1);
  p.closeActions.setCaption("closing");
  p.winActions.addScript().addTextParameter("well done");

  p.windowStyle = 15;
  putStream(p.skinBitmapOld, Bytes{'B', 'M', 0, 0});
  std::unique_ptr<SkinButton> button = p.newSkinButton();
  button->width = 1;
  button->height = 1;
  button->normal = {1, 2, 3, 4};
  button->kind = 3;
  const uint32_t buttonID = button->id;
  p.skinButtons.push_back(std::move(button));
  std::unique_ptr<Skin> skin = p.newSkin();
  putStream(skin->bitmap, Bytes{'B', 'M', 1});
  skin->buttonIDs = {buttonID};
  skin->width = 300;
  skin->height = 200;
  p.skins.push_back(std::move(skin));
  std::unique_ptr<SkinButtonAction> action = p.newButtonAction();
  action->buttonId = buttonID;
  action->script->setId(3);
  p.buttonActions.push_back(std::move(action));
  p.puzzleArea = {10, 20, 640, 480, 0};
  putStream(p.aboutPicture, makeJpeg(4, 4));
  p.title.title = "Test puzzle";
  putStream(p.icon, Bytes{0, 0, 1, 0});
  p.soundOn = 0;
  p.position = 2;
  auto clock = std::make_unique<ClockDisplay>();
  clock->id = 77;
  clock->font.name = "Arial";
  clock->width = 50;
  p.clockDisplays.push_back(std::move(clock));
  p.highscoreEntry.enabled = 1;
  p.highscoreEntry.html = "<p>name</p>";
  p.noHighScores = 1;
}
