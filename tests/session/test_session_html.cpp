// SPDX-License-Identifier: GPL-2.0-or-later
// HTML screens in the session: script ID 13, the closing step after every action, the HTML
// name entry after a win, and the screen's own page handling on the fake view.

#include <gtest/gtest.h>

#include <filesystem>

#include "scripts/html_event_sink.h"
#include "scripts/html_screen.h"
#include "session/session_test_util.h"

namespace {
using TDoc = TFakeHTMLView::TDocument;

// A page with one link per command and a button, as a page author writes them.
TDoc MenuPage(const std::string& Dir) {
  TDoc d = TDoc::Page("Start");
  for (const char* cmd : {"ACT_CLOSE", "ACT_PLAY_1", "ACT_NEW_GAME", "ACT_EXIT_APP_NO_CONFIRM"}) {
    const int32_t a = d.Add("A", 2);
    d.Elements[size_t(a)].Href = "file://" + Dir + cmd;
    d.AddText(a, cmd);
  }
  d.Add("BUTTON", 2, {{"name", "ACT_CLOSE"}});
  return d;
}
// The names in the best times of the round's level, best first.
std::vector<std::string> RecordedNames(TfrmMain& Main) {
  std::vector<std::string> names;
  for (const THighScoreData& e : Main.HighScore().List(Main.Level()))
    if (!e.Empty()) names.push_back(e.Name);
  return names;
}
int32_t LinkTo(const TFakeHTMLView& v, const std::string& Command) {
  for (int32_t i = 0; i < v.ElementCount(); ++i)
    if (v.TagName(i) == "A" && CommandOfLink(v.AnchorHref(i)) == Command) return i;
  return -1;
}

TEST(SessionHTML, AStartActionShowsItsPageModallyBesideTheExecutableAtItsSize) {
  SessionRig rig;
  rig.WriteExe(MakePackage(3, [](TJigsawProject2& p) {
    p.FPictureOrder = 1;
    AddTextScript(p.FStartActions, sidShowHTML, "start.html,640,480");
  }));
  WriteFileBytes(rig.Dir.File("start.html"), Bytes{'x'});
  bool mainVisible = true, roundPaused = false;
  rig.WS.OnDialog(TDialogKind::dkHTML, [&](TDialogLogic& d) {
    mainVisible = rig.WS.View.Visible();
    roundPaused = rig.Main == nullptr;  // the window is still being built
    TFakeHTMLView& v = *rig.WS.HTMLViews.at(0);
    EXPECT_EQ(v.Navigations, std::vector<std::string>{rig.Dir.File("start.html")});
    EXPECT_EQ(d.ClientWidth, 640);
    EXPECT_EQ(d.ClientHeight, 480);
    v.Pages[rig.Dir.File("start.html")] = MenuPage(rig.Dir.Path() + "/");
    v.FinishLoad();
    EXPECT_EQ(d.Caption(), "Start");
    v.Click(LinkTo(v, "ACT_PLAY_1"));
    EXPECT_EQ(d.ModalResult(), mrNone) << "the command runs after the click has returned";
    rig.WS.RunPosted();
  });
  TfrmMain& main = rig.Start();
  EXPECT_FALSE(mainVisible);
  EXPECT_TRUE(roundPaused);
  const auto shown = rig.WS.DialogsOf(TDialogKind::dkHTML);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Result, mrOK) << "the action closed the modal screen";
  EXPECT_EQ(main.RoundPictureID(), main.Project()->FPictures[1]->ID);
  EXPECT_FALSE(main.Engine()->GamePaused()) << "the new round runs";
  EXPECT_TRUE(rig.WS.View.Visible());
}

