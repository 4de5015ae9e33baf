// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a new puzzle executable: stub, package and extra pictures block, and the icon step.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "app/all_layers.h"
#include "exe_builder/exe_builder.h"
#include "exe_builder/pe_fixtures.h"
#include "package/appended_data.h"
#include "package/puzzle_project.h"
#include "package/replacement_pictures.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/errors.h"
#include "platform/core/paths.h"
#include "platform/core/random.h"
#include "support/simple_templates.h"

namespace {

// A 2 x 1 GIF: palette red and blue, LZW minimum code size 2.
const Bytes kTinyGif = {'G',  'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 0xFF, 0,    0, 0,  0,
                        0xFF, ',', 0,   0,   0,   0,   2, 0, 1, 0, 0,    2, 2, 0x44, 0x0A, 0, ';'};

Bitmap32 gradient(int32_t w, int32_t h) {
  Bitmap32 bmp(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bmp.setPixel(x, y, color32(uint8_t(x * 20), uint8_t(y * 30), 128));
  return bmp;
}

Bytes jpegFile(int32_t w = 12, int32_t h = 8) { return encodeJpeg(gradient(w, h)); }
Bytes bmpFile(int32_t w = 7, int32_t h = 5) { return encodeBmp(gradient(w, h)); }

// What our own game looks like to the builder: not a Windows executable.
Bytes elfStub() {
  Bytes b = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
  for (int i = 0; i < 300; ++i) b.push_back(uint8_t(i * 7));
  return b;
}

// A small project as a running game holds it: two puzzle pictures and a background (in the
// middle), a title, a magnet that is not the default, and optionally an icon.
void fillProject(PuzzleProject& p, bool withIcon) {
  p.setTemplateLibraryPath("");
  for (uint32_t id : {1u, 0x10000u, 2u}) {
    ProjectPicture& picture = p.addPicture(isPuzzlePictureId(id) ? kPictureKindPuzzle : kPictureKindBackground, id);
    const Bytes jpeg = jpegFile(40, 30);
    picture.data.writeExactly(jpeg.data(), int64_t(jpeg.size()));
    picture.name = "own " + std::to_string(id);
  }
  p.backgroundIndex = 1;
  p.title.title = "Lighthouses";
  p.snapDistance = 11;
  if (withIcon) {
    const Bytes ico = readPeFixture("swap.ico");
    p.icon = MemoryStream(ico);
  }
}

Bytes save(PuzzleProject& p) {
  MemoryStream s;
  p.writeTo(s);
  return s.bytes();
}

struct Record {
  uint16_t tag = 0;
  uint32_t length = 0, id = 0;
  uint8_t type = 0, format = 0;
  Bytes data;
};

// The extra block with its trailer at the end of a file, split into its records; checks the
// framing on the way.
std::vector<Record> parseExtra(const Bytes& extraWithTrailer) {
  std::vector<Record> records;
  const size_t n = extraWithTrailer.size();
  EXPECT_GE(n, 16u);
  if (n < 16) return records;
  EXPECT_EQ(u32At(extraWithTrailer, n - 4), 100100u);
  EXPECT_EQ(u32At(extraWithTrailer, n - 8), n - 8);
  EXPECT_EQ(u16At(extraWithTrailer, 0), 3240u);
  size_t at = 2;
  while (at + 6 <= n - 8 && u16At(extraWithTrailer, at) == 3242) {
    Record r;
    r.tag = 3242;
    r.length = u32At(extraWithTrailer, at + 2);
    r.id = u32At(extraWithTrailer, at + 6);
    r.type = extraWithTrailer.at(at + 10);
    r.format = extraWithTrailer.at(at + 11);
    EXPECT_LE(at + 12 + r.length, n - 8);
    if (at + 12 + r.length > n - 8) return records;
    r.data.assign(extraWithTrailer.begin() + long(at + 12),
                  extraWithTrailer.begin() + long(at + 12 + r.length));
    records.push_back(r);
    at += 12 + r.length;
  }
  // The end record closes the block right before the trailer.
  EXPECT_EQ(at + 6, n - 8);
  if (at + 6 == n - 8) {
    EXPECT_EQ(u16At(extraWithTrailer, at), 3241u);
    EXPECT_EQ(u32At(extraWithTrailer, at + 2), 0u);
  }
  return records;
}

// Checks that file is exactly stub, package with its trailer, and an extra block with its
// trailer, and returns the extra block with its trailer.
Bytes extraBehind(const Bytes& file, const Bytes& stub, const Bytes& package) {
  const size_t head = stub.size() + package.size() + 12;
  EXPECT_GE(file.size(), head);
  if (file.size() < head) return {};
  EXPECT_TRUE(std::equal(stub.begin(), stub.end(), file.begin())) << "the stub changed";
  EXPECT_TRUE(std::equal(package.begin(), package.end(), file.begin() + long(stub.size())))
      << "the package changed";
  EXPECT_EQ(u32At(file, stub.size() + package.size()), package.size());
  EXPECT_EQ(u32At(file, stub.size() + package.size() + 4), stub.size());
  EXPECT_EQ(u32At(file, stub.size() + package.size() + 8), 250577u);
  return Bytes(file.begin() + long(head), file.end());
}

ExeBuildResult build(const Bytes& package, PuzzleProject& project, const std::vector<std::string>& pictures,
                   const std::string& target, const std::string& source) {
  MemoryStream s(package);
  return buildExecutable(s, project, pictures, target, source);
}

unsigned fileMode(const std::string& f) {
  struct stat st {};
  EXPECT_EQ(::stat(f.c_str(), &st), 0);
  return st.st_mode & 0777;
}

std::set<std::string> listing(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.insert(e.path().filename().string());
  return names;
}

}  // namespace

// One record per picture, its format chosen by the lower-cased extension, with a fresh puzzle
// picture ID that the project does not get.
TEST(ExeBuilder, WritesOneRecordPerPictureByItsExtension) {
  struct Case {
    const char* name;
    const char* file;
    Bytes bytes;
    uint8_t format;
  };
  const Case cases[] = {
      {"bitmap", "pic.bmp", bmpFile(), 0},
      {"bitmap, upper case", "PIC.BMP", bmpFile(), 0},
      {"JPEG", "photo.jpg", jpegFile(), 1},
      {"JPEG, upper case", "photo.JPG", jpegFile(), 1},
      {"GIF, mixed case", "anim.Gif", kTinyGif, 2},
      {"dots before the extension", "my.holiday.photo.JPG", jpegFile(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string stubFile = dir.file("game"), picture = dir.file(c.file), target = dir.file("new");
    const Bytes stub = elfStub();
    writeFileBytes(stubFile, stub);
    writeFileBytes(picture, c.bytes);
    PuzzleProject project;
    fillProject(project, false);
    const Bytes package = save(project);

    const ExeBuildResult r = build(package, project, {picture}, target, stubFile);
    EXPECT_EQ(r.pictures, 1);
    EXPECT_EQ(r.packageSize, int64_t(package.size()));
    EXPECT_EQ(r.icon, IconStepResult::None);
    EXPECT_EQ(project.pictures.size(), 3u) << "the ID is not added to the project";
    EXPECT_EQ(fileMode(target), 0755u);

    const Bytes extra = extraBehind(readFileBytes(target), stub, package);
    EXPECT_EQ(r.extraSize, int64_t(extra.size()) - 8);
    const std::vector<Record> records = parseExtra(extra);
    ASSERT_EQ(records.size(), 1u);
    const Record& rec = records[0];
    EXPECT_EQ(rec.format, c.format);
    EXPECT_EQ(rec.type, 0);
    EXPECT_GE(rec.id, 1u);
    EXPECT_LE(rec.id, 0xFFFFu);
    EXPECT_NE(rec.id, 1u);
    EXPECT_NE(rec.id, 2u);
    EXPECT_EQ(rec.length, rec.data.size());
    if (c.format == 0) {
      // Written again by the bitmap codec: the same pixels.
      const Bitmap32 want = decodeBmp(c.bytes.data(), c.bytes.size());
      const Bitmap32 got = decodeBmp(rec.data.data(), rec.data.size());
      ASSERT_EQ(got.width(), want.width());
      ASSERT_EQ(got.height(), want.height());
      EXPECT_TRUE(
          std::equal(want.pixels(), want.pixels() + size_t(want.width()) * size_t(want.height()), got.pixels()));
    } else {
      EXPECT_TRUE(rec.data == c.bytes) << "JPEG and GIF files travel as they were read";
    }
  }
}

TEST(ExeBuilder, SeveralPicturesKeepTheirOrderAndGetDistinctIDs) {
  TempDir dir;
  const std::string stubFile = dir.file("game"), target = dir.file("new");
  writeFileBytes(stubFile, elfStub());
  const std::vector<std::pair<std::string, Bytes>> files = {{"a.gif", kTinyGif},
                                                            {"b.png", jpegFile()},
                                                            {"c.jpg", jpegFile()},
                                                            {"d.bmp", bmpFile()},
                                                            {"e.JPG", jpegFile(5, 3)}};
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) {
    writeFileBytes(dir.file(name), bytes);
    names.push_back(dir.file(name));
  }
  PuzzleProject project;
  fillProject(project, false);
  const Bytes package = save(project);
  EXPECT_EQ(build(package, project, names, target, stubFile).pictures, 4);

  const std::vector<Record> records = parseExtra(extraBehind(readFileBytes(target), elfStub(), package));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].format, 2);
  EXPECT_EQ(records[1].format, 1);
  EXPECT_EQ(records[2].format, 0);
  EXPECT_EQ(records[3].format, 1);
  EXPECT_TRUE(records[3].data == files[4].second);
  std::set<uint32_t> ids;
  for (const Record& r : records) ids.insert(r.id);
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_FALSE(ids.count(1) || ids.count(2));
}

