// SPDX-License-Identifier: GPL-2.0-or-later
// "Create New EXE": the questions, the executable it writes, and its failures.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/all_layers.h"
#include "package/appended_data.h"
#include "package/replacement_pictures.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/paths.h"
#include "platform/core/search_dirs.h"
#include "scripts/script_actions.h"
#include "session/session_test_util.h"
#include "support/simple_templates.h"

namespace {

// Sets an environment variable for a scope, then puts back what was there.
class EnvScope {
 public:
  // Only the pointer to the name is kept, so the name must outlive the scope; the callers here
  // pass literals. The old value is copied instead, because the text getenv returns may change
  // once setenv runs.
  EnvScope(const char* name, const std::string& value) : m_name(name) {
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    if (m_had) m_old = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvScope() {
    // A variable that was unset must become unset again, not empty, since programs can tell the
    // two apart. m_had records the difference, because m_old is an empty string in both cases.
    if (m_had)
      ::setenv(m_name, m_old.c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  bool m_had = false;
  std::string m_old;
};

const Bytes kStub = {0x7F, 'E', 'L', 'F', 1, 2, 3, 4, 5, 6, 7, 8};  // as SessionRig writes it

// Starts a two-picture game for each test and remembers its round, so that a test can run the
// command and then show that play was not disturbed.
class SessionMakeExe : public ::testing::Test {
 protected:
  void SetUp() override {
    m_rig.writeExe(makePackage(2, [](PuzzleProject& p) { p.title.title = "Two Pictures"; }));
    m_main = &m_rig.start();
    ASSERT_NE(m_main->board(), nullptr);
    // Taken after the start, so a later difference can only come from a round begun by the command
    // under test.
    m_round = m_main->roundCount();
    m_rig.ws.dialogs.clear();  // the picture chooser of the start
  }
  // Through the window's executor, as a menu item runs it.
  void Run() {
    ScriptCall script;
    script.setId(script_id::kMakeExecutable);
    script.execute(m_main->scriptExecutor());
  }
  // Queues one reply for each question, which serves a single Run. Both must be queued before Run,
  // because the questions are asked while the script executes.
  void answer(const std::string& picture, const std::string& target) {
    m_rig.ws.openAnswers.push_back({picture, 1});
    m_rig.ws.saveAnswers.push_back({target, 1});
  }
  // An unchanged count shows that no new round replaced the old one, and the pause check would
  // catch a pause left behind by the questions. The ASSERT leaves only this helper, not the
  // calling test, but it does keep the next line from using a null board.
  void expectGameRunsOn() {
    EXPECT_EQ(m_main->roundCount(), m_round);
    ASSERT_NE(m_main->board(), nullptr);
    EXPECT_FALSE(m_main->board()->gamePaused());
    EXPECT_FALSE(m_rig.ws.terminated());
  }

  SessionRig m_rig;
  // Points at the session that m_rig started, so it is usable only after SetUp and while m_rig
  // lives.
  GameSession* m_main = nullptr;
  uint32_t m_round = 0;
};

// The first Run has no queued answer and so is cancelled at the picture; the second gets a picture
// but no target. The recorded questions add up over both runs, which is why one save question at
// the end belongs to the second.
TEST_F(SessionMakeExe, AsksForAPictureThenForTheTarget) {
  Run();
  ASSERT_EQ(m_rig.ws.openAsked.size(), 1u);
  EXPECT_EQ(m_rig.ws.openAsked[0].title, "Open Image");
  EXPECT_EQ(m_rig.ws.openAsked[0].filter,
            "Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|GIF Image (*.gif)|*.gif");
  EXPECT_TRUE(m_rig.ws.saveAsked.empty()) << "a cancelled picture asks nothing more";

  // This file is never created. The empty message list below therefore also shows that the picture
  // is not opened before a target has been chosen.
  m_rig.ws.openAnswers.push_back({m_rig.dir.file("mine.jpg"), 2});
  Run();
  ASSERT_EQ(m_rig.ws.saveAsked.size(), 1u);
  EXPECT_EQ(m_rig.ws.saveAsked[0].title, "Save Executable Output As");
  EXPECT_EQ(m_rig.ws.saveAsked[0].filter, "Windows Executable (*.exe)|*.exe");
  EXPECT_TRUE(m_rig.ws.saveAsked[0].overwritePrompt);

  // Either question cancelled: nothing is read, written or said.
  EXPECT_TRUE(m_rig.ws.messages.empty());
  EXPECT_TRUE(m_rig.ws.dialogs.empty());
  expectGameRunsOn();
}

// One way of supplying the picture: bmp picks the encoding written to disk, whatever the extension
// says, and libraryBesideExe puts a template library next to the running game first.
struct PictureCase {
  const char* name;
  const char* file;
  bool bmp;
  bool libraryBesideExe;
};

// Runs the command for each case, then takes the new file apart by hand: stub first, then the
// package, then the extra picture laid over it.
TEST_F(SessionMakeExe, TheNewExecutableCarriesTheProjectAndThePicture) {
  const PictureCase cases[] = {
      {"JPEG", "holiday.jpg", false, false},
      {"bitmap, upper-case extension", "holiday.BMP", true, false},
      {"templates from the library beside the executable", "holiday.jpg", false, true},
  };
  // The game keeps its modules beside itself, as in the build tree, and so does its new puzzle.
  writeFileBytes(m_rig.dir.file("libjigsaw-sound.so"), Bytes{0x7F});
  // Gives each case its own target, "new puzzle 1" to "new puzzle 3", so no case can pass by
  // reading the file of an earlier one. The blank in the name is deliberate input too, as the
  // message must repeat it whole.
  int n = 0;
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_rig.ws.messages.clear();
    const std::string library = m_rig.dir.file("all.qvjc");
    if (c.libraryBesideExe) writeFileBytes(library, simpleLibraryBytes(typicalLibrarySizes()));
    // Writing the new executable must not leave the running project pointing at another library,
    // so the path is compared again after Run.
    const std::string libraryBefore = m_main->project()->templateLibraryPath();

    const std::string picture = m_rig.dir.file(c.file);
    const Bytes jpeg = testJpeg(100, 70, 9);
    // The same decoded 100 x 70 picture is encoded as bitmap or JPEG, so the size checks at the
    // end hold for both formats.
    const Bitmap32 chosen = decodeJpeg(jpeg.data(), jpeg.size());
    writeFileBytes(picture, c.bmp ? encodeBmp(chosen, 24) : encodeJpeg(chosen));
    const std::string target = m_rig.dir.file("new puzzle " + std::to_string(++n));
    answer(picture, target);
    Run();

    ASSERT_EQ(m_rig.ws.messages.size(), 1u);
    EXPECT_EQ(m_rig.ws.messages[0].text, target + " is created successfuly.");
    EXPECT_EQ(m_rig.ws.messages[0].type, MessageBoxIcon::Information);
    EXPECT_EQ(m_rig.ws.messages[0].buttons, MessageBoxButtons::Ok);
    EXPECT_EQ(m_main->project()->templateLibraryPath(), libraryBefore);
    expectGameRunsOn();

    // The running executable's stub, the project, one extra picture.
    const Bytes written = readFileBytes(target);
    // Must stop the case here if the file is shorter than the stub, because the range built on the
    // next line would run past the end.
    ASSERT_GE(written.size(), kStub.size());
    EXPECT_EQ(Bytes(written.begin(), written.begin() + long(kStub.size())), kStub);
    MemoryStream package, extra;
    ASSERT_TRUE(readAppendedData(target, package, extra));
    PuzzleProject carried;
    carried.setTemplateLibraryPath("");
    carried.readFrom(package);
    EXPECT_EQ(carried.title.title, "Two Pictures");
    // The package inside the new file still holds both original pictures. They give way only when
    // the extra data is applied, which takes the count from 2 to 1.
    EXPECT_EQ(carried.pictures.size(), 2u);
    ASSERT_GT(extra.size(), 0);
    applyExtraPictures(extra, carried);
    ASSERT_EQ(carried.pictures.size(), 1u) << "the picture replaces the project's puzzle pictures";
    const ProjectPicture& only = *carried.pictures[0];
    EXPECT_TRUE(isPuzzlePictureId(only.id));
    EXPECT_EQ(only.name, "Image#0");
    // The range is looked up by the new picture's own id, so this also shows that the level entry
    // and the picture agree on it.
    const PicturePieceRange* level = carried.findLevel(only.id);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->numPiecesMin, 0);
    EXPECT_EQ(level->numPiecesMax, 24);
    const Bitmap32 shown = carried.decodePictureData(only);
    EXPECT_EQ(shown.width(), 100);
    EXPECT_EQ(shown.height(), 70);
    // Keeps the library out of later cases, so the order of the table does not matter.
    if (c.libraryBesideExe) std::remove(library.c_str());
  }
}

// Goes the whole way round: the first rig writes the executable and a second, separate rig starts
// from it. No writeExe is called on the second, so what it plays can only come from the target
// file.
TEST_F(SessionMakeExe, TheNewExecutablePlaysThePicture) {
  const std::string picture = m_rig.dir.file("mine.jpg");
  writeFileBytes(picture, testJpeg(110, 80, 4));
  const std::string target = m_rig.dir.file("mine-puzzle");
  answer(picture, target);
  Run();
  ASSERT_TRUE(fileExists(target));

  SessionRig second;
  second.ws.exePath = target;
  GameSession& started = second.start();
  ASSERT_NE(started.board(), nullptr);
  EXPECT_TRUE(started.packageInExe());
  EXPECT_EQ(started.playablePictures().size(), 1u);
  // 110 x 80 is the size given to testJpeg above, which ties the round to the chosen picture,
  // while the title below still comes from the original project.
  EXPECT_EQ(started.roundPicture().width(), 110);
  EXPECT_EQ(started.roundPicture().height(), 80);
  EXPECT_EQ(second.ws.applicationTitle(), "Two Pictures");
}

// A puzzle written outside the game's install finds the modules of the installed game on the
// PATH; with none to be found, the message says that it will play without them.
TEST_F(SessionMakeExe, TheMessageSaysWhenTheNewPuzzleWillNotFindTheGamesModules) {
  TempDir elsewhere, install;
  // PATH names a folder that does not exist yet, so the first Run finds no game there. The folder
  // is filled in later without touching the variable. These scopes end before the temporary
  // folders do, being declared after them.
  EnvScope path("PATH", install.file("bin"));
  EnvScope home("XDG_DATA_HOME", elsewhere.file("none"));
  EnvScope data("XDG_DATA_DIRS", elsewhere.file("none"));
  const std::string target = elsewhere.file("my puzzle");
  // A real install on the machine running the test would make the modules reachable and the first
  // expected message wrong, so the test steps aside.
  if (gameModulesReachable(target)) GTEST_SKIP() << "the game is installed where it was configured to be";
  const std::string picture = m_rig.dir.file("mine.jpg");
  writeFileBytes(picture, testJpeg(60, 40));
  answer(picture, target);
  Run();
  ASSERT_EQ(m_rig.ws.messages.size(), 1u);
  EXPECT_EQ(m_rig.ws.messages[0].text, target + " is created successfuly.\n\nIt plays without sound and HTML pages "
                                                "there: the game's modules are not found from " +
                                           elsewhere.path() + "/.");
  EXPECT_EQ(m_rig.ws.messages[0].type, MessageBoxIcon::Information);

  // An installed game on the PATH: its modules are where its install keeps them.
  std::filesystem::create_directories(install.file("bin"));
  writeFileBytes(install.file("bin/jigsaw"), Bytes{0x7F});
  // Asks the game's own search list for the folder instead of spelling it out. The second entry is
  // the one wanted, and at() throws if the list is shorter. The entry is joined to a file name
  // without a separator, so it has to end in one.
  const std::string modules = moduleSearchDirs(install.file("bin/jigsaw")).at(1);
  std::filesystem::create_directories(modules);
  // This single module is enough for the note to disappear, although no sound module is written.
  writeFileBytes(modules + "libjigsaw-html.so", Bytes{0x7F});
  m_rig.ws.messages.clear();
  // The target still exists from the first Run, so this pass also covers writing over an earlier
  // puzzle.
  answer(picture, target);
  Run();
  ASSERT_EQ(m_rig.ws.messages.size(), 1u);
  EXPECT_EQ(m_rig.ws.messages[0].text, target + " is created successfuly.");
  expectGameRunsOn();
}

// The two functions are run inside the loop, because the paths depend on the fixture's temporary
// folder, which a fixed table cannot know.
struct FailureCase {
  const char* name;
  std::function<std::string(const TempDir&)> picture;  // writes the picture, returns its name
  std::function<std::string(const TempDir&)> target;
};

TEST_F(SessionMakeExe, FailuresAreReportedAndTheGameRunsOn) {
  const auto goodPicture = [](const TempDir& d) {
    writeFileBytes(d.file("good.jpg"), testJpeg(60, 40));
    return d.file("good.jpg");
  };
  // Two cases share this target. That works only because a failed attempt leaves no file behind,
  // which the loop checks each time.
  const auto goodTarget = [](const TempDir& d) { return d.file("out"); };
  const FailureCase cases[] = {
      {"picture file missing", [](const TempDir& d) { return d.file("nowhere.jpg"); }, goodTarget},
      {"picture that does not decode",
       [](const TempDir& d) {
         writeFileBytes(d.file("broken.jpg"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
         return d.file("broken.jpg");
       },
       goodTarget},
      {"target folder missing", goodPicture, [](const TempDir& d) { return d.file("no such folder/out"); }},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_rig.ws.messages.clear();
    const std::string target = c.target(m_rig.dir);
    answer(c.picture(m_rig.dir), target);
    Run();
    ASSERT_EQ(m_rig.ws.messages.size(), 1u);
    EXPECT_EQ(m_rig.ws.messages[0].type, MessageBoxIcon::Error);
    EXPECT_FALSE(m_rig.ws.messages[0].text.empty());
    // An error must not carry the success wording, even as part of a longer text.
    EXPECT_EQ(m_rig.ws.messages[0].text.find("is created"), std::string::npos);
    EXPECT_FALSE(fileExists(target));
    expectGameRunsOn();
  }
}

}  // namespace
