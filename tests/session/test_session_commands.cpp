// SPDX-License-Identifier: GPL-2.0-or-later
// Commands on the current game: saved games, the board as a picture, solution, help, about,
// pause, clock, selection, menus and keys.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <limits>

#include "engine/saved_game.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/files.h"
#include "session/session_test_util.h"
#include "session/dialogs/solution_window.h"

namespace {

struct PieceState {
  int32_t X, Y;
  uint8_t Rotation, State;
  bool operator==(const PieceState&) const = default;
};

std::vector<PieceState> Layout(const TSpriteDraw& e) {
  std::vector<PieceState> out;
  for (const auto& row : e.Pieces())
    for (const TPieceRec& p : row) out.push_back({p.X, p.Y, p.Rotation, p.State});
  return out;
}

class SessionCommands : public ::testing::Test {
 protected:
  void StartWith(int pictures, const std::function<void(TJigsawProject2&)>& edit = {}) {
    rig.WriteExe(MakePackage(pictures, [&](TJigsawProject2& p) {
      p.FPictureOrder = 1;
      if (edit) edit(p);
    }));
    main = &rig.Start();
    ASSERT_NE(main->Engine(), nullptr);
  }
  std::string SaveGame(const std::string& name = "game.jsw") {
    const std::string file = rig.Dir.File(name);
    rig.WS.SaveAnswers.push_back({file, 1});
    main->tbxSaveClick(nullptr);
    return file;
  }

