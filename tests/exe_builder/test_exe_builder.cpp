// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a new puzzle executable: stub, package and extra pictures block, and the icon step.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "exe_builder/pe_fixtures.h"
#include "exe_builder/exe_builder.h"
#include "package/appended_data.h"
#include "package/puzzle_project.h"
#include "package/replacement_pictures.h"
#include "support/simple_templates.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"

namespace {

// A 2 x 1 GIF: palette red and blue, LZW minimum code size 2.
const Bytes kTinyGif = {'G',  'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 0xFF, 0,    0, 0,  0,
                        0xFF, ',', 0,   0,   0,   0,   2, 0, 1, 0, 0,    2, 2, 0x44, 0x0A, 0, ';'};

TBitmap32 Gradient(int32_t w, int32_t h) {
  TBitmap32 bmp(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bmp.SetPixel(x, y, Color32(uint8_t(x * 20), uint8_t(y * 30), 128));
  return bmp;
}

Bytes JpegFile(int32_t w = 12, int32_t h = 8) { return EncodeJpeg(Gradient(w, h)); }
Bytes BmpFile(int32_t w = 7, int32_t h = 5) { return EncodeBmp(Gradient(w, h)); }

// What our own game looks like to the builder: not a Windows executable.
Bytes ElfStub() {
  Bytes b = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
  for (int i = 0; i < 300; ++i) b.push_back(uint8_t(i * 7));
  return b;
}

// A small project as a running game holds it: two puzzle pictures and a background (in the
// middle), a title, a magnet that is not the default, and optionally an icon.
void FillProject(TJigsawProject2& p, bool withIcon) {
  p.SetTemplateLibraryPath("");
  for (uint32_t id : {1u, 0x10000u, 2u}) {
    TBMPData& picture = p.AddPicture(IsPuzzlePictureID(id) ? kPictureKindPuzzle : kPictureKindBackground, id);
    const Bytes jpeg = JpegFile(40, 30);
    picture.Data.WriteBuffer(jpeg.data(), int64_t(jpeg.size()));
    picture.Name = "own " + std::to_string(id);
  }
  p.FBackgroundIndex = 1;
  p.FTitle.Title = "Lighthouses";
  p.FJigsawMagnet = 11;
  if (withIcon) {
    const Bytes ico = ReadPeFixture("swap.ico");
    p.FIcon = TMemoryStream(ico);
  }
}

Bytes Save(TJigsawProject2& p) {
  TMemoryStream s;
  p.SaveToStream(s);
  return s.Bytes();
}

struct TRecord {
  uint16_t Tag = 0;
  uint32_t Length = 0, ID = 0;
  uint8_t Type = 0, Format = 0;
  Bytes Data;
};

// The extra block with its trailer at the end of a file, split into its records; checks the
// framing on the way.
std::vector<TRecord> ParseExtra(const Bytes& extraWithTrailer) {
  std::vector<TRecord> records;
  const size_t n = extraWithTrailer.size();
  EXPECT_GE(n, 16u);
  if (n < 16) return records;
  EXPECT_EQ(GetU32(extraWithTrailer, n - 4), 100100u);
  EXPECT_EQ(GetU32(extraWithTrailer, n - 8), n - 8);
  EXPECT_EQ(GetU16(extraWithTrailer, 0), 3240u);
  size_t at = 2;
  while (at + 6 <= n - 8 && GetU16(extraWithTrailer, at) == 3242) {
    TRecord r;
    r.Tag = 3242;
    r.Length = GetU32(extraWithTrailer, at + 2);
    r.ID = GetU32(extraWithTrailer, at + 6);
    r.Type = extraWithTrailer.at(at + 10);
    r.Format = extraWithTrailer.at(at + 11);
    EXPECT_LE(at + 12 + r.Length, n - 8);
    if (at + 12 + r.Length > n - 8) return records;
    r.Data.assign(extraWithTrailer.begin() + long(at + 12),
                  extraWithTrailer.begin() + long(at + 12 + r.Length));
    records.push_back(r);
    at += 12 + r.Length;
  }
  // The end record closes the block right before the trailer.
  EXPECT_EQ(at + 6, n - 8);
  if (at + 6 == n - 8) {
    EXPECT_EQ(GetU16(extraWithTrailer, at), 3241u);
    EXPECT_EQ(GetU32(extraWithTrailer, at + 2), 0u);
  }
  return records;
}

// Checks that file is exactly stub, package with its trailer, and an extra block with its
// trailer, and returns the extra block with its trailer.
Bytes ExtraBehind(const Bytes& file, const Bytes& stub, const Bytes& package) {
  const size_t head = stub.size() + package.size() + 12;
  EXPECT_GE(file.size(), head);
  if (file.size() < head) return {};
  EXPECT_TRUE(std::equal(stub.begin(), stub.end(), file.begin())) << "the stub changed";
  EXPECT_TRUE(std::equal(package.begin(), package.end(), file.begin() + long(stub.size())))
      << "the package changed";
  EXPECT_EQ(GetU32(file, stub.size() + package.size()), package.size());
  EXPECT_EQ(GetU32(file, stub.size() + package.size() + 4), stub.size());
  EXPECT_EQ(GetU32(file, stub.size() + package.size() + 8), 250577u);
  return Bytes(file.begin() + long(head), file.end());
}

TBuildResult Build(const Bytes& package, TJigsawProject2& project, const std::vector<std::string>& pictures,
                   const std::string& target, const std::string& source) {
  TMemoryStream s(package);
  return BuildExecutable(s, project, pictures, target, source);
}

unsigned FileMode(const std::string& f) {
  struct stat st {};
  EXPECT_EQ(::stat(f.c_str(), &st), 0);
  return st.st_mode & 0777;
}

std::set<std::string> Listing(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    names.insert(e.path().filename().string());
  return names;
}

}  // namespace

// One record per picture, its format chosen by the lower-cased extension, with a fresh puzzle
// picture ID that the project does not get.
TEST(BuildExecutable, WritesOneRecordPerPictureByItsExtension) {
  struct Case {
    const char* name;
    const char* file;
    Bytes bytes;
    uint8_t format;
  };
  const Case cases[] = {
      {"bitmap", "pic.bmp", BmpFile(), 0},
      {"bitmap, upper case", "PIC.BMP", BmpFile(), 0},
      {"JPEG", "photo.jpg", JpegFile(), 1},
      {"JPEG, upper case", "photo.JPG", JpegFile(), 1},
      {"GIF, mixed case", "anim.Gif", kTinyGif, 2},
      {"dots before the extension", "my.holiday.photo.JPG", JpegFile(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string stubFile = dir.File("game"), picture = dir.File(c.file), target = dir.File("new");
    const Bytes stub = ElfStub();
    WriteFileBytes(stubFile, stub);
    WriteFileBytes(picture, c.bytes);
    TJigsawProject2 project;
    FillProject(project, false);
    const Bytes package = Save(project);

    const TBuildResult r = Build(package, project, {picture}, target, stubFile);
    EXPECT_EQ(r.Pictures, 1);
    EXPECT_EQ(r.PackageSize, int64_t(package.size()));
    EXPECT_EQ(r.Icon, TIconStep::isNone);
    EXPECT_EQ(project.FPictures.size(), 3u) << "the ID is not added to the project";
    EXPECT_EQ(FileMode(target), 0755u);

    const Bytes extra = ExtraBehind(ReadFileBytes(target), stub, package);
    EXPECT_EQ(r.ExtraSize, int64_t(extra.size()) - 8);
    const std::vector<TRecord> records = ParseExtra(extra);
    ASSERT_EQ(records.size(), 1u);
    const TRecord& rec = records[0];
    EXPECT_EQ(rec.Format, c.format);
    EXPECT_EQ(rec.Type, 0);
    EXPECT_GE(rec.ID, 1u);
    EXPECT_LE(rec.ID, 0xFFFFu);
    EXPECT_NE(rec.ID, 1u);
    EXPECT_NE(rec.ID, 2u);
    EXPECT_EQ(rec.Length, rec.Data.size());
    if (c.format == 0) {
      // Written again by the bitmap codec: the same pixels.
      const TBitmap32 want = DecodeBmp(c.bytes.data(), c.bytes.size());
      const TBitmap32 got = DecodeBmp(rec.Data.data(), rec.Data.size());
      ASSERT_EQ(got.Width(), want.Width());
      ASSERT_EQ(got.Height(), want.Height());
      EXPECT_TRUE(
          std::equal(want.Bits(), want.Bits() + size_t(want.Width()) * size_t(want.Height()), got.Bits()));
    } else {
      EXPECT_TRUE(rec.Data == c.bytes) << "JPEG and GIF files travel as they were read";
    }
  }
}

TEST(BuildExecutable, SeveralPicturesKeepTheirOrderAndGetDistinctIDs) {
  TempDir dir;
  const std::string stubFile = dir.File("game"), target = dir.File("new");
  WriteFileBytes(stubFile, ElfStub());
  const std::vector<std::pair<std::string, Bytes>> files = {{"a.gif", kTinyGif},
                                                            {"b.png", JpegFile()},
                                                            {"c.jpg", JpegFile()},
                                                            {"d.bmp", BmpFile()},
                                                            {"e.JPG", JpegFile(5, 3)}};
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) {
    WriteFileBytes(dir.File(name), bytes);
    names.push_back(dir.File(name));
  }
  TJigsawProject2 project;
  FillProject(project, false);
  const Bytes package = Save(project);
  EXPECT_EQ(Build(package, project, names, target, stubFile).Pictures, 4);

  const std::vector<TRecord> records = ParseExtra(ExtraBehind(ReadFileBytes(target), ElfStub(), package));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].Format, 2);
  EXPECT_EQ(records[1].Format, 1);
  EXPECT_EQ(records[2].Format, 0);
  EXPECT_EQ(records[3].Format, 1);
  EXPECT_TRUE(records[3].Data == files[4].second);
  std::set<uint32_t> ids;
  for (const TRecord& r : records) ids.insert(r.ID);
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_FALSE(ids.count(1) || ids.count(2));
}