// Any other extension is passed over without being opened: the block holds only its start
// marker and end record, and the new executable keeps the project's own puzzle pictures.
TEST(ExeBuilder, OtherExtensionsLeaveAnEmptyBlock) {
  const char* const names[] = {"pic.png", "pic.jpeg", "pic", "pic.jpg.txt", "folder.jpg/pic", "pic.bmp~"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string stubFile = dir.file("game"), target = dir.file("new");
    writeFileBytes(stubFile, elfStub());
    PuzzleProject project;
    fillProject(project, false);
    const Bytes package = save(project);

    const ExeBuildResult r = build(package, project, {dir.file(name)}, target, stubFile);  // none exists
    EXPECT_EQ(r.pictures, 0);
    EXPECT_EQ(r.extraSize, 8);
    const Bytes extra = extraBehind(readFileBytes(target), elfStub(), package);
    EXPECT_EQ(hex(extra),
              "a80ca90c00000000"
              "0800000004870100");

    MemoryStream pkg, ext;
    ASSERT_TRUE(readAppendedData(target, pkg, ext));
    PuzzleProject game;
    game.setTemplateLibraryPath("");
    game.readFrom(pkg);
    applyExtraPictures(ext, game);
    ASSERT_EQ(game.pictures.size(), 3u);
    EXPECT_EQ(game.pictures[0]->name, "own 1");
    EXPECT_EQ(game.pictures[2]->name, "own 2");
  }
}

