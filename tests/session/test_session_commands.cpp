// SPDX-License-Identifier: GPL-2.0-or-later
// Commands on the current game: saved games, the board as a picture, solution, help, about,
// pause, clock, selection, menus and keys.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <limits>

#include "JigVersion.h"
#include "app/all_layers.h"
#include "engine/saved_game.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/desktop/key_codes.h"
#include "session/dialogs/solution_window.h"
#include "session/session_test_util.h"

namespace {

// These tests run the commands of a game session against a fake window system and check what the
// player would see. The fixture writes a package, starts a session on it and keeps the session's
// address. Answers for file windows, message boxes and dialogs go into queues before the command
// runs, because the command asks for them and finishes within one call. Afterwards the tests read
// the recorded questions, messages, opened files and menus, and the board itself. A few tests also
// write or damage files in the rig's folder to reach the failure paths.
struct PieceState {
  int32_t x, y;
  uint8_t rotation, state;
  bool operator==(const PieceState&) const = default;
};

// Flattens the rows into one list in board order, so two layouts are equal only if the piece in
// each cell has the same place, turn and state. The values are copied, so a layout taken earlier
// does not follow later moves.
std::vector<PieceState> layout(const PuzzleBoard& e) {
  std::vector<PieceState> out;
  for (const auto& row : e.pieces())
    for (const Piece& p : row) out.push_back({p.x, p.y, p.quarterTurns, p.state});
  return out;
}

// Each test calls startWith() first: until then m_main is null and there is no board to work on.
class SessionCommands : public ::testing::Test {
 protected:
  // The edit runs after pictureOrder is set to 1, so a test can replace that order as well as add
  // skins or menus to the package. The package has to be complete before start(), which opens it.
  void startWith(int pictures, const std::function<void(PuzzleProject&)>& edit = {}) {
    m_rig.writeExe(makePackage(pictures, [&](PuzzleProject& p) {
      p.pictureOrder = 1;
      if (edit) edit(p);
    }));
    m_main = &m_rig.start();
    ASSERT_NE(m_main->board(), nullptr);
  }
  // Queues the path before the command asks for it, then returns that path so the test can offer
  // the same file to the open window. The 1 is the chosen filter, counted from one.
  std::string saveGame(const std::string& name = "game.jsw") {
    const std::string file = m_rig.dir.file(name);
    m_rig.ws.saveAnswers.push_back({file, 1});
    m_main->saveGame();
    return file;
  }

  SessionRig m_rig;
  GameSession* m_main = nullptr;
};

// Changes everything the file should carry before saving (a cheat, the clock, two piece
// positions), then moves to another picture, so that the values found after opening can only have
// come from the file.
TEST_F(SessionCommands, SavedGameRestoresPictureLayoutClockAndCheats) {
  startWith(2);
  const uint32_t savedPicture = m_main->roundPictureId();
  m_main->onePieceSolve();
  m_rig.ws.advanceTime(20000);
  // Set after the time jump, so the file holds exactly 7 whatever the jump added to the clock.
  m_rig.engine().setTicks(7);
  // Two pieces are moved by different amounts in different directions, so a layout that was
  // freshly cut or had its axes swapped would not compare equal.
  m_rig.engine().piece(0, 1).x += 11;
  m_rig.engine().piece(1, 0).y -= 5;
  const std::vector<PieceState> before = layout(m_rig.engine());
  const int32_t cols = m_rig.engine().piecesX(), rows = m_rig.engine().piecesY();

  const std::string file = saveGame();
  ASSERT_EQ(m_rig.ws.saveAsked.size(), 1u);
  EXPECT_EQ(m_rig.ws.saveAsked[0].title, "Save Jigsaw Data");
  EXPECT_EQ(m_rig.ws.saveAsked[0].filter, "Jigsaw Saved Data (*.jsw)|*.jsw");
  EXPECT_EQ(m_rig.ws.saveAsked[0].defaultExt, "jsw");
  EXPECT_TRUE(m_rig.ws.saveAsked[0].overwritePrompt);
  EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{"Game is successfully saved into file " + file});
  EXPECT_FALSE(m_rig.engine().gamePaused()) << "the save's pause ends with it";

  m_main->playPictureNumber(*intParam(1));  // another picture meanwhile
  // Without a real change of picture, the check on the restored picture below would pass even if
  // opening did nothing.
  ASSERT_NE(m_main->roundPictureId(), savedPicture);

