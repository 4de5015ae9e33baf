// SPDX-License-Identifier: GPL-2.0-or-later
// HTML screens in the session: script ID 13, the closing step after every action, the HTML
// name entry after a win, and the screen's own page handling on the fake view.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/all_layers.h"
#include "scripts/html_event_sink.h"
#include "scripts/html_screen.h"
#include "session/session_test_util.h"

namespace {
using Doc = FakeHtmlView::FakeDocument;

// A page with one link per command and a button, as a page author writes them.
Doc menuPage(const std::string& dir) {
  Doc d = Doc::page("Start");
  for (const char* cmd : {"ACT_CLOSE", "ACT_PLAY_1", "ACT_NEW_GAME", "ACT_EXIT_APP_NO_CONFIRM"}) {
    const int32_t a = d.add("A", 2);
    // The link is a full address in the page's folder, not the bare command, so the command has to
    // be cut out of it.
    d.elements[size_t(a)].href = "file://" + dir + cmd;
    d.addText(a, cmd);
  }
  // The button has no href and carries its command in its name. It is added last, so a test can
  // reach it as elementCount() - 1.
  d.add("BUTTON", 2, {{"name", "ACT_CLOSE"}});
  return d;
}
// The names in the best times of the round's level, best first.
std::vector<std::string> recordedNames(GameSession& main) {
  std::vector<std::string> names;
  // Unused places are left out, so a level without any times gives an empty list.
  for (const HighScoreEntry& e : main.highScore().entries(main.level()))
    if (!e.empty()) names.push_back(e.name);
  return names;
}
// Gives the index of the first link whose address yields the command, or -1. The tests pass the
// result straight to click, so the command has to be on the page.
int32_t linkTo(const FakeHtmlView& v, const std::string& command) {
  for (int32_t i = 0; i < v.elementCount(); ++i)
    if (v.tagName(i) == "A" && commandOfLink(v.anchorHref(i)) == command) return i;
  return -1;
}

TEST(SessionHtml, AStartActionShowsItsPageModallyBesideTheExecutableAtItsSize) {
  SessionRig rig;
  rig.writeExe(makePackage(3, [](PuzzleProject& p) {
    p.pictureOrder = 1;
    addTextScript(p.startActions, script_id::kShowHtml, "start.html,640,480");
  }));
  // The file has to exist, or the screen would show its error page. One byte is enough, since the
  // fake view takes the content from its pages map.
  writeFileBytes(rig.dir.file("start.html"), Bytes{'x'});
  // Both start as the opposite of what is expected below, so the checks fail if the dialog never
  // opens.
  bool mainVisible = true, roundPaused = false;
  // Runs inside rig.start(), while the screen is modal. That is why rig.main is still null here
  // and the findings are carried out in local variables.
  rig.ws.onDialog(DialogKind::Html, [&](DialogModel& d) {
    mainVisible = rig.ws.view.visible();
    roundPaused = rig.main == nullptr;  // the window is still being built
    FakeHtmlView& v = *rig.ws.htmlViews.at(0);
    EXPECT_EQ(v.navigations, std::vector<std::string>{rig.dir.file("start.html")});
    EXPECT_EQ(d.clientWidth, 640);
    EXPECT_EQ(d.clientHeight, 480);
    // The content must be in the map before finishLoad, which completes the page and brings up its
    // title and links.
    v.pages[rig.dir.file("start.html")] = menuPage(rig.dir.path() + "/");
    v.finishLoad();
    EXPECT_EQ(d.caption(), "Start");
    v.click(linkTo(v, "ACT_PLAY_1"));
    EXPECT_EQ(d.modalResult(), modal_result::kNone) << "the command runs after the click has returned";
    // The click has only posted the command. Running the queue executes it, and that is what
    // closes the screen.
    rig.ws.runPosted();
  });
  GameSession& main = rig.start();
  EXPECT_FALSE(mainVisible);
  EXPECT_TRUE(roundPaused);
  const auto shown = rig.ws.dialogsOf(DialogKind::Html);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].result, modal_result::kOk) << "the action closed the modal screen";
  // The number in the link counts from 0: ACT_PLAY_1 is pictures[1], the second of the three.
  EXPECT_EQ(main.roundPictureId(), main.project()->pictures[1]->id);
  EXPECT_FALSE(main.board()->gamePaused()) << "the new round runs";
  EXPECT_TRUE(rig.ws.view.visible());
}