// A source that carries a package and an extra block gives its stub only: the new executable
// holds one package and one extra block, the new ones.
TEST(ExeBuilder, RebuildingFromABuiltExecutableReplacesItsBlocks) {
  TempDir dir;
  const std::string stubFile = dir.file("game"), first = dir.file("first"), second = dir.file("second");
  const Bytes stub = elfStub();
  writeFileBytes(stubFile, stub);
  writeFileBytes(dir.file("one.jpg"), jpegFile(9, 9));
  writeFileBytes(dir.file("two.bmp"), bmpFile(3, 4));

  PuzzleProject a;
  fillProject(a, false);
  build(save(a), a, {dir.file("one.jpg")}, first, stubFile);

  PuzzleProject b;
  fillProject(b, false);
  b.title.title = "Second generation";
  const Bytes package = save(b);
  build(package, b, {dir.file("two.bmp")}, second, first);

  const Bytes file = readFileBytes(second);
  const std::vector<Record> records = parseExtra(extraBehind(file, stub, package));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].format, 0);

  AppendedDataInfo info;
  MemoryStream f(file);
  ASSERT_TRUE(inspectAppendedData(f, info));
  EXPECT_EQ(info.stubSize, stub.size());
  EXPECT_EQ(info.packageSize, package.size());
}

