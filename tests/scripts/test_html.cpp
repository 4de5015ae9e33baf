// SPDX-License-Identifier: GPL-2.0-or-later
// The click sink, its command parser and the document operations, on a hand-made document.

#include <gtest/gtest.h>

#include <cstring>

#include "scripts/html_event_sink.h"
#include "scripts/script_ids.h"
#include "support/fakes/fake_html_view.h"
#include "support/test_files.h"

namespace {
using TDoc = TFakeHTMLView::TDocument;

int32_t IntParam(const TScriptItem& s) {
  int32_t v = 0;
  std::memcpy(&v, s.Parameter().Items(0).Data.data(), 4);
  return v;
}
std::string TextParam(const TScriptItem& s) {
  const auto& d = s.Parameter().Items(0).Data;
  return std::string(d.begin(), d.end());
}

// A sink on a view whose page is loaded, recording what it executes.
struct SinkFixture : testing::Test {
  SinkFixture() {
    sink.SetBrowser(&view);
    view.OnClick = [this](TObject*, int32_t Source, bool& rv) { sink.Click(Source, rv); };
    sink.SetOnExecute([this](TObject*, TScriptItem& s) {
      executed.push_back(s.ID());
      if (s.Parameter().Count() == 1 && s.Parameter().Items(0).Kind == spkText) texts.push_back(TextParam(s));
    });
  }
  void Load(TDoc d) {
    view.Pages["page.html"] = std::move(d);
    view.Navigate("page.html");
    view.FinishLoad();
    for (int32_t i = 0; i < view.ElementCount(); ++i)
      if (view.TagName(i) == "A" || view.TagName(i) == "BUTTON" || view.TagName(i) == "INPUT") view.SubscribeClick(i);
  }
  TFakeHTMLView view;
  THTMLEventSink sink;
  std::vector<int32_t> executed;
  std::vector<std::string> texts;
};
}  // namespace