TEST(SessionHtml, ClosingTheStartPageByItsCloseLinkResumesTheRound) {
  for (const char* how : {"link", "button", "close box"}) {
    SCOPED_TRACE(how);
    SessionRig rig;
    rig.writeExe(makePackage(1, [](PuzzleProject& p) { addTextScript(p.startActions, script_id::kShowHtml, "start.html"); }));
    writeFileBytes(rig.dir.file("start.html"), Bytes{'x'});
    int32_t executed = 0;
    rig.ws.onDialog(DialogKind::Html, [&](DialogModel&) {
      FakeHtmlView& v = *rig.ws.htmlViews.at(0);
      v.pages[rig.dir.file("start.html")] = menuPage(rig.dir.path() + "/");
      v.finishLoad();
      const std::string kind = how;
      if (kind == "link") v.click(linkTo(v, "ACT_CLOSE"));
      // The button is the last element of menuPage. For the close box neither line clicks
      // anything, and the dialog ends without a command.
      if (kind == "button") v.click(v.elementCount() - 1);
      executed = rig.ws.runPosted();
    });
    GameSession& main = rig.start();
    ASSERT_EQ(rig.ws.dialogsOf(DialogKind::Html).size(), 1u);
    // All three ways end in kCancel, unlike a command such as ACT_PLAY_1, which closes the screen
    // with kOk.
    EXPECT_EQ(rig.ws.dialogsOf(DialogKind::Html)[0].result, modal_result::kCancel);
    EXPECT_FALSE(main.board()->gamePaused());
    EXPECT_EQ(rig.ws.messages.size(), 0u);
    if (std::string(how) != "close box") {
      // Closing by link or button is one posted call, no more.
      EXPECT_EQ(executed, 1);
    }
  }
}

TEST(SessionHtml, ExitLinkOfTheStartPageEndsTheGame) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) { addTextScript(p.startActions, script_id::kShowHtml, "start.html"); }));
  writeFileBytes(rig.dir.file("start.html"), Bytes{'x'});
  rig.ws.onDialog(DialogKind::Html, [&](DialogModel&) {
    FakeHtmlView& v = *rig.ws.htmlViews.at(0);
    v.pages[rig.dir.file("start.html")] = menuPage(rig.dir.path() + "/");
    v.finishLoad();
    v.click(linkTo(v, "ACT_EXIT_APP_NO_CONFIRM"));
    rig.ws.runPosted();
  });
  // The exit command runs while start-up is still inside the modal page, so start() has to come
  // back from a game that is already ended.
  rig.start();
  EXPECT_TRUE(rig.ws.terminated());
  EXPECT_EQ(rig.ws.dialogsOf(DialogKind::Html).at(0).result, modal_result::kOk);
}

TEST(SessionHtml, PagesAreLookedUpBesideTheExecutableThePackageOrTheThirdArgument) {
  struct Case {
    const char* name;
    bool inExe;
    std::vector<std::string> extra;
    const char* page;
    std::string expected;  // relative to the test folder, or absolute when it starts with '/'
  };
  // A relative page is looked up beside the executable if the package is appended to it, else
  // beside the package file, unless a third argument names another place. Of that argument only
  // the folder counts: "@/pages/x" becomes pages/x in the test folder, x is dropped, and p.html is
  // found as pages/p.html. Paths with a drive or a leading slash are left alone.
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
    const Bytes package = makePackage(1);
    if (c.inExe) {
      rig.writeExe(package);
    } else {
      std::filesystem::create_directories(rig.dir.file("pkgs"));
      std::vector<std::string> extra;
      // The test folder is known only at run time, so '@' stands for it in the table.
      for (const std::string& e : c.extra) extra.push_back(e[0] == '@' ? rig.dir.path() + e.substr(1) : e);
      rig.writePackageFile(package, extra, "pkgs/puzzle.jig");
    }
    GameSession& main = rig.start();
    ScriptCall s;
    s.setId(script_id::kShowHtml);
    s.addTextParameter(c.page);
    s.execute(main.scriptExecutor());
    ASSERT_EQ(rig.ws.htmlViews.size(), 1u);
    // A leading '/' or a ':' as second character marks an absolute path; anything else is taken
    // from the test folder. Reading the second character relies on every expected path having at
    // least two.
    const std::string want = c.expected[0] == '/' || c.expected[1] == ':' ? c.expected : rig.dir.file(c.expected);
    EXPECT_EQ(rig.ws.htmlViews[0]->navigations.at(0), want);
    // The session's own lookup has to agree with the path the view was really sent to.
    EXPECT_EQ(main.htmlPagePath(c.page), want);
  }
}

class SessionHtmlScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    m_rig.writeExe(makePackage(3, [](PuzzleProject& p) { p.pictureOrder = 1; }));
    // Start-up is over before any test asks for a page, so these screens open beside a running
    // round instead of modally.
    m_main = &m_rig.start();
    writeFileBytes(m_rig.dir.file("page.html"), Bytes{'x'});
  }
  // Page, width and height travel as one comma-separated text, as in a package's own action; the
  // size may be missing.
  void show(const std::string& param) {
    ScriptCall s;
    s.setId(script_id::kShowHtml);
    s.addTextParameter(param);
    s.execute(m_main->scriptExecutor());
  }
  // The session makes its screen on first use, so a test has to call show before it; until then
  // at(0) throws.
  FakeHtmlView& view() { return *m_rig.ws.htmlViews.at(0); }
  SessionRig m_rig;
  GameSession* m_main = nullptr;
};

TEST_F(SessionHtmlScreen, AfterStartTheScreenIsModelessCentredAndTheRoundRunsOn) {
  show("page.html,300,200");
  ASSERT_NE(m_main->htmlScreen(), nullptr);
  EXPECT_EQ(m_rig.ws.windowsShown.back(), DialogKind::Html);
  EXPECT_TRUE(m_rig.ws.windowVisible(*m_main->htmlScreen()));
  // For 300 by 200 on the 1024 by 768 screen this gives left 362 and top 284.
  EXPECT_EQ(m_main->htmlScreen()->left, (1024 - 300) / 2);
  EXPECT_EQ(m_main->htmlScreen()->top, (768 - 200) / 2);
  EXPECT_FALSE(m_main->board()->gamePaused());
  // The same screen serves the next page, and keeps its size when given none.
  show("page.html");
  EXPECT_EQ(m_rig.ws.htmlViews.size(), 1u);
  EXPECT_EQ(m_main->htmlScreen()->width(), 300);
  // One number is no size: the page is shown and the number ignored.
  show("page.html,50");
  EXPECT_EQ(m_main->htmlScreen()->width(), 300);
  // A size no window can have: within the screen, or left as it was.
  show("page.html,100000,2147483647");
  // Each side is cut to the screen on its own: 100000 becomes 1024 and 2147483647, the largest
  // 32-bit value, becomes 768.
  EXPECT_EQ(m_main->htmlScreen()->width(), 1024);
  EXPECT_EQ(m_main->htmlScreen()->height(), 768);
  show("page.html,-5,0");
  // Neither -5 nor 0 is a size, so the window keeps the 1024 by 768 of the call before.
  EXPECT_EQ(m_main->htmlScreen()->width(), 1024);
  EXPECT_EQ(m_main->htmlScreen()->height(), 768);
  // All five calls navigated, including those whose size was ignored.
  EXPECT_EQ(view().navigations.size(), 5u);
}