  m_rig.ws.openAnswers.push_back({file, 1});
  m_main->chooseAndOpenSavedGame();
  EXPECT_EQ(m_rig.ws.openAsked.at(0).title, "Open Jigsaw Saved Data");
  EXPECT_EQ(m_rig.ws.openAsked.at(0).filter, "Jigsaw Saved Data (*.jsw)|*.jsw");
  // The single message is still the one from the save: opening a good file adds none. If it did
  // add one, back() prints it.
  EXPECT_EQ(m_rig.ws.messages.size(), 1u) << m_rig.ws.messages.back().text;
  EXPECT_EQ(m_main->roundPictureId(), savedPicture);
  EXPECT_EQ(m_rig.engine().piecesX(), cols);
  EXPECT_EQ(m_rig.engine().piecesY(), rows);
  EXPECT_EQ(layout(m_rig.engine()), before);
  EXPECT_EQ(m_rig.engine().ticks(), 7);
  // The count comes from the one onePieceSolve() call made before the save.
  EXPECT_EQ(m_main->cheatCount(), 1);
  EXPECT_FALSE(m_rig.engine().gamePaused());
  EXPECT_TRUE(m_rig.ws.view.visible());

  // Queued in the order the win will ask for them: the round's end, the score list, then the
  // question about playing on. No name entry is queued, unlike for the wins without a cheat in the
  // next test.
  m_rig.ws.onDialog(DialogKind::RoundEnd);
  m_rig.ws.onDialog(DialogKind::HighScoreList);
  m_rig.ws.answer(MessageBoxAnswer::No);  // the last picture in order: play again from the first? No
  m_rig.winByDrop();
  // The cheat made before the save still counts at the win: one cheat, so 1X.
  EXPECT_EQ(m_rig.ws.dialogsOf(DialogKind::RoundEnd).at(0).fields.at("Headline"), "You win but you cheat 1X");
}

// A saved game opened after a won round is a round of its own: its win is shown and scored.
TEST_F(SessionCommands, ASavedGameOpenedAfterAWinCanBeWonAgain) {
  startWith(1, [](PuzzleProject& p) { p.pictureOrder = 2; });  // the won board stays on screen
  // Saved before any win, so both passes of the loop open the same unfinished board.
  const std::string file = saveGame();
  for (const char* name : {"First", "Second"}) {
    SCOPED_TRACE(name);
    // Captures the name by value, and presses button 0 itself because nobody else would close the
    // dialog.
    m_rig.ws.onDialog(DialogKind::NameEntry, [name](DialogModel& d) {
      static_cast<NameEntryDialogModel&>(d).name = name;
      d.buttonClick(0);
    });
    m_rig.ws.onDialog(DialogKind::RoundEnd);
    m_rig.ws.onDialog(DialogKind::HighScoreList);
    m_rig.winByDrop();
    // All three handlers were used up. A win that was passed over silently would leave them
    // waiting here.
    EXPECT_EQ(m_rig.ws.pendingDialogs(), 0u) << "the win was shown";
    // Puts the unfinished game back after the win. The second pass then wins this opened round,
    // not the one the test started with.
    m_rig.ws.openAnswers.push_back({file, 1});
    m_main->chooseAndOpenSavedGame();
  }
  EXPECT_EQ(m_rig.ws.dialogsOf(DialogKind::RoundEnd).size(), 2u);
  // Reads the table from the file instead of asking the session, so the test also shows that both
  // wins were written to disk.
  HighScoreTable onDisk;
  onDisk.loadFromFile(m_rig.highScoreFile());
  EXPECT_EQ(onDisk.entries(difficulty_level::kVeryEasy).size(), 2u);
}

// The scale of a saved game comes from the file: one no cut can use is passed over, and the game
// opens with the pieces of its records at the scale the round would choose.
TEST_F(SessionCommands, ASavedGameWithAScaleNoCutCanUseOpensAtTheRoundsOwn) {
  startWith(1);
  const std::string file = saveGame();
  // Noted while the round still runs at its own choice of scale; every damaged file has to lead
  // back to this value.
  const float own = m_main->lastCreatorScale();
  const int32_t total = m_rig.engine().piecesTotal();
  // Covers what a plain range check can miss: a NaN compares false with everything, and the
  // infinities and 1e30 are too large, while zero and a negative scale leave no usable size.
  const float scales[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1e30f, 0.0f, -2.0f};
  for (const float scale : scales) {
    SCOPED_TRACE(scale);
    Bytes bytes = readFileBytes(file);
    // Four fields of 4 bytes come before the scale, 4 x 4 = 16, so this replaces bytes 16 to 19
    // only. Columns, rows and piece records stay as they were saved.
    std::memcpy(bytes.data() + 16, &scale, 4);  // magic, version, columns, rows, then the scale
    const std::string damaged = m_rig.dir.file("scale.jsw");
    writeFileBytes(damaged, bytes);
    m_rig.ws.messages.clear();
    m_rig.ws.openAnswers.push_back({damaged, 1});
    // The count has to rise by one after the open. The old round has the same number of pieces and
    // the same scale, so without this check a refused file would pass the two comparisons at the
    // end.
    const uint32_t round = m_main->roundCount();
    m_main->chooseAndOpenSavedGame();
    EXPECT_TRUE(m_rig.ws.messages.empty()) << m_rig.ws.messages.front().text;
    ASSERT_EQ(m_main->roundCount(), round + 1);
    EXPECT_EQ(m_rig.engine().piecesTotal(), total);
    EXPECT_FLOAT_EQ(m_main->lastCreatorScale(), own);
  }
}