// Any other extension is passed over without being opened: the block holds only its start
// marker and end record, and the new executable keeps the project's own puzzle pictures.
TEST(BuildExecutable, OtherExtensionsLeaveAnEmptyBlock) {
  const char* const names[] = {"pic.png", "pic.jpeg", "pic", "pic.jpg.txt", "folder.jpg/pic", "pic.bmp~"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string stubFile = dir.File("game"), target = dir.File("new");
    WriteFileBytes(stubFile, ElfStub());
    TJigsawProject2 project;
    FillProject(project, false);
    const Bytes package = Save(project);

    const TBuildResult r = Build(package, project, {dir.File(name)}, target, stubFile);  // none exists
    EXPECT_EQ(r.Pictures, 0);
    EXPECT_EQ(r.ExtraSize, 8);
    const Bytes extra = ExtraBehind(ReadFileBytes(target), ElfStub(), package);
    EXPECT_EQ(Hex(extra),
              "a80ca90c00000000"
              "0800000004870100");

    TMemoryStream pkg, ext;
    ASSERT_TRUE(ReadAppendedData(target, pkg, ext));
    TJigsawProject2 game;
    game.SetTemplateLibraryPath("");
    game.LoadFromStream(pkg);
    ApplyExtraPictures(ext, game);
    ASSERT_EQ(game.FPictures.size(), 3u);
    EXPECT_EQ(game.FPictures[0]->Name, "own 1");
    EXPECT_EQ(game.FPictures[2]->Name, "own 2");
  }
}