TEST(SessionHTML, ClosingTheStartPageByItsCloseLinkResumesTheRound) {
  for (const char* how : {"link", "button", "close box"}) {
    SCOPED_TRACE(how);
    SessionRig rig;
    rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) { AddTextScript(p.FStartActions, sidShowHTML, "start.html"); }));
    WriteFileBytes(rig.Dir.File("start.html"), Bytes{'x'});
    int32_t executed = 0;
    rig.WS.OnDialog(TDialogKind::dkHTML, [&](TDialogLogic&) {
      TFakeHTMLView& v = *rig.WS.HTMLViews.at(0);
      v.Pages[rig.Dir.File("start.html")] = MenuPage(rig.Dir.Path() + "/");
      v.FinishLoad();
      const std::string kind = how;
      if (kind == "link") v.Click(LinkTo(v, "ACT_CLOSE"));
      if (kind == "button") v.Click(v.ElementCount() - 1);
      executed = rig.WS.RunPosted();
    });
    TfrmMain& main = rig.Start();
    ASSERT_EQ(rig.WS.DialogsOf(TDialogKind::dkHTML).size(), 1u);
    EXPECT_EQ(rig.WS.DialogsOf(TDialogKind::dkHTML)[0].Result, mrCancel);
    EXPECT_FALSE(main.Engine()->GamePaused());
    EXPECT_EQ(rig.WS.Messages.size(), 0u);
    if (std::string(how) != "close box") {
      EXPECT_EQ(executed, 1);
    }
  }
}

TEST(SessionHTML, ExitLinkOfTheStartPageEndsTheGame) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) { AddTextScript(p.FStartActions, sidShowHTML, "start.html"); }));
  WriteFileBytes(rig.Dir.File("start.html"), Bytes{'x'});
  rig.WS.OnDialog(TDialogKind::dkHTML, [&](TDialogLogic&) {
    TFakeHTMLView& v = *rig.WS.HTMLViews.at(0);
    v.Pages[rig.Dir.File("start.html")] = MenuPage(rig.Dir.Path() + "/");
    v.FinishLoad();
    v.Click(LinkTo(v, "ACT_EXIT_APP_NO_CONFIRM"));
    rig.WS.RunPosted();
  });
  rig.Start();
  EXPECT_TRUE(rig.WS.Terminated());
  EXPECT_EQ(rig.WS.DialogsOf(TDialogKind::dkHTML).at(0).Result, mrOK);
}

TEST(SessionHTML, PagesAreLookedUpBesideTheExecutableThePackageOrTheThirdArgument) {
  struct Case {
    const char* name;
    bool inExe;
    std::vector<std::string> extra;
    const char* page;
    std::string expected;  // relative to the test folder, or absolute when it starts with '/'
  };
  const Case cases[] = {
      {"appended package", true, {}, "p.html", "p.html"},
      {"package file", false, {}, "p.html", "pkgs/p.html"},
      {"third argument names the folder", false, {"-t", "@/pages/x"}, "p.html", "pages/p.html"},
      {"two arguments use the package's folder", false, {"-t"}, "p.html", "pkgs/p.html"},
      {"a drive is used as it is", true, {}, "C:\\pages\\p.html", "C:\\pages\\p.html"},
      {"an absolute path is used as it is", true, {}, "/srv/p.html", "/srv/p.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    const Bytes package = MakePackage(1);
    if (c.inExe) {
      rig.WriteExe(package);
    } else {
      std::filesystem::create_directories(rig.Dir.File("pkgs"));
      std::vector<std::string> extra;
      for (const std::string& e : c.extra) extra.push_back(e[0] == '@' ? rig.Dir.Path() + e.substr(1) : e);
      rig.WritePackageFile(package, extra, "pkgs/puzzle.jig");
    }
    TfrmMain& main = rig.Start();
    TScriptItem s;
    s.SetID(sidShowHTML);
    s.AddTextParameter(c.page);
    s.Execute();
    ASSERT_EQ(rig.WS.HTMLViews.size(), 1u);
    const std::string want = c.expected[0] == '/' || c.expected[1] == ':' ? c.expected : rig.Dir.File(c.expected);
    EXPECT_EQ(rig.WS.HTMLViews[0]->Navigations.at(0), want);
    EXPECT_EQ(main.HTMLPagePath(c.page), want);
  }
}

class SessionHTMLScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.WriteExe(MakePackage(3, [](TJigsawProject2& p) { p.FPictureOrder = 1; }));
    main = &rig.Start();
    WriteFileBytes(rig.Dir.File("page.html"), Bytes{'x'});
  }
  void Show(const std::string& param) {
    TScriptItem s;
    s.SetID(sidShowHTML);
    s.AddTextParameter(param);
    s.Execute();
  }
  TFakeHTMLView& View() { return *rig.WS.HTMLViews.at(0); }
  SessionRig rig;
  TfrmMain* main = nullptr;
};