// Four ways an open can end without a game. In each the running round has to stay the current one,
// not be left paused, and the player is told the reason unless the window was cancelled.
TEST_F(SessionCommands, FailedOpensKeepTheRoundRunning) {
  startWith(1);
  const std::string saved = saveGame();
  m_rig.ws.messages.clear();
  SavedGame foreign;
  foreign.loadFromFile(saved);
  // Only the picture id changes and the file is written by SavedGame again, so it stays well
  // formed. The open then fails on finding the picture and not on reading the file.
  foreign.pictureId = 0xBEEF;
  foreign.saveToFile(m_rig.dir.file("foreign.jsw"));
  // A hundred equal bytes are long enough to be read but do not form a saved game, which leads to
  // the message about damage instead of the one about a missing file.
  writeFileBytes(m_rig.dir.file("junk.jsw"), Bytes(100, 7));

  struct Case {
    const char* name;
    std::string offer;
    std::string message;
  };
  const Case cases[] = {
      {"cancelled", "", ""},
      {"missing", m_rig.dir.file("absent.jsw"), "File " + m_rig.dir.file("absent.jsw") + " not found."},
      {"picture not in the package", m_rig.dir.file("foreign.jsw"),
       "Unable to load JSW file. " + m_rig.dir.file("foreign.jsw") +
           " was not generated by this application or image used for jigsaw pieces and/or total pieces have "
           "changed. This may lead to incorrect result."},
      {"damaged", m_rig.dir.file("junk.jsw"), "Unable to load JSW file. " + m_rig.dir.file("junk.jsw") + " is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_rig.ws.messages.clear();
    const uint32_t round = m_main->roundCount();
    m_rig.ws.openAnswers.push_back({c.offer, 1});
    m_main->chooseAndOpenSavedGame();
    if (c.message.empty()) {
      EXPECT_TRUE(m_rig.ws.messages.empty());
    } else {
      ASSERT_EQ(m_rig.ws.messages.size(), 1u);
      // Compares only as many characters as the expected text has, so the message may go on after
      // it.
      EXPECT_EQ(m_rig.ws.messages[0].text.substr(0, c.message.size()), c.message);
      EXPECT_EQ(m_rig.ws.messages[0].type, MessageBoxIcon::Error);
    }
    // An unchanged count means no new round was started, even for a moment.
    EXPECT_EQ(m_main->roundCount(), round);
    EXPECT_FALSE(m_rig.engine().gamePaused());
  }
}

// The folders in the path do not exist, so the file cannot be created. The failure has to give one
// message in place of the success text and still end the pause.
TEST_F(SessionCommands, FailedSaveReportsAndTheRoundGoesOn) {
  startWith(1);
  m_rig.ws.saveAnswers.push_back({m_rig.dir.file("no/such/folder/game.jsw"), 1});
  m_main->saveGame();
  EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{"Unable to save game"});
  EXPECT_FALSE(m_rig.engine().gamePaused());
}

// No answer is queued, which the fake window treats as a cancelled question. Neither a success nor
// a failure message may follow.
TEST_F(SessionCommands, SaveGameCancelledWritesNothing) {
  startWith(1);
  m_main->saveGame();
  EXPECT_TRUE(m_rig.ws.messages.empty());
  EXPECT_FALSE(m_rig.engine().gamePaused());
}