// A source that carries a package and an extra block gives its stub only: the new executable
// holds one package and one extra block, the new ones.
TEST(BuildExecutable, RebuildingFromABuiltExecutableReplacesItsBlocks) {
  TempDir dir;
  const std::string stubFile = dir.File("game"), first = dir.File("first"), second = dir.File("second");
  const Bytes stub = ElfStub();
  WriteFileBytes(stubFile, stub);
  WriteFileBytes(dir.File("one.jpg"), JpegFile(9, 9));
  WriteFileBytes(dir.File("two.bmp"), BmpFile(3, 4));

  TJigsawProject2 a;
  FillProject(a, false);
  Build(Save(a), a, {dir.File("one.jpg")}, first, stubFile);

  TJigsawProject2 b;
  FillProject(b, false);
  b.FTitle.Title = "Second generation";
  const Bytes package = Save(b);
  Build(package, b, {dir.File("two.bmp")}, second, first);

  const Bytes file = ReadFileBytes(second);
  const std::vector<TRecord> records = ParseExtra(ExtraBehind(file, stub, package));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Format, 0);

  TAppendedInfo info;
  TMemoryStream f(file);
  ASSERT_TRUE(InspectAppendedData(f, info));
  EXPECT_EQ(info.StubSize, stub.size());
  EXPECT_EQ(info.PackageSize, package.size());
}

