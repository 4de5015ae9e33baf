// SPDX-License-Identifier: GPL-2.0-or-later
// "Create New EXE": the questions, the executable it writes, and its failures.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "package/appended_data.h"
#include "package/replacement_pictures.h"
#include "support/simple_templates.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/files.h"
#include "scripts/script_actions.h"
#include "session/session_test_util.h"

namespace {

const Bytes kStub = {0x7F, 'E', 'L', 'F', 1, 2, 3, 4, 5, 6, 7, 8};  // as SessionRig writes it

class SessionMakeExe : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.WriteExe(MakePackage(2, [](TJigsawProject2& p) { p.FTitle.Title = "Two Pictures"; }));
    main = &rig.Start();
    ASSERT_NE(main->Engine(), nullptr);
    round = main->RoundNumber();
    rig.WS.Dialogs.clear();  // the picture chooser of the start
  }
  // Through the global hook, as a menu item runs it.
  void Run() {
    TScriptItem script;
    script.SetID(sidMakeExecutable);
    script.Execute();
  }
  void Answer(const std::string& Picture, const std::string& Target) {
    rig.WS.OpenAnswers.push_back({Picture, 1});
    rig.WS.SaveAnswers.push_back({Target, 1});
  }
  void ExpectGameRunsOn() {
    EXPECT_EQ(main->RoundNumber(), round);
    ASSERT_NE(main->Engine(), nullptr);
    EXPECT_FALSE(main->Engine()->GamePaused());
    EXPECT_FALSE(rig.WS.Terminated());
  }

  SessionRig rig;
  TfrmMain* main = nullptr;
  uint32_t round = 0;
};

TEST_F(SessionMakeExe, AsksForAPictureThenForTheTarget) {
  Run();
  ASSERT_EQ(rig.WS.OpenAsked.size(), 1u);
  EXPECT_EQ(rig.WS.OpenAsked[0].Title, "Open Image");
  EXPECT_EQ(rig.WS.OpenAsked[0].Filter,
            "Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|GIF Image (*.gif)|*.gif");
  EXPECT_TRUE(rig.WS.SaveAsked.empty()) << "a cancelled picture asks nothing more";

  rig.WS.OpenAnswers.push_back({rig.Dir.File("mine.jpg"), 2});
  Run();
  ASSERT_EQ(rig.WS.SaveAsked.size(), 1u);
  EXPECT_EQ(rig.WS.SaveAsked[0].Title, "Save Executable Output As");
  EXPECT_EQ(rig.WS.SaveAsked[0].Filter, "Windows Executable (*.exe)|*.exe");
  EXPECT_TRUE(rig.WS.SaveAsked[0].OverwritePrompt);

  // Either question cancelled: nothing is read, written or said.
  EXPECT_TRUE(rig.WS.Messages.empty());
  EXPECT_TRUE(rig.WS.Dialogs.empty());
  ExpectGameRunsOn();
}

struct TPictureCase {
  const char* name;
  const char* file;
  bool bmp;
  bool libraryBesideExe;
};