// The format is chosen by the extension if it is a known one, in any letter case, and by the
// filter otherwise. A name without an extension also gets one added.
TEST_F(SessionCommands, SavePictureAsBmpOrJpeg) {
  startWith(1);
  struct Case {
    const char* name;
    std::string file;
    int32_t filter;
    std::string written;
    PictureFormat format;
  };
  // Filter 1 is BMP and 2 is JPEG. With filter 2, "board2" becomes "board2.jpg", while "pic5.pic"
  // keeps its name but holds JPEG data. "pic4.png" gives a PNG although no filter offers it.
  const Case cases[] = {
      {"bmp", m_rig.dir.file("board.bmp"), 1, m_rig.dir.file("board.bmp"), PictureFormat::Bmp},
      {"jpeg", m_rig.dir.file("board.jpg"), 2, m_rig.dir.file("board.jpg"), PictureFormat::Jpeg},
      {"jpeg without extension", m_rig.dir.file("board2"), 2, m_rig.dir.file("board2.jpg"), PictureFormat::Jpeg},
      // The name's extension wins over the filter left at its default.
      {"jpg name, bmp filter", m_rig.dir.file("pic1.jpg"), 1, m_rig.dir.file("pic1.jpg"), PictureFormat::Jpeg},
      {"JPEG name, bmp filter", m_rig.dir.file("pic2.JPEG"), 1, m_rig.dir.file("pic2.JPEG"), PictureFormat::Jpeg},
      {"bmp name, jpeg filter", m_rig.dir.file("pic3.bmp"), 2, m_rig.dir.file("pic3.bmp"), PictureFormat::Bmp},
      {"png name", m_rig.dir.file("pic4.png"), 1, m_rig.dir.file("pic4.png"), PictureFormat::Png},
      {"unknown extension follows the filter", m_rig.dir.file("pic5.pic"), 2, m_rig.dir.file("pic5.pic"),
       PictureFormat::Jpeg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_rig.ws.messages.clear();
    // Taken before the command, so the file is compared with what was on screen when the player
    // asked for it.
    const Bitmap32 shown = m_rig.ws.view.area.bitmap();
    m_rig.ws.saveAnswers.push_back({c.file, c.filter});
    m_main->savePicture();
    EXPECT_EQ(m_rig.ws.saveAsked.back().title, "Save Picture");
    EXPECT_EQ(m_rig.ws.saveAsked.back().filter, "Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|");
    EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{"Picture successfully saved into file " + c.written});
    const Bytes bytes = readFileBytes(c.written);
    // Looks at the written bytes, since the name alone would not show a JPEG stored under a .bmp
    // name.
    EXPECT_EQ(detectPictureFormat(bytes.data(), bytes.size()), c.format);
    const Bitmap32 back = decodePicture(bytes.data(), bytes.size());
    EXPECT_EQ(back.width(), shown.width());
    EXPECT_EQ(back.height(), shown.height());
    // JPEG loses detail, so a pixel may come back slightly changed; only BMP and PNG have to
    // return it exactly. Both sides get full alpha first, so that only the colour is compared.
    if (c.format != PictureFormat::Jpeg) {
      EXPECT_EQ(back.pixel(10, 10) | 0xFF000000u, shown.pixel(10, 10) | 0xFF000000u);
    }
    EXPECT_FALSE(m_rig.engine().gamePaused());
  }
  m_rig.ws.saveAnswers.push_back({m_rig.dir.file("no/folder/x.bmp"), 1});
  m_rig.ws.messages.clear();
  m_main->savePicture();
  EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{"Unable to save picture"});
}

TEST_F(SessionCommands, SolutionWindowToggles) {
  startWith(1);
  m_main->toggleSolutionWindow();
  SolutionWindow& solution = m_main->solutionWindow();
  ASSERT_TRUE(m_rig.ws.windowVisible(solution));
  const Bitmap32& picture = m_rig.engine().solutionBitmap();
  // The window keeps its height and takes its width from the picture's proportions. The tolerance
  // of 0.5 leaves room for rounding to whole pixels.
  const double expected = double(picture.width()) * solution.outerHeight / picture.height();
  EXPECT_NEAR(solution.outerWidth, expected, 0.5);
  EXPECT_EQ(solution.picture.width(), solution.outerWidth);
  m_main->toggleSolutionWindow();
  EXPECT_FALSE(m_rig.ws.windowVisible(solution));
  // Shown once more so that the new round has a visible window to hide; after the second toggle it
  // was already hidden.
  m_main->toggleSolutionWindow();
  m_main->newGame();  // a new round hides it
  EXPECT_FALSE(m_rig.ws.windowVisible(solution));
}

// First without the file, then with it. The missing file leads to a message and nothing is opened;
// one byte of content is enough afterwards, because the file is handed over by its path.
TEST_F(SessionCommands, HelpOpensTheFileBesideTheExecutable) {
  startWith(1);
  const std::string help = m_rig.dir.file("jigsawhelp.hlp");
  m_main->openHelp();
  EXPECT_TRUE(m_rig.ws.shellOpened.empty());
  ASSERT_EQ(m_rig.ws.messages.size(), 1u);
  EXPECT_EQ(m_rig.ws.messages[0].text, "The help file " + help + " was not found.");
  writeFileBytes(help, {1});
  m_main->openHelp();
  ASSERT_EQ(m_rig.ws.shellOpened.size(), 1u);
  EXPECT_EQ(m_rig.ws.shellOpened[0].first, help);
  EXPECT_FALSE(m_rig.engine().gamePaused());
}