TEST_F(SessionHTMLScreen, AfterStartTheScreenIsModelessCentredAndTheRoundRunsOn) {
  Show("page.html,300,200");
  ASSERT_NE(main->HTMLScreen(), nullptr);
  EXPECT_EQ(rig.WS.WindowsShown.back(), TDialogKind::dkHTML);
  EXPECT_TRUE(rig.WS.WindowVisible(*main->HTMLScreen()));
  EXPECT_EQ(main->HTMLScreen()->Left, (1024 - 300) / 2);
  EXPECT_EQ(main->HTMLScreen()->Top, (768 - 200) / 2);
  EXPECT_FALSE(main->Engine()->GamePaused());
  // The same screen serves the next page, and keeps its size when given none.
  Show("page.html");
  EXPECT_EQ(rig.WS.HTMLViews.size(), 1u);
  EXPECT_EQ(main->HTMLScreen()->Width(), 300);
  // One number is no size: the page is shown and the number ignored.
  Show("page.html,50");
  EXPECT_EQ(main->HTMLScreen()->Width(), 300);
  // A size no window can have: within the screen, or left as it was.
  Show("page.html,100000,2147483647");
  EXPECT_EQ(main->HTMLScreen()->Width(), 1024);
  EXPECT_EQ(main->HTMLScreen()->Height(), 768);
  Show("page.html,-5,0");
  EXPECT_EQ(main->HTMLScreen()->Width(), 1024);
  EXPECT_EQ(main->HTMLScreen()->Height(), 768);
  EXPECT_EQ(View().Navigations.size(), 5u);
}

TEST_F(SessionHTMLScreen, ASizeThatIsNoNumberShowsNothingAndLeavesTheRoundPaused) {
  try {
    Show("page.html,wide,200");
    ADD_FAILURE() << "no conversion error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "'wide' is not a valid integer value");
  }
  EXPECT_TRUE(View().Navigations.empty());
  EXPECT_FALSE(rig.WS.WindowVisible(*main->HTMLScreen()));
  EXPECT_TRUE(main->Engine()->GamePaused());
}

TEST_F(SessionHTMLScreen, AParameterOfTheWrongKindOrCountDoesNothing) {
  TScriptItem s;
  s.SetID(sidShowHTML);
  const int32_t v = 1;
  s.Parameter().Add(spkInteger, 4, &v);
  s.Execute();
  EXPECT_EQ(main->HTMLScreen(), nullptr);
  s.Parameter().Clear();
  s.Execute();
  EXPECT_EQ(main->HTMLScreen(), nullptr);
  EXPECT_FALSE(main->Engine()->GamePaused());
}

TEST_F(SessionHTMLScreen, PlayLinksStartTheirPictureOrSayTheIndexIsInvalid) {
  Show("page.html");
  TDoc d = TDoc::Page("Pictures");
  for (const char* cmd : {"ACT_PLAY_2", "ACT_PLAY_99"}) {
    const int32_t a = d.Add("A", 2);
    d.Elements[size_t(a)].Href = std::string("file:///x/") + cmd;
  }
  View().Pages[rig.Dir.File("page.html")] = d;
  View().FinishLoad();
  View().Click(3);
  rig.WS.RunPosted();
  EXPECT_EQ(main->RoundPictureID(), main->Project()->FPictures[2]->ID);
  EXPECT_FALSE(rig.WS.WindowVisible(*main->HTMLScreen())) << "a new round hides the screen";
  const uint32_t round = main->RoundNumber();
  View().Click(4);
  rig.WS.RunPosted();
  EXPECT_EQ(rig.WS.MessageTexts(), std::vector<std::string>{"Invalid picture index."});
  EXPECT_EQ(main->RoundNumber(), round);
}