// The icon step: a Windows stub gets the project's icon in resource 1, exactly as ReplaceIcon
// puts it there; any other stub, or a project without icon, keeps the stub's bytes.
TEST(BuildExecutable, IconStepByStubAndProject) {
  Bytes mzOnly = ElfStub();
  mzOnly[0] = 'M', mzOnly[1] = 'Z', mzOnly[2] = 0, mzOnly[3] = 0;
  SetU32(mzOnly, 60, 0x80);  // points at bytes that are not a PE signature
  // A PE signature, but where the header field points past the stub: into the package.
  Bytes peOutside = mzOnly;
  SetU32(peOutside, 60, uint32_t(peOutside.size()));

  struct Case {
    const char* name;
    Bytes stub;
    bool withIcon;
    TIconStep want;
    Bytes package;  // empty: the project's own
  };
  Bytes pePackage(64, 0x11);
  pePackage[0] = 'P', pePackage[1] = 'E', pePackage[2] = 0, pePackage[3] = 0;
  const Case cases[] = {
      {"PE32 with icon", ReadPeFixture("pe32.exe"), true, TIconStep::isReplaced, {}},
      {"PE32+ with icon", ReadPeFixture("pe64.exe"), true, TIconStep::isReplaced, {}},
      {"PE32 without icon keeps its resources", ReadPeFixture("pe32.exe"), false, TIconStep::isNone, {}},
      {"ELF with icon", ElfStub(), true, TIconStep::isSkipped, {}},
      {"MZ without PE header", mzOnly, true, TIconStep::isSkipped, {}},
      {"PE header only in the package", peOutside, true, TIconStep::isSkipped, pePackage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string stubFile = dir.File("game.exe"), target = dir.File("new.exe");
    WriteFileBytes(stubFile, c.stub);
    WriteFileBytes(dir.File("p.jpg"), JpegFile());
    TJigsawProject2 project;
    FillProject(project, c.withIcon);
    const Bytes package = c.package.empty() ? Save(project) : c.package;

    const TBuildResult r = Build(package, project, {dir.File("p.jpg")}, target, stubFile);
    EXPECT_EQ(r.Icon, c.want);

    Bytes wantStub = c.stub;
    if (c.want == TIconStep::isReplaced) {
      // The same replacement on a bare copy of the stub.
      const std::string copy = dir.File("copy.exe");
      WriteFileBytes(copy, c.stub);
      TMemoryStream icon(ReadPeFixture("swap.ico"));
      const TIconReplacement want = ReplaceIcon(copy, icon, 1);
      EXPECT_EQ(r.Replacement.IconID, 1u);
      EXPECT_EQ(r.Replacement.Offset, want.Offset);
      EXPECT_EQ(r.Replacement.Size, want.Size);
      wantStub = ReadFileBytes(copy);
      EXPECT_FALSE(wantStub == c.stub);
    }
    const Bytes file = ReadFileBytes(target);
    EXPECT_EQ(ParseExtra(ExtraBehind(file, wantStub, package)).size(), 1u);
    EXPECT_EQ(FileMode(target), 0755u);
  }
}

// An icon that cannot be put in fails after the target was written: the target plays, with the
// stub's own icon.
TEST(BuildExecutable, IconErrorsComeAfterTheTargetIsWritten) {
  struct Case {
    const char* name;
    const char* stub;
    Bytes icon;
    std::string message;  // followed by the target's name when it ends with a line break
  };
  const Case cases[] = {
      {"no resources", "pe32-nores.exe", ReadPeFixture("swap.ico"), "No resource section exists in\n"},
      {"no image of the icon's size", "pe32.exe", JpegFile(), "No matching icon."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string stubFile = dir.File("game.exe"), target = dir.File("new.exe");
    const Bytes stub = ReadPeFixture(c.stub);
    WriteFileBytes(stubFile, stub);
    WriteFileBytes(dir.File("p.jpg"), JpegFile());
    TJigsawProject2 project;
    FillProject(project, false);
    project.FIcon = TMemoryStream(c.icon);
    const Bytes package = Save(project);

    try {
      Build(package, project, {dir.File("p.jpg")}, target, stubFile);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message.back() == '\n' ? c.message + target : c.message);
    }
    EXPECT_EQ(ParseExtra(ExtraBehind(ReadFileBytes(target), stub, package)).size(), 1u);
  }
}

// Every picture is read before the target is created, so a failure leaves no target, or the old
// one untouched, and no stray file beside it.
TEST(BuildExecutable, AFailedBuildWritesNothing) {
  Bytes shortBmp = BmpFile();
  shortBmp.resize(shortBmp.size() - 10);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Bytes>> files;  // written beside the stub
    std::vector<std::string> pictures;
    const char* source;
    bool emptyPackage;
    std::string inMessage;
  };
  const Case cases[] = {
      {"missing picture", {}, {"gone.jpg"}, "game", false, "gone.jpg"},
      {"JPEG that does not decode",
       {{"bad.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3}}},
       {"bad.jpg"},
       "game",
       false,
       "bad.jpg"},
      {"truncated bitmap", {{"short.bmp", shortBmp}}, {"short.bmp"}, "game", false, "short.bmp"},
      {"JPEG named .gif", {{"fake.gif", JpegFile()}}, {"fake.gif"}, "game", false, "fake.gif"},
      {"a good picture, then a bad one",
       {{"good.jpg", JpegFile()}, {"bad.bmp", {'B', 'M', 0, 0}}},
       {"good.jpg", "bad.bmp"},
       "game",
       false,
       "bad.bmp"},
      {"a folder named like a picture", {}, {"folder.jpg"}, "game", false, "folder.jpg"},
      {"missing source", {{"good.jpg", JpegFile()}}, {"good.jpg"}, "nosuchgame", false, "nosuchgame"},
      {"empty package", {{"good.jpg", JpegFile()}}, {"good.jpg"}, "game", true, "package"},
  };
  for (bool targetExists : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (targetExists ? ", old target" : ", no target"));
      TempDir dir;
      WriteFileBytes(dir.File("game"), ElfStub());
      for (const auto& [name, bytes] : c.files) WriteFileBytes(dir.File(name), bytes);
      const std::string target = dir.File("new");
      const Bytes old = {'o', 'l', 'd'};
      if (targetExists) WriteFileBytes(target, old);
      std::vector<std::string> pictures;
      for (const std::string& p : c.pictures) pictures.push_back(dir.File(p));
      std::filesystem::create_directory(dir.File("folder.jpg"));
      const std::set<std::string> before = Listing(dir);

      TJigsawProject2 project;
      FillProject(project, true);
      const Bytes package = c.emptyPackage ? Bytes{} : Save(project);
      try {
        Build(package, project, pictures, target, dir.File(c.source));
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(c.inMessage), std::string::npos) << e.Message();
      }
      EXPECT_EQ(Listing(dir), before);
      if (targetExists) {
        EXPECT_TRUE(ReadFileBytes(target) == old);
      }
    }
  }
}