  SessionRig rig;
  TfrmMain* main = nullptr;
};

TEST_F(SessionCommands, SavedGameRestoresPictureLayoutClockAndCheats) {
  StartWith(2);
  const uint32_t savedPicture = main->RoundPictureID();
  main->OnePieceSolve();
  rig.WS.AdvanceTime(20000);
  rig.Engine().SetTicks(7);
  rig.Engine().Piece(0, 1).X += 11;
  rig.Engine().Piece(1, 0).Y -= 5;
  const std::vector<PieceState> before = Layout(rig.Engine());
  const int32_t cols = rig.Engine().PiecesX(), rows = rig.Engine().PiecesY();

  const std::string file = SaveGame();
  ASSERT_EQ(rig.WS.SaveAsked.size(), 1u);
  EXPECT_EQ(rig.WS.SaveAsked[0].Title, "Save Jigsaw Data");
  EXPECT_EQ(rig.WS.SaveAsked[0].Filter, "Jigsaw Saved Data (*.jsw)|*.jsw");
  EXPECT_EQ(rig.WS.SaveAsked[0].DefaultExt, "jsw");
  EXPECT_TRUE(rig.WS.SaveAsked[0].OverwritePrompt);
  EXPECT_EQ(rig.WS.MessageTexts(), std::vector<std::string>{"Game is successfully saved into file " + file});
  EXPECT_FALSE(rig.Engine().GamePaused()) << "the save's pause ends with it";

  main->PlayPictureNumber(*IntParam(1));  // another picture meanwhile
  ASSERT_NE(main->RoundPictureID(), savedPicture);

  rig.WS.OpenAnswers.push_back({file, 1});
  main->tbxOpenFromProjectClick(nullptr);
  EXPECT_EQ(rig.WS.OpenAsked.at(0).Title, "Open Jigsaw Saved Data");
  EXPECT_EQ(rig.WS.OpenAsked.at(0).Filter, "Jigsaw Saved Data (*.jsw)|*.jsw");
  EXPECT_EQ(rig.WS.Messages.size(), 1u) << rig.WS.Messages.back().Text;
  EXPECT_EQ(main->RoundPictureID(), savedPicture);
  EXPECT_EQ(rig.Engine().PiecesX(), cols);
  EXPECT_EQ(rig.Engine().PiecesY(), rows);
  EXPECT_EQ(Layout(rig.Engine()), before);
  EXPECT_EQ(rig.Engine().Ticks(), 7);
  EXPECT_EQ(main->CheatCount(), 1);
  EXPECT_FALSE(rig.Engine().GamePaused());
  EXPECT_TRUE(rig.WS.View.Visible());

  rig.WS.OnDialog(TDialogKind::dkWin);
  rig.WS.OnDialog(TDialogKind::dkHighScore);
  rig.WS.Answer(haNo);  // the last picture in order: play again from the first? No
  rig.WinByDrop();
  EXPECT_EQ(rig.WS.DialogsOf(TDialogKind::dkWin).at(0).Fields.at("Headline"), "You win but you cheat 1X");
}

// A saved game opened after a won round is a round of its own: its win is shown and scored.
TEST_F(SessionCommands, ASavedGameOpenedAfterAWinCanBeWonAgain) {
  StartWith(1, [](TJigsawProject2& p) { p.FPictureOrder = 2; });  // the won board stays on screen
  const std::string file = SaveGame();
  for (const char* name : {"First", "Second"}) {
    SCOPED_TRACE(name);
    rig.WS.OnDialog(TDialogKind::dkBestTopTen, [name](TDialogLogic& d) {
      static_cast<TNameEntryDialog&>(d).Name = name;
      d.ButtonClick(0);
    });
    rig.WS.OnDialog(TDialogKind::dkWin);
    rig.WS.OnDialog(TDialogKind::dkHighScore);
    rig.WinByDrop();
    EXPECT_EQ(rig.WS.PendingDialogs(), 0u) << "the win was shown";
    rig.WS.OpenAnswers.push_back({file, 1});
    main->tbxOpenFromProjectClick(nullptr);
  }
  EXPECT_EQ(rig.WS.DialogsOf(TDialogKind::dkWin).size(), 2u);
  THighScore onDisk;
  onDisk.LoadFromFile(rig.HighScoreFile());
  EXPECT_EQ(onDisk.List(hlVeryEasy).size(), 2u);
}

// The scale of a saved game comes from the file: one no cut can use is passed over, and the game
// opens with the pieces of its records at the scale the round would choose.
TEST_F(SessionCommands, ASavedGameWithAScaleNoCutCanUseOpensAtTheRoundsOwn) {
  StartWith(1);
  const std::string file = SaveGame();
  const float own = main->LastCreatorScale();
  const int32_t total = rig.Engine().PiecesTotal();
  const float scales[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1e30f, 0.0f, -2.0f};
  for (const float scale : scales) {
    SCOPED_TRACE(scale);
    Bytes bytes = ReadFileBytes(file);
    std::memcpy(bytes.data() + 16, &scale, 4);  // magic, version, columns, rows, then the scale
    const std::string damaged = rig.Dir.File("scale.jsw");
    WriteFileBytes(damaged, bytes);
    rig.WS.Messages.clear();
    rig.WS.OpenAnswers.push_back({damaged, 1});
    const uint32_t round = main->RoundNumber();
    main->tbxOpenFromProjectClick(nullptr);
    EXPECT_TRUE(rig.WS.Messages.empty()) << rig.WS.Messages.front().Text;
    ASSERT_EQ(main->RoundNumber(), round + 1);
    EXPECT_EQ(rig.Engine().PiecesTotal(), total);
    EXPECT_FLOAT_EQ(main->LastCreatorScale(), own);
  }
}

TEST_F(SessionCommands, FailedOpensKeepTheRoundRunning) {
  StartWith(1);
  const std::string saved = SaveGame();
  rig.WS.Messages.clear();
  TJigsawFile foreign;
  foreign.LoadFromFile(saved);
  foreign.PictureID = 0xBEEF;
  foreign.SaveToFile(rig.Dir.File("foreign.jsw"));
  WriteFileBytes(rig.Dir.File("junk.jsw"), Bytes(100, 7));

  struct Case {
    const char* name;
    std::string offer;
    std::string message;
  };
  const Case cases[] = {
      {"cancelled", "", ""},
      {"missing", rig.Dir.File("absent.jsw"), "File " + rig.Dir.File("absent.jsw") + " not found."},
      {"picture not in the package", rig.Dir.File("foreign.jsw"),
       "Unable to load JSW file. " + rig.Dir.File("foreign.jsw") +
           " was not generated by this application or image used for jigsaw pieces and/or total pieces have "
           "changed. This may lead to incorrect result."},
      {"damaged", rig.Dir.File("junk.jsw"), "Unable to load JSW file. " + rig.Dir.File("junk.jsw") + " is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.WS.Messages.clear();
    const uint32_t round = main->RoundNumber();
    rig.WS.OpenAnswers.push_back({c.offer, 1});
    main->tbxOpenFromProjectClick(nullptr);
    if (c.message.empty()) {
      EXPECT_TRUE(rig.WS.Messages.empty());
    } else {
      ASSERT_EQ(rig.WS.Messages.size(), 1u);
      EXPECT_EQ(rig.WS.Messages[0].Text.substr(0, c.message.size()), c.message);
      EXPECT_EQ(rig.WS.Messages[0].Type, hmError);
    }
    EXPECT_EQ(main->RoundNumber(), round);
    EXPECT_FALSE(rig.Engine().GamePaused());
  }
}

TEST_F(SessionCommands, FailedSaveReportsAndStaysPaused) {
  StartWith(1);
  rig.WS.SaveAnswers.push_back({rig.Dir.File("no/such/folder/game.jsw"), 1});
  main->tbxSaveClick(nullptr);
  EXPECT_EQ(rig.WS.MessageTexts(), std::vector<std::string>{"Unable to save game"});
  EXPECT_TRUE(rig.Engine().GamePaused());
}

TEST_F(SessionCommands, SaveGameCancelledWritesNothing) {
  StartWith(1);
  main->tbxSaveClick(nullptr);
  EXPECT_TRUE(rig.WS.Messages.empty());
  EXPECT_FALSE(rig.Engine().GamePaused());
}

TEST_F(SessionCommands, SavePictureAsBmpOrJpeg) {
  StartWith(1);
  struct Case {
    const char* name;
    std::string file;
    int32_t filter;
    std::string written;
    TPictureFormat format;
  };
  const Case cases[] = {
      {"bmp", rig.Dir.File("board.bmp"), 1, rig.Dir.File("board.bmp"), pfBmp},
      {"jpeg", rig.Dir.File("board.jpg"), 2, rig.Dir.File("board.jpg"), pfJpeg},
      {"jpeg without extension", rig.Dir.File("board2"), 2, rig.Dir.File("board2.jpg"), pfJpeg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.WS.Messages.clear();
    const TBitmap32 shown = rig.WS.View.Area.Bitmap();
    rig.WS.SaveAnswers.push_back({c.file, c.filter});
    main->SavePicture();
    EXPECT_EQ(rig.WS.SaveAsked.back().Title, "Save Picture");
    EXPECT_EQ(rig.WS.SaveAsked.back().Filter, "Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|");
    EXPECT_EQ(rig.WS.MessageTexts(), std::vector<std::string>{"Picture successfully saved into file " + c.written});
    const Bytes bytes = ReadFileBytes(c.written);
    EXPECT_EQ(DetectPictureFormat(bytes.data(), bytes.size()), c.format);
    const TBitmap32 back = DecodePicture(bytes.data(), bytes.size());
    EXPECT_EQ(back.Width(), shown.Width());
    EXPECT_EQ(back.Height(), shown.Height());
    if (c.format == pfBmp) {
      EXPECT_EQ(back.Pixel(10, 10) | 0xFF000000u, shown.Pixel(10, 10) | 0xFF000000u);
    }
    EXPECT_FALSE(rig.Engine().GamePaused());
  }
  rig.WS.SaveAnswers.push_back({rig.Dir.File("no/folder/x.bmp"), 1});
  rig.WS.Messages.clear();
  main->SavePicture();
  EXPECT_EQ(rig.WS.MessageTexts(), std::vector<std::string>{"Unable to save picture"});
}

TEST_F(SessionCommands, SolutionWindowToggles) {
  StartWith(1);
  main->TBXShowClick(nullptr);
  TfrmSolution& solution = main->SolutionWindow();
  ASSERT_TRUE(rig.WS.WindowVisible(solution));
  const TBitmap32& picture = rig.Engine().SolutionBitmap();
  const double expected = double(picture.Width()) * solution.OuterHeight / picture.Height();
  EXPECT_NEAR(solution.OuterWidth, expected, 0.5);
  EXPECT_EQ(solution.Picture.Width(), solution.OuterWidth);
  main->TBXShowClick(nullptr);
  EXPECT_FALSE(rig.WS.WindowVisible(solution));
  main->TBXShowClick(nullptr);
  main->NewGame();  // a new round hides it
  EXPECT_FALSE(rig.WS.WindowVisible(solution));
}

TEST_F(SessionCommands, HelpOpensTheFileBesideTheExecutable) {
  StartWith(1);
  const std::string help = rig.Dir.File("jigsawhelp.hlp");
  main->tbxHelpContentClick(nullptr);
  EXPECT_TRUE(rig.WS.ShellOpened.empty());
  ASSERT_EQ(rig.WS.Messages.size(), 1u);
  EXPECT_EQ(rig.WS.Messages[0].Text, "The help file " + help + " was not found.");
  WriteFileBytes(help, {1});
  main->tbxHelpContentClick(nullptr);
  ASSERT_EQ(rig.WS.ShellOpened.size(), 1u);
  EXPECT_EQ(rig.WS.ShellOpened[0].first, help);
  EXPECT_FALSE(rig.Engine().GamePaused());
}

TEST_F(SessionCommands, HelpOpensThePackagesOwnHelpDocumentWhenThereIsNoHelpFile) {
  StartWith(1);
  const std::string hlp = rig.Dir.File("jigsawhelp.hlp");
  const std::string page = rig.Dir.File("help/index.html");
  ASSERT_EQ(::mkdir(rig.Dir.File("help").c_str(), 0755), 0);
  WriteFileBytes(page, {'<'});
  main->tbxHelpContentClick(nullptr);
  ASSERT_EQ(rig.WS.ShellOpened.size(), 1u);
  EXPECT_EQ(rig.WS.ShellOpened[0].first, page);
  EXPECT_TRUE(rig.WS.Messages.empty());
  WriteFileBytes(hlp, {1});
  main->tbxHelpContentClick(nullptr);
  ASSERT_EQ(rig.WS.ShellOpened.size(), 2u);
  EXPECT_EQ(rig.WS.ShellOpened[1].first, hlp) << "the help file beside the executable comes first";
}

TEST_F(SessionCommands, AboutBoxForms) {
  StartWith(1);
  rig.WS.OnDialog(TDialogKind::dkAbout, [](TDialogLogic& d) {
    auto& a = static_cast<TAboutWindow&>(d);
    EXPECT_FALSE(a.ShowPicture);
    EXPECT_TRUE(a.ShowButtonPanel);
    EXPECT_EQ(a.SystemsText, "Windows 95, 98, ME, 2000, NT, XP");
    EXPECT_TRUE(a.CenterOnScreen);
    a.PictureClick();
    EXPECT_EQ(a.ModalResult(), mrOK) << "tag 0: a click closes";
  });
  main->tbxAboutClick(nullptr);

  main->Project()->FAboutPicture.Clear();
  const Bytes jpeg = TestJpeg(200, 100);
  main->Project()->FAboutPicture.WriteBuffer(jpeg.data(), int64_t(jpeg.size()));
  rig.WS.OnDialog(TDialogKind::dkAbout, [](TDialogLogic& d) {
    auto& a = static_cast<TAboutWindow&>(d);
    EXPECT_TRUE(a.ShowPicture);
    EXPECT_FALSE(a.ShowTexts);
    EXPECT_FALSE(a.ShowButtonPanel);
    EXPECT_TRUE(a.Borderless);
    EXPECT_EQ(a.ClientWidth, 200);
    EXPECT_EQ(a.ClientHeight, 100);
    EXPECT_TRUE(a.KeyDown(vkEscape, 0));
  });
  main->tbxAboutClick(nullptr);
  EXPECT_FALSE(rig.Engine().GamePaused());
}

TEST_F(SessionCommands, AboutBoxCentredOverTheSkin) {
  StartWith(1, [](TJigsawProject2& p) {
    auto skin = p.NewSkin();
    const Bytes bmp = EncodeBmp(TBitmap32(400, 300, clWhite32), 24);
    skin->Bitmap.WriteBuffer(bmp.data(), int64_t(bmp.size()));
    p.FSkins.push_back(std::move(skin));
    p.FSkinIndex = 0;
  });
  ASSERT_EQ(main->CurrentSkin(), 0);
  const TRect bounds = rig.WS.View.Bounds();
  rig.WS.OnDialog(TDialogKind::dkAbout, [&](TDialogLogic& d) {
    EXPECT_FALSE(d.CenterOnScreen);
    EXPECT_EQ(d.Left, (400 - 300) / 2 + bounds.Left);
    EXPECT_EQ(d.Top, (300 - 236) / 2 + bounds.Top);
  });
  main->tbxAboutClick(nullptr);
}

TEST_F(SessionCommands, KeysSelectDeselectAndToggleTheToolbar) {
  StartWith(1);
  rig.WS.View.PressKey('A', ssCtrl);
  EXPECT_TRUE(rig.Engine().AllSelected());
  rig.WS.View.PressKey('D', ssCtrl);
  EXPECT_FALSE(rig.Engine().AllSelected());
  rig.WS.View.PressKey(vkNumpad1, ssCtrl);
  EXPECT_TRUE(rig.Engine().AllSelected());
  rig.WS.View.PressKey('D');  // without Ctrl: nothing
  EXPECT_TRUE(rig.Engine().AllSelected());
  // The board follows the playing area the bar gives up and takes back, with no grey band.
  const int32_t height = rig.WS.View.Area.ClientHeight();
  ASSERT_EQ(rig.Engine().BoardHeight(), height);
  rig.WS.View.PressKey(vkF11);
  EXPECT_FALSE(rig.WS.View.ToolbarVisible());
  EXPECT_EQ(rig.Engine().BoardHeight(), height + TFakeMainView::kToolbarHeight);
  EXPECT_EQ(rig.WS.View.Area.Bitmap().Height(), height + TFakeMainView::kToolbarHeight);
  rig.WS.View.PressKey(vkF11);
  EXPECT_TRUE(rig.WS.View.ToolbarVisible());
  EXPECT_EQ(rig.Engine().BoardHeight(), height);
  EXPECT_EQ(rig.WS.View.Area.Bitmap().Height(), height);
}

TEST(SessionKeys, KeyTable) {
  struct Case {
    uint16_t key;
    TShiftState shift;
    TKeyCommand command;
  };
  const Case cases[] = {
      {vkEscape, 0, TKeyCommand::kcClose},           {vkEscape, ssCtrl, TKeyCommand::kcClose},
      {'A', ssCtrl, TKeyCommand::kcSelectAll},       {vkNumpad1, ssCtrl, TKeyCommand::kcSelectAll},
      {'A', 0, TKeyCommand::kcNone},                 {'D', ssCtrl, TKeyCommand::kcDeselectAll},
      {vkNumpad4, ssCtrl, TKeyCommand::kcDeselectAll}, {vkF11, ssShift, TKeyCommand::kcToggleToolbar},
      {vkLeft, 0, TKeyCommand::kcNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(KeyCommandFor(c.key, c.shift), c.command);
  }
}

// ---- menus ----

void AddMenus(TJigsawProject2& p) {
  p.FMenuTree.clear();
  p.NewMenuItem("mnuPause", "", p.FMenuTree, 0, sidPause, 0, 1);
  TMenuExRec& game = p.NewMenuItem("mnuGame", "Game", p.FMenuTree, 0, -1, 0, 1);
  p.NewMenuItem("mnuClock", "Clock", game.Children, 0, sidTimer, game.ID, 1);
  p.NewMenuItem("mnuSep", "-", game.Children, 0, -1, game.ID, 1);
  p.NewMenuItem("mnuHidden", "Hidden", game.Children, 0, sidNone, game.ID, 0);
  p.NewMenuItem("mnuSound", "Sound", p.FMenuTree, 1, sidSound, 0, 1);
}

TEST_F(SessionCommands, MenuTreeBecomesToolbarAndPopup) {
  StartWith(1, AddMenus);
  const auto& bar = rig.WS.View.Toolbar;
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(bar[0].Caption, "mnuPause") << "an empty caption shows the name";
  EXPECT_EQ(bar[0].Kind, TViewMenuItemKind::mkItem);
  EXPECT_EQ(bar[1].Kind, TViewMenuItemKind::mkSubmenu);
  ASSERT_EQ(bar[1].Children.size(), 3u);
  EXPECT_EQ(bar[1].Children[1].Kind, TViewMenuItemKind::mkSeparator);
  EXPECT_FALSE(bar[1].Children[2].Visible);
  EXPECT_EQ(rig.WS.View.FindItem("Sound"), nullptr) << "popup entries stay out of the toolbar";
  ASSERT_EQ(rig.WS.View.Popup.size(), 1u);
  EXPECT_EQ(rig.WS.View.Popup[0].Caption, "Sound");
  EXPECT_TRUE(main->PopupHasItems());
}

TEST_F(SessionCommands, StandardKeysGoToTheFirstShownToolbarItemOfEachCommand) {
  StartWith(1, [](TJigsawProject2& p) {
    p.FMenuTree.clear();
    TMenuExRec& game = p.NewMenuItem("mnuGame", "Game", p.FMenuTree, 0, -1, 0, 1);
    p.NewMenuItem("mnuNew", "New", game.Children, 0, sidNewGame, game.ID, 1);
    p.NewMenuItem("mnuOpen", "Open", game.Children, 0, sidOpenGame, game.ID, 1);
    p.NewMenuItem("mnuSave", "Save", game.Children, 0, sidSaveGame, game.ID, 1);
    p.NewMenuItem("mnuPause", "Pause", game.Children, 0, sidPause, game.ID, 1);
    p.NewMenuItem("mnuExit", "Exit", game.Children, 0, sidExit, game.ID, 1);
    p.NewMenuItem("mnuQuit", "Quit", game.Children, 0, sidExitNoConfirm, game.ID, 1);
    p.NewMenuItem("mnuHiddenHelp", "Hidden help", p.FMenuTree, 0, sidHelp, 0, 0);
    TMenuExRec& more = p.NewMenuItem("mnuMore", "More", game.Children, 0, -1, game.ID, 0);
    p.NewMenuItem("mnuDeepHelp", "Help in a hidden submenu", more.Children, 0, sidHelp, more.ID, 1);
    p.NewMenuItem("mnuHelp", "Help", p.FMenuTree, 0, sidHelp, 0, 1);
    p.NewMenuItem("mnuPopupNew", "Popup new", p.FMenuTree, 1, sidNewGame, 0, 1);
  });
  struct Case {
    const char* caption;
    TMenuShortcut shortcut;
  } const cases[] = {
      {"New", TMenuShortcut::msNew},
      {"Open", TMenuShortcut::msOpen},
      {"Save", TMenuShortcut::msSave},
      {"Pause", TMenuShortcut::msNone},
      {"Exit", TMenuShortcut::msQuit},
      {"Quit", TMenuShortcut::msNone},         // the key already quits through Exit
      {"Hidden help", TMenuShortcut::msNone},  // a hidden item cannot take a key
      {"Help in a hidden submenu", TMenuShortcut::msNone},
      {"Help", TMenuShortcut::msHelp},
      {"Game", TMenuShortcut::msNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const TViewMenuItem* item = rig.WS.View.FindItem(c.caption);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Shortcut, c.shortcut);
  }
  ASSERT_EQ(rig.WS.View.Popup.size(), 1u);
  EXPECT_EQ(rig.WS.View.Popup[0].Shortcut, TMenuShortcut::msNone) << "the toolbar's item has the key";
}

TEST_F(SessionCommands, ToggleCommandsCheckTopLevelItemsOnly) {
  StartWith(1, AddMenus);
  const int32_t pause = rig.WS.View.FindItem("mnuPause")->Handle;
  const int32_t clock = rig.WS.View.FindItem("Clock")->Handle;
  rig.WS.View.ClickMenu(pause);
  EXPECT_TRUE(rig.Engine().GamePaused());
  EXPECT_TRUE(rig.WS.View.Checked.at(pause));
  rig.WS.View.ClickMenu(pause);
  EXPECT_FALSE(rig.Engine().GamePaused());
  EXPECT_FALSE(rig.WS.View.Checked.at(pause));
  // A new round runs: the mark of the paused one does not come along.
  rig.WS.View.ClickMenu(pause);
  ASSERT_TRUE(rig.WS.View.Checked.at(pause));
  main->NewGame();
  EXPECT_FALSE(rig.Engine().GamePaused());
  EXPECT_FALSE(rig.WS.View.FindItem("mnuPause")->Checked) << "as the toolbar is built for the round";
  EXPECT_FALSE(rig.WS.View.Checked.at(pause));
  rig.WS.View.ClickMenu(pause);
  EXPECT_TRUE(rig.WS.View.Checked.at(pause)) << "one click pauses the new round and checks it";
  EXPECT_TRUE(rig.Engine().GamePaused());
  rig.WS.View.ClickMenu(pause);

  rig.WS.View.ClickMenu(clock);
  EXPECT_FALSE(rig.Engine().EnabledTimer()) << "the command runs";
  EXPECT_EQ(rig.WS.View.Checked.count(clock), 0u) << "but a submenu item is not its sender";

  const int32_t sound = rig.WS.View.FindItem("Sound", true)->Handle;
  rig.WS.View.ClickMenu(sound);
  EXPECT_FALSE(main->SoundEnabled());
  EXPECT_TRUE(rig.WS.View.Checked.at(sound)) << "checked while the sound is off";
  // A new round takes the sound setting from the package again; the mark stays.
  main->NewGame();
  EXPECT_TRUE(main->SoundEnabled());
  EXPECT_TRUE(rig.WS.View.FindItem("Sound", true)->Checked);
}

TEST_F(SessionCommands, RightClickOnAnEmptySpotOpensThePopup) {
  StartWith(1, AddMenus);
  TSpriteDraw& e = rig.Engine();
  // A spot no piece covers, and one a piece covers.
  TPoint empty{-1, -1}, onPiece{-1, -1};
  for (int32_t y = 0; y < 480 && (empty.X < 0 || onPiece.X < 0); y += 3)
    for (int32_t x = 0; x < 640; x += 3) {
      const TPoint hit = e.HitTest(x, y);
      if (hit.X < 0 && empty.X < 0) empty = {x, y};
      if (hit.X >= 0 && onPiece.X < 0) onPiece = {x, y};
    }
  ASSERT_GE(empty.X, 0);
  ASSERT_GE(onPiece.X, 0);
  rig.WS.View.MouseDown(onPiece.X, onPiece.Y, mbRight, ssRight);
  rig.WS.View.Area.MouseUp(onPiece.X, onPiece.Y, mbRight, 0);
  EXPECT_TRUE(rig.WS.View.PopupsOpened.empty());
  rig.WS.View.MouseDown(empty.X, empty.Y, mbRight, ssRight);
  rig.WS.View.Area.MouseUp(empty.X, empty.Y, mbRight, 0);
  EXPECT_EQ(rig.WS.View.PopupsOpened, std::vector<TPoint>{empty});
}

}  // namespace