TEST_F(SessionMakeExe, TheNewExecutableCarriesTheProjectAndThePicture) {
  const TPictureCase cases[] = {
      {"JPEG", "holiday.jpg", false, false},
      {"bitmap, upper-case extension", "holiday.BMP", true, false},
      {"templates from the library beside the executable", "holiday.jpg", false, true},
  };
  int n = 0;
  for (const TPictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    rig.WS.Messages.clear();
    const std::string library = rig.Dir.File("all.qvjc");
    if (c.libraryBesideExe) WriteFileBytes(library, SimpleLibraryBytes(TypicalLibrarySizes()));
    const std::string libraryBefore = main->Project()->TemplateLibraryPath();

    const std::string picture = rig.Dir.File(c.file);
    const Bytes jpeg = TestJpeg(100, 70, 9);
    const TBitmap32 chosen = DecodeJpeg(jpeg.data(), jpeg.size());
    WriteFileBytes(picture, c.bmp ? EncodeBmp(chosen, 24) : EncodeJpeg(chosen));
    const std::string target = rig.Dir.File("new puzzle " + std::to_string(++n));
    Answer(picture, target);
    Run();

    ASSERT_EQ(rig.WS.Messages.size(), 1u);
    EXPECT_EQ(rig.WS.Messages[0].Text, target + " is created successfuly.");
    EXPECT_EQ(rig.WS.Messages[0].Type, hmInformation);
    EXPECT_EQ(rig.WS.Messages[0].Buttons, hbOK);
    EXPECT_EQ(main->Project()->TemplateLibraryPath(), libraryBefore);
    ExpectGameRunsOn();

    // The running executable's stub, the project, one extra picture.
    const Bytes written = ReadFileBytes(target);
    ASSERT_GE(written.size(), kStub.size());
    EXPECT_EQ(Bytes(written.begin(), written.begin() + long(kStub.size())), kStub);
    TMemoryStream package, extra;
    ASSERT_TRUE(ReadAppendedData(target, package, extra));
    TJigsawProject2 carried;
    carried.SetTemplateLibraryPath("");
    carried.LoadFromStream(package);
    EXPECT_EQ(carried.FTitle.Title, "Two Pictures");
    EXPECT_EQ(carried.FPictures.size(), 2u);
    ASSERT_GT(extra.Size(), 0);
    ApplyExtraPictures(extra, carried);
    ASSERT_EQ(carried.FPictures.size(), 1u) << "the picture replaces the project's puzzle pictures";
    const TBMPData& only = *carried.FPictures[0];
    EXPECT_TRUE(IsPuzzlePictureID(only.ID));
    EXPECT_EQ(only.Name, "Image#0");
    const TPictureLevelRec* level = carried.FindLevel(only.ID);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->NumPiecesMin, 0);
    EXPECT_EQ(level->NumPiecesMax, 24);
    const TBitmap32 shown = carried.DecodePictureData(only);
    EXPECT_EQ(shown.Width(), 100);
    EXPECT_EQ(shown.Height(), 70);
    if (c.libraryBesideExe) std::remove(library.c_str());
  }
}

TEST_F(SessionMakeExe, TheNewExecutablePlaysThePicture) {
  const std::string picture = rig.Dir.File("mine.jpg");
  WriteFileBytes(picture, TestJpeg(110, 80, 4));
  const std::string target = rig.Dir.File("mine-puzzle");
  Answer(picture, target);
  Run();
  ASSERT_TRUE(FileExists(target));

  SessionRig second;
  second.WS.ExePath = target;
  TfrmMain& started = second.Start();
  ASSERT_NE(started.Engine(), nullptr);
  EXPECT_TRUE(started.PackageInExe());
  EXPECT_EQ(started.PlayablePictures().size(), 1u);
  EXPECT_EQ(started.RoundPicture().Width(), 110);
  EXPECT_EQ(started.RoundPicture().Height(), 80);
  EXPECT_EQ(second.WS.ApplicationTitle(), "Two Pictures");
}

struct TFailureCase {
  const char* name;
  std::function<std::string(const TempDir&)> picture;  // writes the picture, returns its name
  std::function<std::string(const TempDir&)> target;
};

TEST_F(SessionMakeExe, FailuresAreReportedAndTheGameRunsOn) {
  const auto goodPicture = [](const TempDir& d) {
    WriteFileBytes(d.File("good.jpg"), TestJpeg(60, 40));
    return d.File("good.jpg");
  };
  const auto goodTarget = [](const TempDir& d) { return d.File("out"); };
  const TFailureCase cases[] = {
      {"picture file missing", [](const TempDir& d) { return d.File("nowhere.jpg"); }, goodTarget},
      {"picture that does not decode",
       [](const TempDir& d) {
         WriteFileBytes(d.File("broken.jpg"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
         return d.File("broken.jpg");
       },
       goodTarget},
      {"target folder missing", goodPicture, [](const TempDir& d) { return d.File("no such folder/out"); }},
  };
  for (const TFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    rig.WS.Messages.clear();
    const std::string target = c.target(rig.Dir);
    Answer(c.picture(rig.Dir), target);
    Run();
    ASSERT_EQ(rig.WS.Messages.size(), 1u);
    EXPECT_EQ(rig.WS.Messages[0].Type, hmError);
    EXPECT_FALSE(rig.WS.Messages[0].Text.empty());
    EXPECT_EQ(rig.WS.Messages[0].Text.find("is created"), std::string::npos);
    EXPECT_FALSE(FileExists(target));
    ExpectGameRunsOn();
  }
}

}  // namespace