// The new executable as the game reads it at start: both blocks found, the carried picture in
// place of the puzzle pictures, everything else as in the project it was built from.
TEST(BuildExecutable, TheNewExecutablePlaysTheCarriedPicture) {
  struct Case {
    const char* file;
    Bytes bytes;
    int32_t w, h;
  };
  const Case cases[] = {
      {"mine.JPG", JpegFile(12, 8), 12, 8}, {"mine.bmp", BmpFile(7, 5), 7, 5}, {"mine.gif", kTinyGif, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    const std::string stubFile = dir.File("game"), target = dir.File("new");
    WriteFileBytes(stubFile, ElfStub());
    WriteFileBytes(dir.File(c.file), c.bytes);
    TJigsawProject2 project;
    FillProject(project, true);
    const Bytes package = Save(project);
    const TBuildResult r = Build(package, project, {dir.File(c.file)}, target, stubFile);
    EXPECT_EQ(r.Icon, TIconStep::isSkipped);

    TMemoryStream pkg, extra;
    ASSERT_TRUE(ReadAppendedData(target, pkg, extra));
    EXPECT_TRUE(pkg.Bytes() == package);
    const std::vector<TRecord> records = ParseExtra(ExtraBehind(ReadFileBytes(target), ElfStub(), package));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(extra.Size(), r.ExtraSize);

    TJigsawProject2 game;
    game.SetTemplateLibraryPath("");
    game.LoadFromStream(pkg);
    ApplyExtraPictures(extra, game);
    ASSERT_EQ(game.FPictures.size(), 2u);
    EXPECT_EQ(game.FPictures[0]->ID, 0x10000u) << "the background stays";
    EXPECT_EQ(game.FBackgroundIndex, 0);
    const TBMPData& mine = *game.FPictures[1];
    EXPECT_EQ(mine.ID, records[0].ID);
    EXPECT_EQ(mine.Name, "Image#0");
    const TPictureLevelRec* level = game.FindLevel(mine.ID);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->NumPiecesMin, 0);
    EXPECT_EQ(level->NumPiecesMax, 24);
    const TBitmap32 shown = game.DecodePictureData(mine);
    EXPECT_EQ(shown.Width(), c.w);
    EXPECT_EQ(shown.Height(), c.h);
    EXPECT_EQ(game.FTitle.Title, "Lighthouses");
    EXPECT_EQ(game.FJigsawMagnet, 11);
    EXPECT_TRUE(game.FIcon.Bytes() == ReadPeFixture("swap.ico"));
  }
}