TEST_F(SessionCommands, HelpOpensThePackagesOwnHelpDocumentWhenThereIsNoHelpFile) {
  startWith(1);
  const std::string hlp = m_rig.dir.file("jigsawhelp.hlp");
  const std::string page = m_rig.dir.file("help/index.html");
  ASSERT_EQ(::mkdir(m_rig.dir.file("help").c_str(), 0755), 0);
  writeFileBytes(page, {'<'});
  m_main->openHelp();
  ASSERT_EQ(m_rig.ws.shellOpened.size(), 1u);
  EXPECT_EQ(m_rig.ws.shellOpened[0].first, page);
  EXPECT_TRUE(m_rig.ws.messages.empty());
  // The page from the first half still exists, so both are now present and the second call shows
  // which one is preferred.
  writeFileBytes(hlp, {1});
  m_main->openHelp();
  ASSERT_EQ(m_rig.ws.shellOpened.size(), 2u);
  EXPECT_EQ(m_rig.ws.shellOpened[1].first, hlp) << "the help file beside the executable comes first";
}

// Without a picture in the package the box shows its texts and button panel; with one it becomes a
// borderless picture with neither.
TEST_F(SessionCommands, AboutBoxForms) {
  startWith(1);
  m_rig.ws.onDialog(DialogKind::About, [](DialogModel& d) {
    auto& a = static_cast<AboutWindowModel&>(d);
    EXPECT_FALSE(a.showPicture);
    EXPECT_TRUE(a.showButtonPanel);
    EXPECT_EQ(a.productName, "Tovimar Jigsaw");
    EXPECT_EQ(a.noticeLines.at(0), std::string("Version ") + JIG_VERSION);
    EXPECT_NE(a.noticeLines.at(1).find("GPL-2.0-or-later"), std::string::npos);
    EXPECT_EQ(a.systemsLabel, "Credits:");
    EXPECT_NE(a.systemsText.find("The Tovimar Jigsaw developers"), std::string::npos);
    EXPECT_TRUE(a.centerOnScreen);
    a.pictureClick();
    EXPECT_EQ(a.modalResult(), modal_result::kOk) << "tag 0: a click closes";
  });
  m_main->showAbout();

  // Emptied first, so that the JPEG is all the stream holds. The change is made on the running
  // session's project and takes effect at the next showAbout().
  m_main->project()->aboutPicture.clear();
  const Bytes jpeg = testJpeg(200, 100);
  m_main->project()->aboutPicture.writeExactly(jpeg.data(), int64_t(jpeg.size()));
  m_rig.ws.onDialog(DialogKind::About, [](DialogModel& d) {
    auto& a = static_cast<AboutWindowModel&>(d);
    EXPECT_TRUE(a.showPicture);
    EXPECT_FALSE(a.showTexts);
    EXPECT_FALSE(a.showButtonPanel);
    EXPECT_TRUE(a.borderless);
    // The window takes the picture's size, 200 x 100, as its client area.
    EXPECT_EQ(a.clientWidth, 200);
    EXPECT_EQ(a.clientHeight, 100);
    // There is no button in this form, so Escape has to be handled by the box itself.
    EXPECT_TRUE(a.keyDown(key_code::kEscape, 0));
  });
  m_main->showAbout();
  EXPECT_FALSE(m_rig.engine().gamePaused());
}

// With a skin in use the box is placed over the window instead of the middle of the screen. The
// skin is 400 x 300 and the box 300 x 236, so it sits 50 to the right of and 32 below the window's
// corner.
TEST_F(SessionCommands, AboutBoxCentredOverTheSkin) {
  startWith(1, [](PuzzleProject& p) {
    auto skin = p.newSkin();
    const Bytes bmp = encodeBmp(Bitmap32(400, 300, kWhite32), 24);
    skin->bitmap.writeExactly(bmp.data(), int64_t(bmp.size()));
    p.skins.push_back(std::move(skin));
    // Chooses the skin just added; a skin that is only in the list would not have to be in use.
    p.skinIndex = 0;
  });
  ASSERT_EQ(m_main->currentSkin(), 0);
  const Rect bounds = m_rig.ws.view.bounds();
  m_rig.ws.onDialog(DialogKind::About, [&](DialogModel& d) {
    EXPECT_FALSE(d.centerOnScreen);
    EXPECT_EQ(d.left, (400 - 300) / 2 + bounds.left);
    EXPECT_EQ(d.top, (300 - 236) / 2 + bounds.top);
  });
  m_main->showAbout();
}