// The icon step: a Windows stub gets the project's icon in resource 1, exactly as replaceIcon
// puts it there; any other stub, or a project without icon, keeps the stub's bytes.
TEST(ExeBuilder, IconStepByStubAndProject) {
  Bytes mzOnly = elfStub();
  mzOnly[0] = 'M', mzOnly[1] = 'Z', mzOnly[2] = 0, mzOnly[3] = 0;
  setU32(mzOnly, 60, 0x80);  // points at bytes that are not a PE signature
  // A PE signature, but where the header field points past the stub: into the package.
  Bytes peOutside = mzOnly;
  setU32(peOutside, 60, uint32_t(peOutside.size()));

  struct Case {
    const char* name;
    Bytes stub;
    bool withIcon;
    IconStepResult want;
    Bytes package;  // empty: the project's own
  };
  Bytes pePackage(64, 0x11);
  pePackage[0] = 'P', pePackage[1] = 'E', pePackage[2] = 0, pePackage[3] = 0;
  const Case cases[] = {
      {"PE32 with icon", readPeFixture("pe32.exe"), true, IconStepResult::Replaced, {}},
      {"PE32+ with icon", readPeFixture("pe64.exe"), true, IconStepResult::Replaced, {}},
      {"PE32 without icon keeps its resources", readPeFixture("pe32.exe"), false, IconStepResult::None, {}},
      {"ELF with icon", elfStub(), true, IconStepResult::Skipped, {}},
      {"MZ without PE header", mzOnly, true, IconStepResult::Skipped, {}},
      {"MX with a PE header", [] { Bytes b = readPeFixture("pe32.exe"); b[1] = 'X'; return b; }(), true,
       IconStepResult::Skipped, {}},
      {"PE header only in the package", peOutside, true, IconStepResult::Skipped, pePackage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string stubFile = dir.file("game.exe"), target = dir.file("new.exe");
    writeFileBytes(stubFile, c.stub);
    writeFileBytes(dir.file("p.jpg"), jpegFile());
    PuzzleProject project;
    fillProject(project, c.withIcon);
    const Bytes package = c.package.empty() ? save(project) : c.package;

    const ExeBuildResult r = build(package, project, {dir.file("p.jpg")}, target, stubFile);
    EXPECT_EQ(r.icon, c.want);

    Bytes wantStub = c.stub;
    if (c.want == IconStepResult::Replaced) {
      // The same replacement on a bare copy of the stub.
      const std::string copy = dir.file("copy.exe");
      writeFileBytes(copy, c.stub);
      MemoryStream icon(readPeFixture("swap.ico"));
      const IconReplacement want = replaceIcon(copy, icon, 1);
      EXPECT_EQ(r.replacement.iconId, 1u);
      EXPECT_EQ(r.replacement.offset, want.offset);
      EXPECT_EQ(r.replacement.size, want.size);
      wantStub = readFileBytes(copy);
      EXPECT_FALSE(wantStub == c.stub);
    }
    const Bytes file = readFileBytes(target);
    EXPECT_EQ(parseExtra(extraBehind(file, wantStub, package)).size(), 1u);
    EXPECT_EQ(fileMode(target), 0755u);
  }
}

// With every puzzle picture identifier taken, by the project or by the pictures drawn before in
// the same block, the build says so at once and writes nothing. It runs in a child that an alarm
// ends, so a search that never ends fails the test instead of hanging it.
TEST(ExeBuilder, WithoutAFreePictureIdentifierTheBuildSaysSoAtOnce) {
  struct Case {
    const char* name;
    bool oneLeft;  // the project leaves free the one identifier the first picture draws
    int files;
  } const cases[] = {
      {"all taken by the project", false, 1},
      {"the last free one taken by the first picture", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFileBytes(dir.file("game"), elfStub());
    std::vector<std::string> pictures;
    for (int i = 0; i < c.files; ++i) {
      pictures.push_back(dir.file("p" + std::to_string(i) + ".jpg"));
      writeFileBytes(pictures.back(), jpegFile());
    }
    // The identifier the seeded generator gives first, so that finding the last free one takes
    // no longer than finding any. Seeded after the projects are made: a new project draws its
    // menu identifiers from a clock seed.
    PuzzleProject probe, project;
    setRandomSeed(2024);
    const uint32_t first = probe.newPictureId(kPictureKindPuzzle);
    project.setTemplateLibraryPath("");
    for (uint32_t id = 1; id <= 0xFFFF; ++id)
      if (!c.oneLeft || id != first) project.addPicture(kPictureKindPuzzle, id);
    setRandomSeed(2024);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(out[0]);
      ::alarm(30);  // far more than the answer takes on a loaded machine
      std::string message = "no error";
      try {
        build({1, 2, 3}, project, pictures, dir.file("new"), dir.file("game"));
      } catch (const Error& e) {
        message = e.message();
      }
      if (::write(out[1], message.data(), message.size()) < 0) ::_exit(2);
      ::_exit(0);
    }
    ::close(out[1]);
    std::string message;
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      message.append(buf, size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    ASSERT_EQ(waited, child);
    ASSERT_TRUE(WIFEXITED(status)) << "the search for an identifier did not end";
    EXPECT_EQ(message, "No picture identifier left");
    EXPECT_FALSE(fileExists(dir.file("new")));
  }
}

// An icon that cannot be put in fails after the target was written: the target plays, with the
// stub's own icon.
TEST(ExeBuilder, IconErrorsComeAfterTheTargetIsWritten) {
  struct Case {
    const char* name;
    const char* stub;
    Bytes icon;
    std::string message;  // followed by the target's name when it ends with a line break
  };
  const Case cases[] = {
      {"no resources", "pe32-nores.exe", readPeFixture("swap.ico"), "No resource section exists in\n"},
      {"no image of the icon's size", "pe32.exe", jpegFile(), "No matching icon."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string stubFile = dir.file("game.exe"), target = dir.file("new.exe");
    const Bytes stub = readPeFixture(c.stub);
    writeFileBytes(stubFile, stub);
    writeFileBytes(dir.file("p.jpg"), jpegFile());
    PuzzleProject project;
    fillProject(project, false);
    project.icon = MemoryStream(c.icon);
    const Bytes package = save(project);

    try {
      build(package, project, {dir.file("p.jpg")}, target, stubFile);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.message.back() == '\n' ? c.message + target : c.message);
    }
    EXPECT_EQ(parseExtra(extraBehind(readFileBytes(target), stub, package)).size(), 1u);
  }
}

// Every picture is read before the target is created, so a failure leaves no target, or the old
// one untouched, and no stray file beside it.
TEST(ExeBuilder, AFailedBuildWritesNothing) {
  Bytes shortBmp = bmpFile();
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
      {"JPEG named .gif", {{"fake.gif", jpegFile()}}, {"fake.gif"}, "game", false, "fake.gif"},
      {"a good picture, then a bad one",
       {{"good.jpg", jpegFile()}, {"bad.bmp", {'B', 'M', 0, 0}}},
       {"good.jpg", "bad.bmp"},
       "game",
       false,
       "bad.bmp"},
      {"a folder named like a picture", {}, {"folder.jpg"}, "game", false, "folder.jpg"},
      {"missing source", {{"good.jpg", jpegFile()}}, {"good.jpg"}, "nosuchgame", false, "nosuchgame"},
      {"empty package", {{"good.jpg", jpegFile()}}, {"good.jpg"}, "game", true, "package"},
  };
  for (bool targetExists : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (targetExists ? ", old target" : ", no target"));
      TempDir dir;
      writeFileBytes(dir.file("game"), elfStub());
      for (const auto& [name, bytes] : c.files) writeFileBytes(dir.file(name), bytes);
      const std::string target = dir.file("new");
      const Bytes old = {'o', 'l', 'd'};
      if (targetExists) writeFileBytes(target, old);
      std::vector<std::string> pictures;
      for (const std::string& p : c.pictures) pictures.push_back(dir.file(p));
      std::filesystem::create_directory(dir.file("folder.jpg"));
      const std::set<std::string> before = listing(dir);

      PuzzleProject project;
      fillProject(project, true);
      const Bytes package = c.emptyPackage ? Bytes{} : save(project);
      try {
        build(package, project, pictures, target, dir.file(c.source));
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        EXPECT_NE(e.message().find(c.inMessage), std::string::npos) << e.message();
      }
      EXPECT_EQ(listing(dir), before);
      if (targetExists) {
        EXPECT_TRUE(readFileBytes(target) == old);
      }
    }
  }
}