TEST_F(SessionHtmlScreen, ASizeThatIsNoNumberShowsNothingAndTheRoundGoesOnAfterTheMessage) {
  bool pausedDuringMessage = false;
  // The pause lasts only as long as the message, so it has to be sampled from inside it.
  m_rig.ws.duringMessage = [&](const std::string&) { pausedDuringMessage = m_main->board()->gamePaused(); };
  show("page.html,wide,200");
  EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{"'wide' is not a valid integer value"});
  EXPECT_EQ(m_rig.ws.messages.at(0).type, MessageBoxIcon::Error);
  EXPECT_TRUE(pausedDuringMessage);
  EXPECT_TRUE(view().navigations.empty());
  // The screen object has been made by now although its page was refused; it just must not be
  // visible. A wrong kind of argument, by contrast, leaves no screen at all.
  EXPECT_FALSE(m_rig.ws.windowVisible(*m_main->htmlScreen()));
  EXPECT_FALSE(m_main->board()->gamePaused());
}

// The size is read by the integer rule: an optional sign, then decimal digits and nothing else.
TEST_F(SessionHtmlScreen, ASizeIsAWholeNumberOrRefused) {
  // Quotes keep a value with spaces together, since a bare space would split it. "0042" is read as
  // decimal 42, not as octal 34, and 2147483648 is refused because it is one above the 32-bit
  // limit. "-0" is a valid number but no usable size, so it is accepted without a message and the
  // width stays at 300.
  struct Case {
    const char* width;  // as written in the action, quotes and all
    int32_t shown;      // the width the screen gets; 0: refused
    const char* refused;
  } const cases[] = {
      {"600px", 0, "600px"},   {"12abc", 0, "12abc"}, {"\"1 2\"", 0, "1 2"}, {"\"\"", 0, ""},
      {"\" 7\"", 0, " 7"},     {"+", 0, "+"},         {"0x20", 0, "0x20"},   {"2147483648", 0, "2147483648"},
      {"+7", 7, nullptr},      {"0042", 42, nullptr}, {"-0", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Puts the width back to 300 for each case; otherwise the 7 or 42 of an accepted case would
    // carry over into the next.
    show("page.html,300,200");
    // Counted after the resetting call, so that only the page of the case itself can add to it.
    const size_t shown = view().navigations.size();
    m_rig.ws.messages.clear();
    show(std::string("page.html,") + c.width + ",200");
    if (c.refused) {
      EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{std::string("'") + c.refused +
                                                                  "' is not a valid integer value"});
      EXPECT_EQ(view().navigations.size(), shown) << "no page after a refused size";
    } else {
      EXPECT_TRUE(m_rig.ws.messageTexts().empty());
      // A zero in the table that was not refused means the width was left as it was, at 300.
      EXPECT_EQ(m_main->htmlScreen()->width(), c.shown ? c.shown : 300);
      EXPECT_EQ(view().navigations.size(), shown + 1);
    }
  }
}

TEST_F(SessionHtmlScreen, AParameterOfTheWrongKindOrCountDoesNothing) {
  ScriptCall s;
  s.setId(script_id::kShowHtml);
  const int32_t v = 1;
  // An integer where the command expects text. The second call below has no argument at all.
  s.arguments().append(argument_kind::kInteger, 4, &v);
  s.execute(m_main->scriptExecutor());
  EXPECT_EQ(m_main->htmlScreen(), nullptr);
  s.arguments().clear();
  s.execute(m_main->scriptExecutor());
  EXPECT_EQ(m_main->htmlScreen(), nullptr);
  EXPECT_FALSE(m_main->board()->gamePaused());
}

TEST_F(SessionHtmlScreen, PlayLinksStartTheirPictureOrSayTheIndexIsInvalid) {
  show("page.html");
  Doc d = Doc::page("Pictures");
  for (const char* cmd : {"ACT_PLAY_2", "ACT_PLAY_99"}) {
    const int32_t a = d.add("A", 2);
    // Only the last part of the address matters; the folder /x/ need not exist.
    d.elements[size_t(a)].href = std::string("file:///x/") + cmd;
  }
  view().pages[m_rig.dir.file("page.html")] = d;
  view().finishLoad();
  // The first element added to a fresh fake page has index 3, so 3 is ACT_PLAY_2 and 4 is
  // ACT_PLAY_99.
  view().click(3);
  m_rig.ws.runPosted();
  EXPECT_EQ(m_main->roundPictureId(), m_main->project()->pictures[2]->id);
  EXPECT_FALSE(m_rig.ws.windowVisible(*m_main->htmlScreen())) << "a new round hides the screen";
  // Taken after the first link has started its round, so the comparison below covers the refused
  // one alone.
  const uint32_t round = m_main->roundCount();
  // The screen is hidden by now but its page is still loaded, so the second link can be clicked.
  // With three pictures 99 is out of range: a message appears and no round starts.
  view().click(4);
  m_rig.ws.runPosted();
  EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{"Invalid picture index."});
  EXPECT_EQ(m_main->roundCount(), round);
}

