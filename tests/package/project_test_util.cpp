// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/project_test_util.h"

#include <cstring>
#include <stdexcept>

#include <zlib.h>

#include "support/simple_templates.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/stream_io.h"

TBitmap32 GradientBitmap(int32_t w, int32_t h) {
  TBitmap32 bmp(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      bmp.SetPixel(x, y, Color32(uint8_t(x * 255 / std::max(1, w - 1)), uint8_t(y * 255 / std::max(1, h - 1)), 128));
  return bmp;
}

Bytes MakeJpeg(int32_t w, int32_t h) { return EncodeJpeg(GradientBitmap(w, h)); }

std::string WriteTypicalLibrary(const TempDir& dir) {
  const std::string path = dir.File("all.qvjc");
  WriteFileBytes(path, SimpleLibraryBytes(TypicalLibrarySizes()));
  return path;
}

Bytes Rec(uint16_t tag, int32_t declared, const Bytes& content) {
  Bytes b;
  PutU16(b, tag);
  PutU32(b, static_cast<uint32_t>(declared));
  PutBytes(b, content);
  return b;
}

Bytes BodyOf(const std::vector<Bytes>& records, bool withEnd) {
  Bytes b = {0x03, 'P', 'Z', 'Z'};
  for (const Bytes& r : records) PutBytes(b, r);
  if (withEnd) PutBytes(b, Rec(ProjectTag::End, 0));
  return b;
}

Bytes Deflate(const Bytes& plain) {
  // The fastest level: tests deflate many mutants, and readers do not care about the level.
  uLongf size = compressBound(uLong(plain.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, plain.data(), uLong(plain.size()), Z_BEST_SPEED) != Z_OK)
    throw std::runtime_error("compress2 failed");
  out.resize(size);
  return out;
}

Bytes Inflate(const Bytes& packed) {
  TMemoryStream in(packed);
  TMemoryStream out;
  DecompressStream(in, out);
  return out.Bytes();
}

TStreamParts SplitStream(const Bytes& stream) {
  TStreamParts parts;
  if (stream.size() < 8) throw std::runtime_error("stream shorter than its preamble");
  parts.Preamble.assign(stream.begin(), stream.begin() + 8);
  uint32_t previewSize = 0;
  std::memcpy(&previewSize, stream.data() + 4, 4);
  if (8 + uint64_t(previewSize) > stream.size()) throw std::runtime_error("preview past the end");
  parts.Preview.assign(stream.begin() + 8, stream.begin() + 8 + previewSize);
  parts.Packed.assign(stream.begin() + 8 + previewSize, stream.end());
  parts.Body = Inflate(parts.Packed);
  return parts;
}

namespace {

// The byte length of a record's content after its size field.
int64_t ContentLength(TMemoryStream& s, uint16_t tag, int32_t declared) {
  const int64_t start = s.Position();
  switch (tag) {
    case ProjectTag::Picture:
    case ProjectTag::Sound: {
      s.Skip(4);
      const uint32_t nameLength = ReadDWord(s);
      s.SetPosition(start);
      return 4 + 4 + int64_t(nameLength) + declared + 4;
    }
    case ProjectTag::EventSoundSlot: return int64_t(declared) + 8;
    case PresentationTag::SkinButton: return int64_t(declared) - 16;
    default: return declared;
  }
}

template <class F>
void WalkBody(const Bytes& body, F&& onRecord) {
  TMemoryStream s(body);
  s.Skip(4);
  while (s.Remaining() > 0) {
    const int64_t at = s.Position();
    const uint16_t tag = ReadUWord(s);
    const int32_t declared = ReadInt(s);
    const int64_t length = ContentLength(s, tag, declared);
    s.Skip(length);
    if (!onRecord(tag, at, s.Position())) return;
    if (tag == ProjectTag::End) return;
  }
}

}  // namespace

std::vector<uint16_t> BodyTags(const Bytes& body) {
  std::vector<uint16_t> tags;
  WalkBody(body, [&](uint16_t tag, int64_t, int64_t) {
    tags.push_back(tag);
    return true;
  });
  return tags;
}

Bytes FindRecord(const Bytes& body, uint16_t wanted) {
  Bytes found;
  WalkBody(body, [&](uint16_t tag, int64_t from, int64_t to) {
    if (tag != wanted) return true;
    found.assign(body.begin() + from, body.begin() + to);
    return false;
  });
  return found;
}

Bytes SaveProject(TJigsawProject2& p) {
  TMemoryStream s;
  p.SaveToStream(s);
  return s.Bytes();
}

void LoadProject(TJigsawProject2& p, const Bytes& b) {
  p.SetTemplateLibraryPath("");
  TMemoryStream s(b);
  p.LoadFromStream(s);
}

TBMPData& AddJpegPicture(TJigsawProject2& p, int kind, int32_t w, int32_t h, uint32_t id) {
  TBMPData& picture = p.AddPicture(kind, id);
  const Bytes jpeg = MakeJpeg(w, h);
  picture.Data.WriteBuffer(jpeg.data(), int64_t(jpeg.size()));
  picture.Data.SetPosition(0);
  picture.Name = "picture " + std::to_string(picture.ID);
  return picture;
}

namespace {

void PutStream(TMemoryStream& m, const Bytes& b) {
  m.WriteBuffer(b.data(), int64_t(b.size()));
  m.SetPosition(0);
}

}  // namespace

void FillEveryRecordKind(TJigsawProject2& p) {
  p.SetTemplateLibraryPath("");
  const Bytes library = SimpleLibraryBytes({{8, 8}, {6, 4}});
  PutStream(p.FPieceTemplateData, library);

  TBMPData& puzzle = AddJpegPicture(p, kPictureKindPuzzle, 16, 12, 7);
  AddJpegPicture(p, kPictureKindBackground, 10, 10, 0x30000);
  p.FPictureLevels[0].StoreCut = 0;
  p.FPictureLevels[0].NumPiecesMin = 9;
  p.FPictureLevels[0].NumPiecesMax = 30;

  for (uint32_t id : {4u, 512u}) {
    auto sound = std::make_unique<TWaveData>();
    sound->ID = id;
    sound->Name = "sound" + std::to_string(id) + ".wav";
    PutStream(sound->Data, Bytes{'R', 'I', 'F', 'F', uint8_t(id)});
    p.FSounds.push_back(std::move(sound));
  }
  p.FEventSounds[1].SoundIDs = {4, 512};
  p.FSoundFormats.Add(4, kFormatCodeWAV);
  p.FSoundFormats.Add(512, kFormatCodeMIDI);

  p.FSavedCols = 1;
  p.FSavedRows = 2;
  PutStream(p.FSavedPieces, Bytes(80, 0x11));
  auto cut = std::make_unique<TPictureCutRec>();
  cut->PictureID = puzzle.ID;
  cut->Cols = 1;
  cut->Rows = 1;
  PutStream(cut->Pieces, Bytes(40, 0x22));
  p.FPictureCuts.push_back(std::move(cut));

  p.FDefaultScale = 3;
  p.FJigsawMagnet = 9;
  p.FCutterFlag = 1;
  p.FCutterColor = 0x123456;
  p.FNumPiecesMin = 20;
  p.FNumPiecesMax = 60;
  p.FPictureOrder = 2;
  p.FTimeTrial = 1;
  p.FTimeTrialTicks = 300;
  p.FBackgroundMode = 2;
  p.FBackgrounds[0].Mode = 3;
  p.FBackgroundIndex = 1;
  p.FSkinIndex = 0;

  auto group = std::make_unique<TActionGroup>(&p);
  group->SetCaption("group");
  group->AddAction().AddScript().SetID(5);
  p.FActionGroups.push_back(std::move(group));

  p.FPictureShapes.push_back({puzzle.ID, std::vector<uint32_t>(9, 0x01020304)});
  p.FUseStoredShapes = 0;
  p.FNoPieceRotation = 1;
  p.FFlatPiece = 1;

  TBanner& banner = p.FBanners.Add();
  banner.SetName("banner");
  banner.SetURL("http://example.org/");
  banner.SetEventID(11);
  banner.SetInterval(3000);
  PutStream(banner.Data(), Bytes{1, 2, 3});
  TBannerContainer& container = p.FBannerContainers.Add();
  container.SetName("slot");
  container.AddBanner(&banner);

  p.FSplash.SetJpegData(MakeJpeg(4, 4));

  p.FStartActions.AddScript().SetID(1);
  p.FCloseActions.SetCaption("closing");
  p.FWinActions.AddScript().AddTextParameter("well done");

  p.FWindowStyle = 15;
  PutStream(p.FSkinBitmapOld, Bytes{'B', 'M', 0, 0});
  std::unique_ptr<TSkinButtonRec> button = p.NewSkinButton();
  button->Width = 1;
  button->Height = 1;
  button->Normal = {1, 2, 3, 4};
  button->Kind = 3;
  const uint32_t buttonID = button->ID;
  p.FSkinButtons.push_back(std::move(button));
  std::unique_ptr<TSkinRec> skin = p.NewSkin();
  PutStream(skin->Bitmap, Bytes{'B', 'M', 1});
  skin->ButtonIDs = {buttonID};
  skin->Width = 300;
  skin->Height = 200;
  p.FSkins.push_back(std::move(skin));
  std::unique_ptr<TButtonActionRec> action = p.NewButtonAction();
  action->ButtonID = buttonID;
  action->Script->SetID(3);
  p.FButtonActions.push_back(std::move(action));
  p.FPuzzleArea = {10, 20, 640, 480, 0};
  PutStream(p.FAboutPicture, MakeJpeg(4, 4));
  p.FTitle.Title = "Test puzzle";
  PutStream(p.FIcon, Bytes{0, 0, 1, 0});
  p.FSoundOn = 0;
  p.FPosition = 2;
  auto clock = std::make_unique<TClockDisplayRec>();
  clock->ID = 77;
  clock->Font.Name = "Arial";
  clock->Width = 50;
  p.FClockDisplays.push_back(std::move(clock));
  p.FHighscoreEntry.Enabled = 1;
  p.FHighscoreEntry.Html = "<p>name</p>";
  p.FNoHighScores = 1;
}