// The new executable as the game reads it at start: both blocks found, the carried picture in
// place of the puzzle pictures, everything else as in the project it was built from.
TEST(ExeBuilder, TheNewExecutablePlaysTheCarriedPicture) {
  struct Case {
    const char* file;
    Bytes bytes;
    int32_t w, h;
  };
  const Case cases[] = {
      {"mine.JPG", jpegFile(12, 8), 12, 8}, {"mine.bmp", bmpFile(7, 5), 7, 5}, {"mine.gif", kTinyGif, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    const std::string stubFile = dir.file("game"), target = dir.file("new");
    writeFileBytes(stubFile, elfStub());
    writeFileBytes(dir.file(c.file), c.bytes);
    PuzzleProject project;
    fillProject(project, true);
    const Bytes package = save(project);
    const ExeBuildResult r = build(package, project, {dir.file(c.file)}, target, stubFile);
    EXPECT_EQ(r.icon, IconStepResult::Skipped);

    MemoryStream pkg, extra;
    ASSERT_TRUE(readAppendedData(target, pkg, extra));
    EXPECT_TRUE(pkg.bytes() == package);
    const std::vector<Record> records = parseExtra(extraBehind(readFileBytes(target), elfStub(), package));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(extra.size(), r.extraSize);

    PuzzleProject game;
    game.setTemplateLibraryPath("");
    game.readFrom(pkg);
    applyExtraPictures(extra, game);
    ASSERT_EQ(game.pictures.size(), 2u);
    EXPECT_EQ(game.pictures[0]->id, 0x10000u) << "the background stays";
    EXPECT_EQ(game.backgroundIndex, 0);
    const ProjectPicture& mine = *game.pictures[1];
    EXPECT_EQ(mine.id, records[0].id);
    EXPECT_EQ(mine.name, "Image#0");
    const PicturePieceRange* level = game.findLevel(mine.id);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->numPiecesMin, 0);
    EXPECT_EQ(level->numPiecesMax, 24);
    const Bitmap32 shown = game.decodePictureData(mine);
    EXPECT_EQ(shown.width(), c.w);
    EXPECT_EQ(shown.height(), c.h);
    EXPECT_EQ(game.title.title, "Lighthouses");
    EXPECT_EQ(game.snapDistance, 11);
    EXPECT_TRUE(game.icon.bytes() == readPeFixture("swap.ico"));
  }
}