TEST_F(SessionHtmlScreen, AMissingPageShowsTheErrorPageInTheSameScreen) {
  show("missing.html");
  const std::string path = m_rig.dir.file("missing.html");
  // The navigation to the missing file is called off, and the view gets a blank page and the
  // generated error text in its place.
  ASSERT_EQ(view().cancelled, std::vector<std::string>{path});
  EXPECT_EQ(view().navigations.back(), "about:blank");
  ASSERT_EQ(view().loadedHtml.size(), 1u);
  EXPECT_EQ(view().loadedHtml[0], errorPageHtml(path));
  view().finishLoad();
  // The caption comes from the title of the error page, so it is set like that of any other page
  // once loading has finished.
  EXPECT_EQ(m_main->htmlScreen()->caption(), "Error Loading");
  EXPECT_TRUE(m_rig.ws.windowVisible(*m_main->htmlScreen())) << "the screen stays open";
}

TEST_F(SessionHtmlScreen, BestTimesPlaceholdersAreFilledFromTheCurrentLevel) {
  // Times are in seconds: 75 is shown as 00:01:15, and 3725 as 01:02:05, that is 3600 + 2 * 60 +
  // 5. The lower time takes place 0.
  m_main->highScore().addScore({"Ann", 75, m_main->level()});
  m_main->highScore().addScore({"", 3725, m_main->level()});
  // Five seconds would be the best time of all, so it would take place 0 if levels were mixed. The
  // modulo keeps the other level between 0 and 3.
  m_main->highScore().addScore({"Other level", 5, uint8_t((m_main->level() + 1) % 4)});
  show("page.html");
  Doc d = Doc::page("Best times");
  const int32_t table = d.add("TABLE", 2);
  for (int n = 0; n <= 9; ++n) {
    d.addText(table, "[HIGHSCORE_NAME_" + std::to_string(n) + "|");
    // The last time placeholder is in lower case, so matching must not depend on case. Name and
    // time are separate texts, each filled on its own.
    d.addText(table, (n == 9 ? "highscore_time_" : "HIGHSCORE_TIME_") + std::to_string(n) + "]");
  }
  view().pages[m_rig.dir.file("page.html")] = d;
  view().finishLoad();
  // The entry without a name shows a space, and so do both fields of the eight unused places from
  // 2 to 9.
  std::string want = "[Ann|00:01:15][ |01:02:05]";
  for (int n = 2; n <= 9; ++n) want += "[ | ]";
  EXPECT_EQ(view().text(), want);
}