TEST_F(SessionHTMLScreen, AMissingPageShowsTheErrorPageInTheSameScreen) {
  Show("missing.html");
  const std::string path = rig.Dir.File("missing.html");
  ASSERT_EQ(View().Cancelled, std::vector<std::string>{path});
  EXPECT_EQ(View().Navigations.back(), "about:blank");
  ASSERT_EQ(View().LoadedHTML.size(), 1u);
  EXPECT_EQ(View().LoadedHTML[0], ErrorPageHTML(path));
  View().FinishLoad();
  EXPECT_EQ(main->HTMLScreen()->Caption(), "Error Loading");
  EXPECT_TRUE(rig.WS.WindowVisible(*main->HTMLScreen())) << "the screen stays open";
}

TEST_F(SessionHTMLScreen, BestTimesPlaceholdersAreFilledFromTheCurrentLevel) {
  main->HighScore().AddScore({"Ann", 75, main->Level()});
  main->HighScore().AddScore({"", 3725, main->Level()});
  main->HighScore().AddScore({"Other level", 5, uint8_t((main->Level() + 1) % 4)});
  Show("page.html");
  TDoc d = TDoc::Page("Best times");
  const int32_t table = d.Add("TABLE", 2);
  for (int n = 0; n <= 9; ++n) {
    d.AddText(table, "[HIGHSCORE_NAME_" + std::to_string(n) + "|");
    d.AddText(table, (n == 9 ? "highscore_time_" : "HIGHSCORE_TIME_") + std::to_string(n) + "]");
  }
  View().Pages[rig.Dir.File("page.html")] = d;
  View().FinishLoad();
  std::string want = "[Ann|00:01:15][ |01:02:05]";
  for (int n = 2; n <= 9; ++n) want += "[ | ]";
  EXPECT_EQ(View().Text(), want);
}

TEST(SessionHTMLEntry, TheEntryPagesButtonEndsTheEntryAndItsFieldNamesTheWinner) {
  struct Case {
    const char* name;
    bool submit;           // press the form's button (else close the window)
    bool clickLinkFirst;   // a command link first: it must neither run nor close
    std::vector<std::string> recorded;
  };
  const Case cases[] = {
      {"submitted", true, false, {"Zoe"}},
      {"a command link first", true, true, {"Zoe"}},
      {"closed by its close box", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) {
      p.FHighscoreEntry.Enabled = 1;
      p.FHighscoreEntry.Html = "entry.html";
      p.FHighscoreEntry.Width = 420;
      p.FHighscoreEntry.Height = 300;
    }));
    WriteFileBytes(rig.Dir.File("entry.html"), Bytes{'x'});
    TfrmMain& main = rig.Start();
    const uint32_t round = main.RoundNumber();
    rig.WS.OnDialog(TDialogKind::dkHTML, [&](TDialogLogic& d) {
      EXPECT_EQ(d.ClientWidth, 420);
      TFakeHTMLView& v = *rig.WS.HTMLViews.back();
      TDoc page = TDoc::Page("Your name");
      const int32_t link = page.Add("A", 2);
      page.Elements[size_t(link)].Href = "file:///x/ACT_NEW_GAME";
      const int32_t form = page.Add("FORM", 2, {{"action", "ACT_NEW_HIGHSCORE_ENTRY"}});
      const int32_t field = page.Add("INPUT", form, {{"name", "HIGHSCORE_ENTRY_NAME"}});
      const int32_t ok = page.Add("INPUT", form, {{"type", "submit"}});
      v.Pages[rig.Dir.File("entry.html")] = page;
      v.FinishLoad();
      v.Doc.Elements[size_t(field)].Value = "Zoe";  // the player types
      if (c.clickLinkFirst) {
        EXPECT_FALSE(v.Click(link));
        rig.WS.RunPosted();
        EXPECT_EQ(d.ModalResult(), mrNone);
      }
      if (c.submit) {
        EXPECT_FALSE(v.Click(ok)) << "the form is never submitted by the browser";
        rig.WS.RunPosted();
      }
    });
    rig.WS.OnDialog(TDialogKind::dkWin);
    rig.WS.OnDialog(TDialogKind::dkHighScore);
    rig.WinByDrop();
    EXPECT_TRUE(rig.WS.DialogsOf(TDialogKind::dkBestTopTen).empty());
    EXPECT_EQ(RecordedNames(main), c.recorded);
    EXPECT_EQ(main.RoundNumber(), round) << "no command reached the dispatcher";
  }
}