TEST(ParseCommand, EveryRowOfTheVocabulary) {
  struct Case {
    const char* name;
    const char* text;
    int32_t id;
    int32_t integer;       // for sidPlayPicture
    const char* textParam;  // for sidOpenHidden and sidOpenDocument; null: parameters untouched
  };
  const Case cases[] = {
      {"close", "ACT_CLOSE", sidClose, 0, nullptr},
      {"none", "ACT_NONE", sidNone, 0, nullptr},
      {"exit", "ACT_EXIT_APP", sidExit, 0, nullptr},
      {"exit without asking is not exit", "ACT_EXIT_APP_NO_CONFIRM", sidExitNoConfirm, 0, nullptr},
      {"about", "ACT_ABOUT_DLG", sidAbout, 0, nullptr},
      {"new game", "ACT_NEW_GAME", sidNewGame, 0, nullptr},
      {"load game", "ACT_LOAD_GAME", sidOpenGame, 0, nullptr},
      {"bare word as a file URL", "file:///home/p/html/ACT_NEW_GAME", sidNewGame, 0, nullptr},
      {"case matters", "act_new_game", sidOpenHidden, 0, "act_new_game"},
      {"play 3", "ACT_PLAY_3", sidPlayPicture, 3, nullptr},
      {"play 3 in a file URL", "file:///d/ACT_PLAY_3", sidPlayPicture, 3, nullptr},
      {"play with a prefix", "MY_ACT_PLAY_2", sidPlayPicture, 2, nullptr},
      {"play with no number", "ACT_PLAY_", sidNone, 0, nullptr},
      {"play with no integer", "ACT_PLAY_x", sidNone, 0, nullptr},
      {"play minus one", "ACT_PLAY_-1", sidNone, 0, nullptr},
      {"play minus two reaches the dispatcher", "ACT_PLAY_-2", sidPlayPicture, -2, nullptr},
      {"play past 32 bits", "ACT_PLAY_4294967296", sidNone, 0, nullptr},
      {"play with trailing text", "ACT_PLAY_3a", sidNone, 0, nullptr},
      {"web address ending in a slash", "https://example.org/", sidOpenHidden, 0, "https://example.org/"},
      {"another page keeps its whole link", "file:///d/about.html", sidOpenHidden, 0, "file:///d/about.html"},
      {"empty text", "", sidOpenHidden, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THTMLEventSink sink;
    TScriptItem& s = sink.Script();
    s.SetID(99);
    s.AddTextParameter("left over");
    sink.ParseCommand(c.text, -1);
    EXPECT_EQ(s.ID(), c.id);
    if (c.id == sidPlayPicture) {
      ASSERT_EQ(s.Parameter().Count(), 1);
      EXPECT_EQ(s.Parameter().Items(0).Kind, spkInteger);
      EXPECT_EQ(IntParam(s), c.integer);
    } else if (c.textParam) {
      ASSERT_EQ(s.Parameter().Count(), 1);
      EXPECT_EQ(s.Parameter().Items(0).Kind, spkText);
      EXPECT_EQ(TextParam(s), c.textParam);
    } else {
      // The plain commands and the refused plays leave the parameters as they were.
      ASSERT_EQ(s.Parameter().Count(), 1);
      EXPECT_EQ(TextParam(s), "left over");
    }
  }
}

TEST_F(SinkFixture, ExecuteAppTakesTheAnchorsTargetOrTheButtonsType) {
  TDoc d = TDoc::Page();
  const int32_t a = d.Add("A", 2, {{"href", "ACT_EXECUTE_APP"}, {"target", "/usr/share/doc"}});
  d.Elements[size_t(a)].Href = "file:///pages/ACT_EXECUTE_APP";
  const int32_t b = d.Add("BUTTON", 2, {{"name", "ACT_EXECUTE_APP"}, {"type", "manual.pdf"}});
  Load(d);
  EXPECT_FALSE(view.Click(a));
  EXPECT_FALSE(view.Click(b));
  EXPECT_EQ(executed, (std::vector<int32_t>{sidOpenDocument, sidOpenDocument}));
  EXPECT_EQ(texts, (std::vector<std::string>{"/usr/share/doc", "manual.pdf"}));
}

TEST_F(SinkFixture, ClicksAreClassifiedByWhatWasClicked) {
  TDoc d = TDoc::Page();
  const int32_t link = d.Add("A", 2);
  d.Elements[size_t(link)].Href = "file:///p/ACT_NEW_GAME";
  const int32_t img = d.Add("IMG", link);
  const int32_t span = d.Add("SPAN", link);
  const int32_t button = d.Add("BUTTON", 2, {{"name", "ACT_ABOUT_DLG"}});
  const int32_t bold = d.Add("B", button);
  const int32_t loose = d.Add("IMG", 2);
  const int32_t push = d.Add("INPUT", 2, {{"type", "submit"}});
  Load(d);
  struct Case {
    const char* name;
    int32_t source;
    std::vector<int32_t> executed;
  };
  const Case cases[] = {
      {"link", link, {sidNewGame}},
      {"picture inside a link", img, {sidNewGame}},
      {"styled text inside a link", span, {sidNewGame}},
      {"button by its name", button, {sidAbout}},
      {"text inside a button", bold, {sidAbout}},
      // Nothing to rewrite: the previous command is not run again.
      {"picture outside links", loose, {}},
      {"push button with no entry form", push, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    executed.clear();
    bool rv = true;
    sink.Click(c.source, rv);
    EXPECT_FALSE(rv) << "the browser must never run the default action";
    EXPECT_EQ(executed, c.executed);
  }
}

TEST_F(SinkFixture, TheEntryFormsButtonYieldsOpenDocumentWithoutStaleParameters) {
  TDoc d = TDoc::Page();
  const int32_t link = d.Add("A", 2);
  d.Elements[size_t(link)].Href = "https://example.org/";
  const int32_t form = d.Add("FORM", 2, {{"action", "ACT_NEW_HIGHSCORE_ENTRY"}});
  const int32_t ok = d.Add("INPUT", form, {{"type", "submit"}, {"value", "OK"}});
  const int32_t image = d.Add("INPUT", form, {{"type", "image"}});
  Load(d);
  view.Click(link);
  ASSERT_EQ(sink.Script().ID(), sidOpenHidden);
  for (int32_t source : {ok, image}) {
    executed.clear();
    bool rv = true;
    sink.Click(source, rv);
    EXPECT_EQ(executed, std::vector<int32_t>{sidOpenDocument});
    EXPECT_EQ(sink.Script().Parameter().Count(), 0);
  }
}

TEST_F(SinkFixture, NoDocumentNoExecute) {
  bool rv = true;
  sink.Click(0, rv);
  EXPECT_TRUE(executed.empty());
  EXPECT_TRUE(rv);
}

TEST(EntryForm, FindsTheExactFormAndTheFirstNamedTextInput) {
  TDoc d = TDoc::Page();
  d.Add("FORM", 2, {{"action", "act_new_highscore_entry"}});
  const int32_t form = d.Add("FORM", 2, {{"action", "ACT_NEW_HIGHSCORE_ENTRY"}});
  d.Add("INPUT", form, {{"type", "hidden"}, {"name", "HIGHSCORE_ENTRY_NAME"}, {"value", "hidden"}});
  d.Add("INPUT", form, {{"name", "highscore_entry_name"}, {"value", "wrong case"}});
  d.Add("INPUT", form, {{"name", "HIGHSCORE_ENTRY_NAME"}, {"value", "Ann"}});
  d.Add("INPUT", form, {{"name", "HIGHSCORE_ENTRY_NAME"}, {"value", "Bob"}});
  TFakeHTMLView view;
  view.Doc = d;
  EXPECT_EQ(FindEntryForm(view), form);
  EXPECT_EQ(GetEntryName(view), "Ann");
  view.Doc = TDoc::Page();
  EXPECT_EQ(FindEntryForm(view), -1);
  EXPECT_EQ(GetEntryName(view), "");
}

TEST(ReplaceBodyText, FindsWithoutCaseInsideWordsAndNeverSearchesItsReplacement) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    const char* find;
    const char* replacement;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"every occurrence", {"X_1 and X_1"}, "X_1", "Ann", {"Ann and Ann"}},
      {"without case", {"x_1 X_1"}, "X_1", "Ann", {"Ann Ann"}},
      {"inside words", {"preX_1post"}, "X_1", "-", {"pre-post"}},
      {"replacement holding the text", {"X_1 X_1"}, "X_1", "X_1X_1", {"X_1X_1 X_1X_1"}},
      {"replacement holding it once more", {"aa"}, "a", "aa", {"aaaa"}},
      {"every text node", {"X_1", "none", "X_1!"}, "X_1", "B", {"B", "none", "B!"}},
      {"nothing found", {"plain"}, "X_1", "B", {"plain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeHTMLView view;
    view.Doc = TDoc::Page();
    for (const std::string& t : c.texts) view.Doc.AddText(2, t);
    ReplaceBodyText(view, 2, c.find, c.replacement);
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(view.TextNodeData(int32_t(i)), c.expected[i]);
  }
}

TEST(ReplaceBodyText, LeavesTextOutsideTheBody) {
  TFakeHTMLView view;
  view.Doc = TDoc::Page();
  const int32_t title = view.Doc.Add("TITLE", 1);
  view.Doc.AddText(title, "X_1");
  const int32_t p = view.Doc.Add("P", 2);
  view.Doc.AddText(p, "X_1");
  ReplaceBodyText(view, 2, "X_1", "B");
  EXPECT_EQ(view.TextNodeData(0), "X_1");
  EXPECT_EQ(view.TextNodeData(1), "B");
}

TEST(ErrorPage, NamesThePathAndKeepsMarkupOutOfThePage) {
  EXPECT_EQ(ErrorPageHTML("/games/html/start.html"),
            "<html><head><title>Error Loading</title></head><body>URL:<b>/games/html/start.html</b> cannot be "
            "found.</body></html>");
  EXPECT_EQ(ErrorPageHTML("/a/<script>x</script>&.html"),
            "<html><head><title>Error Loading</title></head><body>URL:<b>/a/&lt;script&gt;x&lt;/script&gt;&amp;.html"
            "</b> cannot be found.</body></html>");
}

TEST(LocalFileExists, PathsAndFileURLs) {
  TempDir dir;
  WriteFileBytes(dir.File("a page.html"), Bytes{'x'});
  struct Case {
    const char* name;
    std::string url;
    bool exists;
  };
  const Case cases[] = {
      {"plain path", dir.File("a page.html"), true},
      {"file URL, escaped", "file://" + dir.Path() + "/a%20page.html", true},
      {"file URL with localhost", "file://localhost" + dir.Path() + "/a%20page.html", true},
      {"file URL with a fragment", "file://" + dir.Path() + "/a%20page.html#top", true},
      {"missing file", dir.File("missing.html"), false},
      {"a folder is no file", dir.Path(), false},
      {"another host", "file://server/share/a.html", false},
      {"web address", "https://example.org/", false},
      {"empty", "", false},
      {"escaped NUL", "file://" + dir.Path() + "/a%00page.html", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LocalFileExists(c.url), c.exists);
  }
}