TEST(SessionHtmlEntry, TheEntryPagesButtonEndsTheEntryAndItsFieldNamesTheWinner) {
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
    rig.writeExe(makePackage(1, [](PuzzleProject& p) {
      p.highscoreEntry.enabled = 1;
      p.highscoreEntry.html = "entry.html";
      p.highscoreEntry.width = 420;
      p.highscoreEntry.height = 300;
    }));
    writeFileBytes(rig.dir.file("entry.html"), Bytes{'x'});
    GameSession& main = rig.start();
    const uint32_t round = main.roundCount();
    rig.ws.onDialog(DialogKind::Html, [&](DialogModel& d) {
      EXPECT_EQ(d.clientWidth, 420);
      // The entry's view is the one made last, hence back().
      FakeHtmlView& v = *rig.ws.htmlViews.back();
      Doc page = Doc::page("Your name");
      const int32_t link = page.add("A", 2);
      page.elements[size_t(link)].href = "file:///x/ACT_NEW_GAME";
      // Here the command sits in the form's action, not on the submit button, so a click on the
      // button has to be traced to its form.
      const int32_t form = page.add("FORM", 2, {{"action", "ACT_NEW_HIGHSCORE_ENTRY"}});
      const int32_t field = page.add("INPUT", form, {{"name", "HIGHSCORE_ENTRY_NAME"}});
      const int32_t ok = page.add("INPUT", form, {{"type", "submit"}});
      v.pages[rig.dir.file("entry.html")] = page;
      v.finishLoad();
      // Typed into v.doc, the document the view has loaded, and only after finishLoad; page was
      // handed over before and is no longer read.
      v.doc.elements[size_t(field)].value = "Zoe";  // the player types
      if (c.clickLinkFirst) {
        // A false result means the browser must not follow the link. The queue is run afterwards
        // to show that nothing was posted that would start a game or close the entry.
        EXPECT_FALSE(v.click(link));
        rig.ws.runPosted();
        EXPECT_EQ(d.modalResult(), modal_result::kNone);
      }
      if (c.submit) {
        EXPECT_FALSE(v.click(ok)) << "the form is never submitted by the browser";
        rig.ws.runPosted();
      }
    });
    rig.ws.onDialog(DialogKind::RoundEnd);
    rig.ws.onDialog(DialogKind::HighScoreList);
    // The win brings up the name entry and the later dialogs, so their handlers have to be in
    // place before it.
    rig.winByDrop();
    EXPECT_TRUE(rig.ws.dialogsOf(DialogKind::NameEntry).empty());
    // Closing the window without the button records nothing, although "Zoe" is already in the
    // field.
    EXPECT_EQ(recordedNames(main), c.recorded);
    EXPECT_EQ(main.roundCount(), round) << "no command reached the dispatcher";
  }
}

// A game whose browser engine cannot be loaded shows no empty page: the start page is passed
// over and the round shown, and a winner's name is asked for by the built-in entry.
TEST(SessionHtmlWithoutEngine, PagesArePassedOverAndTheBuiltInEntryAsksTheName) {
  SessionRig rig;
  // Must be set before start(), because the start page would be opened in there.
  rig.ws.noHtmlEngine = true;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) {
    addTextScript(p.startActions, script_id::kShowHtml, "start.html,640,480");
    p.highscoreEntry.enabled = 1;
    p.highscoreEntry.html = "entry.html";
  }));
  writeFileBytes(rig.dir.file("start.html"), Bytes{'x'});
  // Both files exist, so it is the engine and not a missing page that makes the session pass them
  // over.
  writeFileBytes(rig.dir.file("entry.html"), Bytes{'x'});
  GameSession& main = rig.start();
  EXPECT_TRUE(rig.ws.dialogsOf(DialogKind::Html).empty());
  EXPECT_TRUE(rig.ws.view.visible());
  ASSERT_NE(main.board(), nullptr);
  EXPECT_FALSE(main.board()->gamePaused()) << "the round runs";

  rig.ws.onDialog(DialogKind::NameEntry, [](DialogModel& d) {
    // The name goes in first, since the button press ends the dialog with whatever the model holds
    // at that moment.
    static_cast<NameEntryDialogModel&>(d).name = "Zoe";
    d.buttonClick(0);
  });
  rig.ws.onDialog(DialogKind::RoundEnd);
  rig.ws.onDialog(DialogKind::HighScoreList);
  rig.winByDrop();
  EXPECT_TRUE(rig.ws.dialogsOf(DialogKind::Html).empty());
  EXPECT_EQ(recordedNames(main), std::vector<std::string>{"Zoe"});
}

// ---- the screen on its own ----

class HtmlScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { writeFileBytes(m_page, Bytes{'x'}); }
  // The view of m_screen, the first one made. Tests that build a second screen take its view with
  // back().
  FakeHtmlView& view() { return *m_ws.htmlViews.at(0); }
  // The order of these members matters: m_page is built from m_dir and m_screen from m_ws, so each
  // must come after what it uses. Destruction runs the other way, and the screen goes before its
  // window system.
  TempDir m_dir;
  const std::string m_page = m_dir.file("p.html");
  FakeWindowSystem m_ws;
  HtmlScreen m_screen{m_ws};
};