TEST_F(SessionCommands, KeysSelectDeselectAndToggleTheToolbar) {
  startWith(1);
  m_rig.ws.view.pressKey('A', key_modifier::kCtrl);
  EXPECT_TRUE(m_rig.engine().allSelected());
  m_rig.ws.view.pressKey('D', key_modifier::kCtrl);
  EXPECT_FALSE(m_rig.engine().allSelected());
  // Everything was deselected just above, so the selection can only come from the numeric key.
  m_rig.ws.view.pressKey(key_code::kNumpad1, key_modifier::kCtrl);
  EXPECT_TRUE(m_rig.engine().allSelected());
  m_rig.ws.view.pressKey('D');  // without Ctrl: nothing
  EXPECT_TRUE(m_rig.engine().allSelected());
  // The board follows the playing area the bar gives up and takes back, with no grey band.
  const int32_t height = m_rig.ws.view.area.clientHeight();
  ASSERT_EQ(m_rig.engine().boardHeight(), height);
  m_rig.ws.view.pressKey(key_code::kF11);
  EXPECT_FALSE(m_rig.ws.view.toolbarVisible());
  // Hiding the bar gives its height to the board, and the bitmap has to grow by the same amount.
  // Both return to the old height when the bar comes back.
  EXPECT_EQ(m_rig.engine().boardHeight(), height + FakeMainWindowView::kToolbarHeight);
  EXPECT_EQ(m_rig.ws.view.area.bitmap().height(), height + FakeMainWindowView::kToolbarHeight);
  m_rig.ws.view.pressKey(key_code::kF11);
  EXPECT_TRUE(m_rig.ws.view.toolbarVisible());
  EXPECT_EQ(m_rig.engine().boardHeight(), height);
  EXPECT_EQ(m_rig.ws.view.area.bitmap().height(), height);
}