// --- jigsaw-pack newexe ---

namespace {

// A puzzle executable with a real piece-template record and an old extra block behind it.
void writeSourceGame(const TempDir& dir, const std::string& file, const Bytes& stub, bool withIcon) {
  writeFileBytes(dir.file("all.qvjc"), simpleLibraryBytes(typicalLibrarySizes()));
  PuzzleProject project;
  fillProject(project, withIcon);
  project.setTemplateLibraryPath(dir.file("all.qvjc"));
  const Bytes package = save(project);
  writeFileBytes(dir.file("stub"), stub);
  writeFileBytes(dir.file("old.jpg"), jpegFile(4, 4));
  build(package, project, {dir.file("old.jpg")}, file, dir.file("stub"));
}

Bytes templatesOf(const std::string& exe) {
  MemoryStream pkg, extra;
  EXPECT_TRUE(readAppendedData(exe, pkg, extra));
  PuzzleProject p;
  p.setTemplateLibraryPath("");
  p.readFrom(pkg);
  return p.pieceTemplateData.bytes();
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
      {"our game: icon skipped", elfStub(), true, "skipped"},
      {"no icon", elfStub(), false, "none"},
      {"Windows stub: icon replaced", readPeFixture("pe32.exe"), true, "replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string source = dir.file("game"), out = dir.file("mine");
    writeSourceGame(dir, source, c.stub, c.withIcon);
    writeFileBytes(dir.file("pic.JPG"), jpegFile(6, 6));
    writeFileBytes(dir.file("skip.png"), jpegFile(6, 6));

    const ToolResult r = runPack(
        {"newexe", "--from", source, "--picture", dir.file("pic.JPG"), dir.file("skip.png"), "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["target"], out);
    EXPECT_EQ(j["pictures"], 1);
    EXPECT_EQ(j["icon"], c.icon);

    MemoryStream pkg, extra;
    ASSERT_TRUE(readAppendedData(out, pkg, extra));
    EXPECT_EQ(j["package_size"], pkg.size());
    EXPECT_EQ(j["extra_size"], extra.size());
    EXPECT_EQ(extra.size(), 2 + 12 + int64_t(jpegFile(6, 6).size()) + 6);
    EXPECT_FALSE(templatesOf(out).empty());
    EXPECT_TRUE(templatesOf(out) == templatesOf(source)) << "the project's own templates go along";

    AppendedDataInfo info;
    FileStream f(out, FileMode::OpenRead);
    ASSERT_TRUE(inspectAppendedData(f, info));
    EXPECT_EQ(info.stubSize, c.stub.size());
  }
}

TEST(PackNewExe, ErrorsExitWithTheMessageAndWriteNothing) {
  TempDir dir;
  const std::string source = dir.file("game"), out = dir.file("mine");
  writeSourceGame(dir, source, elfStub(), true);
  writeFileBytes(dir.file("bare"), elfStub());
  writeFileBytes(dir.file("bad.gif"), {'G', 'I', 'F', '8', '9', 'a'});
  writeFileBytes(dir.file("ok.jpg"), jpegFile());
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // the start of the message
  };
  const Case cases[] = {
      {"no package",
       {"--from", dir.file("bare"), "--picture", dir.file("ok.jpg")},
       "jigsaw-pack: \"" + dir.file("bare") + "\" carries no puzzle package.\n"},
      {"bad picture",
       {"--from", source, "--picture", dir.file("bad.gif")},
       "jigsaw-pack: Cannot read the picture \"" + dir.file("bad.gif") + "\": "},
      {"missing source", {"--from", dir.file("none"), "--picture", dir.file("ok.jpg")}, "jigsaw-pack: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"newexe"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", out});
    const ToolResult r = runPack(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    EXPECT_FALSE(fileExists(out));
  }
}