// A game whose browser engine cannot be loaded shows no empty page: the start page is passed
// over and the round shown, and a winner's name is asked for by the built-in entry.
TEST(SessionHTMLWithoutEngine, PagesArePassedOverAndTheBuiltInEntryAsksTheName) {
  SessionRig rig;
  rig.WS.NoHTMLEngine = true;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) {
    AddTextScript(p.FStartActions, sidShowHTML, "start.html,640,480");
    p.FHighscoreEntry.Enabled = 1;
    p.FHighscoreEntry.Html = "entry.html";
  }));
  WriteFileBytes(rig.Dir.File("start.html"), Bytes{'x'});
  WriteFileBytes(rig.Dir.File("entry.html"), Bytes{'x'});
  TfrmMain& main = rig.Start();
  EXPECT_TRUE(rig.WS.DialogsOf(TDialogKind::dkHTML).empty());
  EXPECT_TRUE(rig.WS.View.Visible());
  ASSERT_NE(main.Engine(), nullptr);
  EXPECT_FALSE(main.Engine()->GamePaused()) << "the round runs";

  rig.WS.OnDialog(TDialogKind::dkBestTopTen, [](TDialogLogic& d) {
    static_cast<TNameEntryDialog&>(d).Name = "Zoe";
    d.ButtonClick(0);
  });
  rig.WS.OnDialog(TDialogKind::dkWin);
  rig.WS.OnDialog(TDialogKind::dkHighScore);
  rig.WinByDrop();
  EXPECT_TRUE(rig.WS.DialogsOf(TDialogKind::dkHTML).empty());
  EXPECT_EQ(RecordedNames(main), std::vector<std::string>{"Zoe"});
}

// ---- the screen on its own ----

class HTMLScreen : public ::testing::Test {
 protected:
  void SetUp() override { WriteFileBytes(page, Bytes{'x'}); }
  TFakeHTMLView& View() { return *ws.HTMLViews.at(0); }
  TempDir dir;
  const std::string page = dir.File("p.html");
  TFakeWindowSystem ws;
  TfrmHTML screen{ws};
};