// --- jigsaw-pack newexe ---

namespace {

// A puzzle executable with a real piece-template record and an old extra block behind it.
void WriteSourceGame(const TempDir& dir, const std::string& file, const Bytes& stub, bool withIcon) {
  WriteFileBytes(dir.File("all.qvjc"), SimpleLibraryBytes(TypicalLibrarySizes()));
  TJigsawProject2 project;
  FillProject(project, withIcon);
  project.SetTemplateLibraryPath(dir.File("all.qvjc"));
  const Bytes package = Save(project);
  WriteFileBytes(dir.File("stub"), stub);
  WriteFileBytes(dir.File("old.jpg"), JpegFile(4, 4));
  Build(package, project, {dir.File("old.jpg")}, file, dir.File("stub"));
}

Bytes TemplatesOf(const std::string& exe) {
  TMemoryStream pkg, extra;
  EXPECT_TRUE(ReadAppendedData(exe, pkg, extra));
  TJigsawProject2 p;
  p.SetTemplateLibraryPath("");
  p.LoadFromStream(pkg);
  return p.FPieceTemplateData.Bytes();
}

}  // namespace

TEST(PackNewExe, BuildsFromThePackageTheSourceCarries) {
  struct Case {
    const char* name;
    Bytes stub;
    bool withIcon;
    const char* icon;
  };
  const Case cases[] = {
      {"our game: icon skipped", ElfStub(), true, "skipped"},
      {"no icon", ElfStub(), false, "none"},
      {"Windows stub: icon replaced", ReadPeFixture("pe32.exe"), true, "replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string source = dir.File("game"), out = dir.File("mine");
    WriteSourceGame(dir, source, c.stub, c.withIcon);
    WriteFileBytes(dir.File("pic.JPG"), JpegFile(6, 6));
    WriteFileBytes(dir.File("skip.png"), JpegFile(6, 6));

    const ToolResult r = RunPack(
        {"newexe", "--from", source, "--picture", dir.File("pic.JPG"), dir.File("skip.png"), "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["target"], out);
    EXPECT_EQ(j["pictures"], 1);
    EXPECT_EQ(j["icon"], c.icon);

    TMemoryStream pkg, extra;
    ASSERT_TRUE(ReadAppendedData(out, pkg, extra));
    EXPECT_EQ(j["package_size"], pkg.Size());
    EXPECT_EQ(j["extra_size"], extra.Size());
    EXPECT_EQ(extra.Size(), 2 + 12 + int64_t(JpegFile(6, 6).size()) + 6);
    EXPECT_FALSE(TemplatesOf(out).empty());
    EXPECT_TRUE(TemplatesOf(out) == TemplatesOf(source)) << "the project's own templates go along";

    TAppendedInfo info;
    TFileStream f(out, fmOpenRead);
    ASSERT_TRUE(InspectAppendedData(f, info));
    EXPECT_EQ(info.StubSize, c.stub.size());
  }
}

TEST(PackNewExe, ErrorsExitWithTheMessageAndWriteNothing) {
  TempDir dir;
  const std::string source = dir.File("game"), out = dir.File("mine");
  WriteSourceGame(dir, source, ElfStub(), true);
  WriteFileBytes(dir.File("bare"), ElfStub());
  WriteFileBytes(dir.File("bad.gif"), {'G', 'I', 'F', '8', '9', 'a'});
  WriteFileBytes(dir.File("ok.jpg"), JpegFile());
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // the start of the message
  };
  const Case cases[] = {
      {"no package",
       {"--from", dir.File("bare"), "--picture", dir.File("ok.jpg")},
       "jigsaw-pack: \"" + dir.File("bare") + "\" carries no puzzle package.\n"},
      {"bad picture",
       {"--from", source, "--picture", dir.File("bad.gif")},
       "jigsaw-pack: Cannot read the picture \"" + dir.File("bad.gif") + "\": "},
      {"missing source", {"--from", dir.File("none"), "--picture", dir.File("ok.jpg")}, "jigsaw-pack: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"newexe"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", out});
    const ToolResult r = RunPack(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    EXPECT_FALSE(FileExists(out));
  }
}