TEST_F(HtmlScreenTest, FitsItselfToThePageWithinTheScreenAndNeverShrinks) {
  struct Case {
    const char* name;
    int32_t bodyW, bodyH;
    int32_t width, height;
    bool hideX, hideY;
  };
  // A new screen is 600 by 400. Each side grows to the page but not beyond 1024 by 768, and
  // scrolling is hidden only where the page is smaller than the resulting window. A body of 5000
  // by 300 gives 1024 by 400: the width still needs scrolling, the height does not. A page that
  // fits exactly hides nothing.
  const Case cases[] = {
      {"a 5000-pixel body on a 1024 screen", 5000, 300, 1024, 400, false, true},
      {"as wide as the screen", 1024, 400, 1024, 400, false, false},
      {"wider and taller than the window", 700, 500, 700, 500, false, false},
      {"narrower and lower: the window keeps its size", 300, 200, 600, 400, true, true},
      {"a tall page", 500, 5000, 600, 768, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own screen: a window never shrinks, so the size reached in one case
    // would spoil the next.
    HtmlScreen s(m_ws);
    FakeHtmlView& v = *m_ws.htmlViews.back();
    Doc d = Doc::page("t");
    d.scrollWidth = c.bodyW;
    d.scrollHeight = c.bodyH;
    v.pages[m_page] = d;
    s.navigate(m_page);
    v.finishLoad();
    EXPECT_EQ(s.width(), c.width);
    EXPECT_EQ(s.height(), c.height);
    EXPECT_EQ(v.overflowXHidden, c.hideX);
    EXPECT_EQ(v.overflowYHidden, c.hideY);
    EXPECT_EQ(v.viewWidth, c.width);
  }
}

TEST_F(HtmlScreenTest, OnlyTheFirstCompletedFrameIsPrepared) {
  int completed = 0;
  m_screen.onComplete = [&](EventSender*) { ++completed; };
  view().doc = Doc::page("Top");
  view().doc.add("A", 2);
  // The handlers are called by hand here, without navigate. 7 and 8 only tell two frames apart;
  // the first to complete its navigation is taken for the page itself.
  m_screen.webBrowser1NavigateComplete2(7);  // the top-level page completes its navigation first
  m_screen.webBrowser1NavigateComplete2(8);  // an inner frame
  m_screen.webBrowser1DocumentComplete(8);
  EXPECT_EQ(completed, 0) << "inner frames are ignored";
  EXPECT_TRUE(view().subscribed.empty());
  // Frame 8 has completed its document already, yet caption, hooks and onComplete all waited for
  // frame 7.
  m_screen.webBrowser1DocumentComplete(7);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(m_screen.caption(), "Top");
  EXPECT_EQ(view().subscribed, std::set<int32_t>{3});
}

// A page asked for while the one before was loading: when that one's document completes after
// all, the screen prepares nothing; only the page asked for last is filled and hooked.
TEST_F(HtmlScreenTest, AnEarlierPageThatCompletesLateIsNotPrepared) {
  const std::string next = m_dir.file("next.html");
  writeFileBytes(next, Bytes{'x'});
  HighScoreTable table;
  table.addScore({"Ann", 5, 0});
  m_screen.setHighScore(&table);
  std::vector<std::string> prepared;
  m_screen.onComplete = [&](EventSender*) { prepared.push_back(m_screen.caption()); };
  Doc first = Doc::page("First");
  first.add("A", 2);
  first.addText(2, "HIGHSCORE_NAME_0");
  Doc second = Doc::page("Second");
  // This paragraph moves the button to index 4, while the link of the first page has index 3, so
  // the subscribed set tells which page was hooked.
  second.add("P", 2);
  second.add("BUTTON", 2);
  second.addText(2, "HIGHSCORE_NAME_0");
  view().pages[m_page] = first;
  view().pages[next] = second;
  m_screen.navigate(m_page);
  view().completeNavigation();
  m_screen.navigate(next);
  // The first page completes its document only after the second was asked for. Its content is now
  // in the view, but its placeholder must stay unfilled and its link unhooked.
  view().completeDocument(m_page);
  EXPECT_TRUE(prepared.empty());
  EXPECT_TRUE(view().subscribed.empty());
  EXPECT_EQ(view().text(), "HIGHSCORE_NAME_0");
  // The caption from before any page is still there; "First" would mean that the late page had
  // been prepared.
  EXPECT_EQ(m_screen.caption(), "HTML");
  view().finishLoad();
  EXPECT_EQ(prepared, std::vector<std::string>{"Second"});
  EXPECT_EQ(view().subscribed, std::set<int32_t>{4});
  EXPECT_EQ(view().text(), "Ann");
}

TEST_F(HtmlScreenTest, HooksLinksButtonsAndPushButtonsOnly) {
  Doc d = Doc::page();
  d.add("A", 2);
  d.add("BUTTON", 2);
  d.add("INPUT", 2, {{"type", "reset"}});
  d.add("INPUT", 2, {{"type", "image"}});
  d.add("INPUT", 2);
  d.add("IMG", 2);
  view().pages[m_page] = d;
  m_screen.navigate(m_page);
  view().finishLoad();
  // The elements have the indices 3 to 8 in the order added: link, button and reset input are
  // hooked. The image input, the input without a type, which HTML treats as a text field, and the
  // picture are not.
  EXPECT_EQ(view().subscribed, (std::set<int32_t>{3, 4, 5}));
  EXPECT_EQ(m_screen.caption(), "") << "a page without a title leaves the caption empty";
}

TEST_F(HtmlScreenTest, WithAnEmptyTableEveryPlaceholderBecomesASpace) {
  // A table that is set but has no entries; the placeholders must still be replaced, not left
  // standing in the page.
  HighScoreTable empty;
  m_screen.setHighScore(&empty);
  Doc d = Doc::page();
  std::string text;
  // All twenty placeholders share one text, upper and lower case mixed, so replacing must go on
  // after the first hit. Each pair such as HIGHSCORE_NAME_0/highscore_time_0; ends up as " / ;".
  for (int n = 0; n <= 9; ++n) text += "HIGHSCORE_NAME_" + std::to_string(n) + "/highscore_time_" + std::to_string(n) + ";";
  d.addText(2, text);
  view().pages[m_page] = d;
  m_screen.navigate(m_page);
  view().finishLoad();
  std::string want;
  for (int n = 0; n <= 9; ++n) want += " / ;";
  EXPECT_EQ(view().text(), want);
}

TEST_F(HtmlScreenTest, AClickPostedForAScreenThatIsGoneIsDropped) {
  // Held by pointer so that the test can destroy it while its click is still waiting.
  auto s = std::make_unique<HtmlScreen>(m_ws);
  FakeHtmlView& v = *m_ws.htmlViews.back();
  int runs = 0;
  s->setCustomExecuteEvent([&](EventSender*, ScriptCall&) { ++runs; });
  Doc d = Doc::page();
  const int32_t a = d.add("A", 2);
  d.elements[size_t(a)].href = "ACT_NEW_GAME";
  v.pages[m_page] = d;
  s->navigate(m_page);
  v.finishLoad();
  v.click(a);
  // The screen goes between the click and the running of the queue. The posted call is still in
  // there and has to notice that its screen no longer exists.
  s.reset();
  m_ws.runPosted();
  EXPECT_EQ(runs, 0);
}

TEST(SplitCommaText, AsStringListsReadIt) {
  struct Case {
    const char* text;
    std::vector<std::string> values;
  };
  // Outside quotes a space separates as well as a comma, so an unquoted "my page.html" falls into
  // two values, while blanks around a comma add none. An empty text gives no values at all, but a
  // comma at the end adds an empty one: "a," has two.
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
    EXPECT_EQ(splitCommaText(c.text), c.values);
  }
}
}  // namespace