TEST_F(HTMLScreen, FitsItselfToThePageWithinTheScreenAndNeverShrinks) {
  struct Case {
    const char* name;
    int32_t bodyW, bodyH;
    int32_t width, height;
    bool hideX, hideY;
  };
  const Case cases[] = {
      {"a 5000-pixel body on a 1024 screen", 5000, 300, 1024, 400, false, true},
      {"as wide as the screen", 1024, 400, 1024, 400, false, false},
      {"wider and taller than the window", 700, 500, 700, 500, false, false},
      {"narrower and lower: the window keeps its size", 300, 200, 600, 400, true, true},
      {"a tall page", 500, 5000, 600, 768, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmHTML s(ws);
    TFakeHTMLView& v = *ws.HTMLViews.back();
    TDoc d = TDoc::Page("t");
    d.ScrollWidth = c.bodyW;
    d.ScrollHeight = c.bodyH;
    v.Pages[page] = d;
    s.Navigate(page);
    v.FinishLoad();
    EXPECT_EQ(s.Width(), c.width);
    EXPECT_EQ(s.Height(), c.height);
    EXPECT_EQ(v.OverflowXHidden, c.hideX);
    EXPECT_EQ(v.OverflowYHidden, c.hideY);
    EXPECT_EQ(v.ViewWidth, c.width);
  }
}

TEST_F(HTMLScreen, OnlyTheFirstCompletedFrameIsPrepared) {
  int completed = 0;
  screen.OnComplete = [&](TObject*) { ++completed; };
  View().Doc = TDoc::Page("Top");
  View().Doc.Add("A", 2);
  screen.WebBrowser1NavigateComplete2(7);  // the top-level page completes its navigation first
  screen.WebBrowser1NavigateComplete2(8);  // an inner frame
  screen.WebBrowser1DocumentComplete(8);
  EXPECT_EQ(completed, 0) << "inner frames are ignored";
  EXPECT_TRUE(View().Subscribed.empty());
  screen.WebBrowser1DocumentComplete(7);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(screen.Caption(), "Top");
  EXPECT_EQ(View().Subscribed, std::set<int32_t>{3});
}

TEST_F(HTMLScreen, HooksLinksButtonsAndPushButtonsOnly) {
  TDoc d = TDoc::Page();
  d.Add("A", 2);
  d.Add("BUTTON", 2);
  d.Add("INPUT", 2, {{"type", "reset"}});
  d.Add("INPUT", 2, {{"type", "image"}});
  d.Add("INPUT", 2);
  d.Add("IMG", 2);
  View().Pages[page] = d;
  screen.Navigate(page);
  View().FinishLoad();
  EXPECT_EQ(View().Subscribed, (std::set<int32_t>{3, 4, 5}));
  EXPECT_EQ(screen.Caption(), "") << "a page without a title leaves the caption empty";
}

TEST_F(HTMLScreen, WithAnEmptyTableEveryPlaceholderBecomesASpace) {
  THighScore empty;
  screen.SetHighScore(&empty);
  TDoc d = TDoc::Page();
  std::string text;
  for (int n = 0; n <= 9; ++n) text += "HIGHSCORE_NAME_" + std::to_string(n) + "/highscore_time_" + std::to_string(n) + ";";
  d.AddText(2, text);
  View().Pages[page] = d;
  screen.Navigate(page);
  View().FinishLoad();
  std::string want;
  for (int n = 0; n <= 9; ++n) want += " / ;";
  EXPECT_EQ(View().Text(), want);
}

TEST_F(HTMLScreen, AClickPostedForAScreenThatIsGoneIsDropped) {
  auto s = std::make_unique<TfrmHTML>(ws);
  TFakeHTMLView& v = *ws.HTMLViews.back();
  int runs = 0;
  s->SetCustomExecuteEvent([&](TObject*, TScriptItem&) { ++runs; });
  TDoc d = TDoc::Page();
  const int32_t a = d.Add("A", 2);
  d.Elements[size_t(a)].Href = "ACT_NEW_GAME";
  v.Pages[page] = d;
  s->Navigate(page);
  v.FinishLoad();
  v.Click(a);
  s.reset();
  ws.RunPosted();
  EXPECT_EQ(runs, 0);
}

TEST(SplitCommaText, AsStringListsReadIt) {
  struct Case {
    const char* text;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {"page.html,640,480", {"page.html", "640", "480"}},
      {"page.html, 640 , 480", {"page.html", "640", "480"}},
      {"\"my page.html\",640,480", {"my page.html", "640", "480"}},
      {"my page.html", {"my", "page.html"}},
      {"", {}},
      {"a,", {"a", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitCommaText(c.text), c.values);
  }
}
}  // namespace