// Tests the mapping alone, without a session. Escape closes with or without Ctrl and F11 works
// with Shift held, while selecting and deselecting need Ctrl: a plain 'A' does nothing.
TEST(SessionKeys, KeyTable) {
  struct Case {
    uint16_t key;
    KeyModifiers shift;
    KeyCommand command;
  };
  const Case cases[] = {
      {key_code::kEscape, 0, KeyCommand::Close},           {key_code::kEscape, key_modifier::kCtrl, KeyCommand::Close},
      {'A', key_modifier::kCtrl, KeyCommand::SelectAll},       {key_code::kNumpad1, key_modifier::kCtrl, KeyCommand::SelectAll},
      {'A', 0, KeyCommand::None},                 {'D', key_modifier::kCtrl, KeyCommand::DeselectAll},
      {key_code::kNumpad4, key_modifier::kCtrl, KeyCommand::DeselectAll}, {key_code::kF11, key_modifier::kShift, KeyCommand::ToggleToolbar},
      {key_code::kLeft, 0, KeyCommand::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(keyCommandFor(c.key, c.shift), c.command);
  }
}

// ---- menus ----

void addMenus(PuzzleProject& p) {
  // Starts from an empty tree, so the tests can count on exactly the entries below.
  p.menuTree.clear();
  // The fourth argument places the entry, 0 for the toolbar and 1 for the popup; the last one
  // shows it (1) or hides it (0). An entry under another gets that entry's id as its parent.
  p.addMenuEntry("mnuPause", "", p.menuTree, 0, script_id::kPause, 0, 1);
  MenuEntry& game = p.addMenuEntry("mnuGame", "Game", p.menuTree, 0, -1, 0, 1);
  p.addMenuEntry("mnuClock", "Clock", game.children, 0, script_id::kTimer, game.id, 1);
  p.addMenuEntry("mnuSep", "-", game.children, 0, -1, game.id, 1);
  p.addMenuEntry("mnuHidden", "Hidden", game.children, 0, script_id::kNone, game.id, 0);
  p.addMenuEntry("mnuSound", "Sound", p.menuTree, 1, script_id::kSound, 0, 1);
}

TEST_F(SessionCommands, MenuTreeBecomesToolbarAndPopup) {
  startWith(1, addMenus);
  const auto& bar = m_rig.ws.view.toolbar;
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(bar[0].caption, "mnuPause") << "an empty caption shows the name";
  EXPECT_EQ(bar[0].kind, MenuItemKind::Item);
  EXPECT_EQ(bar[1].kind, MenuItemKind::Submenu);
  // The hidden entry is counted too: it stays in the submenu with visible set to false instead of
  // being left out.
  ASSERT_EQ(bar[1].children.size(), 3u);
  EXPECT_EQ(bar[1].children[1].kind, MenuItemKind::Separator);
  EXPECT_FALSE(bar[1].children[2].visible);
  EXPECT_EQ(m_rig.ws.view.findItem("Sound"), nullptr) << "popup entries stay out of the toolbar";
  ASSERT_EQ(m_rig.ws.view.popup.size(), 1u);
  EXPECT_EQ(m_rig.ws.view.popup[0].caption, "Sound");
  EXPECT_TRUE(m_main->popupHasItems());
}

// A key belongs to one item at most. The tree is searched in order and hidden items, as well as
// anything below a hidden submenu, are passed over.
TEST_F(SessionCommands, StandardKeysGoToTheFirstShownToolbarItemOfEachCommand) {
  startWith(1, [](PuzzleProject& p) {
    p.menuTree.clear();
    MenuEntry& game = p.addMenuEntry("mnuGame", "Game", p.menuTree, 0, -1, 0, 1);
    p.addMenuEntry("mnuNew", "New", game.children, 0, script_id::kNewGame, game.id, 1);
    p.addMenuEntry("mnuOpen", "Open", game.children, 0, script_id::kOpenGame, game.id, 1);
    p.addMenuEntry("mnuSave", "Save", game.children, 0, script_id::kSaveGame, game.id, 1);
    p.addMenuEntry("mnuPause", "Pause", game.children, 0, script_id::kPause, game.id, 1);
    p.addMenuEntry("mnuExit", "Exit", game.children, 0, script_id::kExit, game.id, 1);
    p.addMenuEntry("mnuQuit", "Quit", game.children, 0, script_id::kExitNoConfirm, game.id, 1);
    p.addMenuEntry("mnuHiddenHelp", "Hidden help", p.menuTree, 0, script_id::kHelp, 0, 0);
    // Hidden itself but with a visible child, which shows that an item's own flag is not enough:
    // its parents have to be shown too.
    MenuEntry& more = p.addMenuEntry("mnuMore", "More", game.children, 0, -1, game.id, 0);
    p.addMenuEntry("mnuDeepHelp", "Help in a hidden submenu", more.children, 0, script_id::kHelp, more.id, 1);
    // The third Help entry in the tree but the first one the player can reach, so this is the one
    // that gets the key.
    p.addMenuEntry("mnuHelp", "Help", p.menuTree, 0, script_id::kHelp, 0, 1);
    p.addMenuEntry("mnuPopupNew", "Popup new", p.menuTree, 1, script_id::kNewGame, 0, 1);
  });
  struct Case {
    const char* caption;
    MenuShortcut shortcut;
  } const cases[] = {
      {"New", MenuShortcut::New},
      {"Open", MenuShortcut::Open},
      {"Save", MenuShortcut::Save},
      {"Pause", MenuShortcut::None},
      {"Exit", MenuShortcut::Quit},
      {"Quit", MenuShortcut::None},         // the key already quits through Exit
      {"Hidden help", MenuShortcut::None},  // a hidden item cannot take a key
      {"Help in a hidden submenu", MenuShortcut::None},
      {"Help", MenuShortcut::Help},
      {"Game", MenuShortcut::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const MenuItemView* item = m_rig.ws.view.findItem(c.caption);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut, c.shortcut);
  }
  ASSERT_EQ(m_rig.ws.view.popup.size(), 1u);
  EXPECT_EQ(m_rig.ws.view.popup[0].shortcut, MenuShortcut::None) << "the toolbar's item has the key";
}

TEST_F(SessionCommands, ToggleItemsShowTheirStateWhereverTheyAre) {
  startWith(1, addMenus);
  FakeMainWindowView& view = m_rig.ws.view;
  // Every toggle item has a check mark to show, in a submenu and in the popup too.
  for (const auto& [caption, inPopup] : {std::pair{"mnuPause", false}, {"Clock", false}, {"Sound", true}})
    EXPECT_TRUE(view.findItem(caption, inPopup)->checkable) << caption;
  struct State {
    bool paused, clock, sound;
  };
  // Checks the three marks and the notice together after each step, so a click that also changes
  // another item's mark is noticed.
  auto expectShown = [&](const State& want, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(view.shownChecked("mnuPause"), want.paused);
    EXPECT_EQ(view.shownChecked("Clock"), want.clock);
    EXPECT_EQ(view.shownChecked("Sound", true), want.sound);
    EXPECT_EQ(view.notice, want.paused ? "Paused" : "");
  };
  // Looked up once and used for the whole test, including the new round at its end, so the ids
  // have to stay the same while the marks change.
  const int32_t pause = view.findItem("mnuPause")->commandId;
  const int32_t clock = view.findItem("Clock")->commandId;
  const int32_t sound = view.findItem("Sound", true)->commandId;
  expectShown({false, true, true}, "at the start");
  view.clickMenu(pause);
  EXPECT_TRUE(m_rig.engine().gamePaused());
  expectShown({true, true, true}, "paused");
  view.clickMenu(pause);
  EXPECT_FALSE(m_rig.engine().gamePaused());
  expectShown({false, true, true}, "resumed");
  view.clickMenu(clock);
  EXPECT_FALSE(m_rig.engine().enabledTimer());
  expectShown({false, false, true}, "clock off, from a submenu");
  view.clickMenu(sound);
  EXPECT_FALSE(m_main->soundEnabled());
  expectShown({false, false, false}, "sound off");

  // A dialog's silent pause is not the player's: no mark, no word across the board.
  m_rig.ws.onDialog(DialogKind::HighScoreList, [&](DialogModel& d) {
    // The board really is paused here, yet the marks below stay as they were: they follow the
    // player's own pause and not the state of the board.
    EXPECT_TRUE(m_rig.engine().gamePaused());
    expectShown({false, false, false}, "under a dialog");
    d.setModalResult(modal_result::kOk);
  });
  m_main->showHighScores();
  // And it leaves the player's as it was.
  view.clickMenu(pause);
  // No answer is queued, so the save is cancelled. Its silent pause starts and ends while the
  // player's pause is on and must not end that one.
  m_main->saveGame();
  expectShown({true, false, false}, "paused, a dialog came and went");
  m_main->newGame();
  EXPECT_FALSE(m_rig.engine().gamePaused());
  // A new round runs with its clock on; the sound comes from the package again.
  expectShown({false, true, true}, "a new round");
  // If the old pause were still remembered, this click would resume instead of pausing.
  view.clickMenu(pause);
  expectShown({true, true, true}, "one click pauses the new round");
}

// The view is given two numbers, joined pieces and total. Loose pieces count as none joined, so
// the first number starts at 0 and not at 1.
TEST_F(SessionCommands, TheAssembledShareFollowsTheJoins) {
  startWith(1);
  FakeMainWindowView& view = m_rig.ws.view;
  const int32_t total = m_rig.engine().piecesTotal();
  // With a single piece there would be nothing to join, and the counts below would mean nothing.
  ASSERT_GT(total, 1);
  EXPECT_EQ(view.assembled, (Point{0, total})) << "nothing joined yet";
  // Leaves one piece over, so the last join comes from a real drop and the view has to be told
  // about it then.
  m_rig.solveAllBut(0, 0);
  ASSERT_TRUE(m_rig.dropPiece(0, 0));
  EXPECT_EQ(view.assembled, (Point{total, total}));
  m_main->clearPlayingArea();
  EXPECT_EQ(view.assembled, (Point{0, 0})) << "cleared with the board";
}

TEST_F(SessionCommands, RightClickOnAnEmptySpotOpensThePopup) {
  startWith(1, addMenus);
  PuzzleBoard& e = m_rig.engine();
  // A spot no piece covers, and one a piece covers.
  Point empty{-1, -1}, onPiece{-1, -1};
  // Tries every third pixel until it has one spot of each kind. hitTest() gives a negative x where
  // no piece lies, and -1 in the two points means not found yet.
  for (int32_t y = 0; y < 480 && (empty.x < 0 || onPiece.x < 0); y += 3)
    for (int32_t x = 0; x < 640; x += 3) {
      const Point hit = e.hitTest(x, y);
      if (hit.x < 0 && empty.x < 0) empty = {x, y};
      if (hit.x >= 0 && onPiece.x < 0) onPiece = {x, y};
    }
  ASSERT_GE(empty.x, 0);
  ASSERT_GE(onPiece.x, 0);
  // The same right click on a piece comes first and must not open the popup, so the list is still
  // empty when the click on the empty spot is made.
  m_rig.ws.view.mouseDown(onPiece.x, onPiece.y, MouseButton::Right, key_modifier::kRightButton);
  m_rig.ws.view.area.mouseUp(onPiece.x, onPiece.y, MouseButton::Right, 0);
  EXPECT_TRUE(m_rig.ws.view.popupsOpened.empty());
  m_rig.ws.view.mouseDown(empty.x, empty.y, MouseButton::Right, key_modifier::kRightButton);
  m_rig.ws.view.area.mouseUp(empty.x, empty.y, MouseButton::Right, 0);
  // The popup opens once, at the point that was clicked.
  EXPECT_EQ(m_rig.ws.view.popupsOpened, std::vector<Point>{empty});
}

}  // namespace
