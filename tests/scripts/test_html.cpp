// SPDX-License-Identifier: GPL-2.0-or-later
// The click sink, its command parser and the document operations, on a hand-made document.

#include <gtest/gtest.h>

#include <cstring>

#include "app/all_layers.h"
#include "scripts/html_event_sink.h"
#include "scripts/script_ids.h"
#include "support/fakes/fake_html_view.h"
#include "support/test_files.h"

namespace {
using Doc = FakeHtmlView::FakeDocument;

// The bytes are copied out because the argument holds a plain byte buffer, not an int32_t. The
// first argument must exist and hold at least four bytes, so callers assert the count first.
int32_t intParam(const ScriptCall& s) {
  int32_t v = 0;
  std::memcpy(&v, s.arguments().at(0).data.data(), 4);
  return v;
}
std::string textParam(const ScriptCall& s) {
  const auto& d = s.arguments().at(0).data;
  return std::string(d.begin(), d.end());
}

// A sink on a view whose page is loaded, recording what it executes.
struct SinkFixture : testing::Test {
  SinkFixture() {
    sink.setBrowser(&view);
    // A click on a subscribed element of the fake view ends up in the sink, and the sink's verdict
    // travels back through rv to view.click.
    view.onClick = [this](EventSender*, int32_t source, bool& rv) { sink.click(source, rv); };
    sink.setOnExecute([this](EventSender*, ScriptCall& s) {
      executed.push_back(s.id());
      // Only calls with exactly one text argument add to texts, so its indexes need not line up
      // with those of executed.
      if (s.arguments().count() == 1 && s.arguments().at(0).kind == argument_kind::kText) texts.push_back(textParam(s));
    });
  }
  // Subscribing comes last because the loop walks the elements of the page that has just been
  // loaded. Only A, BUTTON and INPUT get a handler, so tests that click a nested IMG or SPAN call
  // sink.click directly.
  void load(Doc d) {
    view.pages["page.html"] = std::move(d);
    view.navigate("page.html");
    view.finishLoad();
    for (int32_t i = 0; i < view.elementCount(); ++i)
      if (view.tagName(i) == "A" || view.tagName(i) == "BUTTON" || view.tagName(i) == "INPUT") view.subscribeClick(i);
  }
  // The sink keeps a pointer to the view. Members are destroyed in reverse order, so declaring the
  // view first lets it outlive the sink.
  FakeHtmlView view;
  HtmlEventSink sink;
  std::vector<int32_t> executed;
  std::vector<std::string> texts;
};
}  // namespace

TEST(ParseCommand, EveryRowOfTheVocabulary) {
  struct Case {
    const char* name;
    const char* text;
    int32_t id;
    int32_t integer;       // for script_id::kPlayPicture
    const char* textParam;  // for script_id::kOpenHidden and script_id::kOpenDocument; null: parameters untouched
  };
  // The play rows pin down the number rule: digits must run to the end of the text (3a is
  // refused), -1 is refused while -2 passes, and 4294967296 is 2^32, which would become 0 if it
  // were cut to 32 bits instead of being refused. Text that matches no command, including one in
  // the wrong case, becomes an open-hidden call that carries the whole text.
  const Case cases[] = {
      {"close", "ACT_CLOSE", script_id::kClose, 0, nullptr},
      {"none", "ACT_NONE", script_id::kNone, 0, nullptr},
      {"exit", "ACT_EXIT_APP", script_id::kExit, 0, nullptr},
      {"exit without asking is not exit", "ACT_EXIT_APP_NO_CONFIRM", script_id::kExitNoConfirm, 0, nullptr},
      {"about", "ACT_ABOUT_DLG", script_id::kAbout, 0, nullptr},
      {"new game", "ACT_NEW_GAME", script_id::kNewGame, 0, nullptr},
      {"load game", "ACT_LOAD_GAME", script_id::kOpenGame, 0, nullptr},
      {"bare word as a file URL", "file:///home/p/html/ACT_NEW_GAME", script_id::kNewGame, 0, nullptr},
      {"case matters", "act_new_game", script_id::kOpenHidden, 0, "act_new_game"},
      {"play 3", "ACT_PLAY_3", script_id::kPlayPicture, 3, nullptr},
      {"play 3 in a file URL", "file:///d/ACT_PLAY_3", script_id::kPlayPicture, 3, nullptr},
      {"play with a prefix", "MY_ACT_PLAY_2", script_id::kPlayPicture, 2, nullptr},
      {"play with no number", "ACT_PLAY_", script_id::kNone, 0, nullptr},
      {"play with no integer", "ACT_PLAY_x", script_id::kNone, 0, nullptr},
      {"play minus one", "ACT_PLAY_-1", script_id::kNone, 0, nullptr},
      {"play minus two reaches the dispatcher", "ACT_PLAY_-2", script_id::kPlayPicture, -2, nullptr},
      {"play past 32 bits", "ACT_PLAY_4294967296", script_id::kNone, 0, nullptr},
      {"play with trailing text", "ACT_PLAY_3a", script_id::kNone, 0, nullptr},
      {"web address ending in a slash", "https://example.org/", script_id::kOpenHidden, 0, "https://example.org/"},
      {"another page keeps its whole link", "file:///d/about.html", script_id::kOpenHidden, 0, "file:///d/about.html"},
      {"empty text", "", script_id::kOpenHidden, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HtmlEventSink sink;
    ScriptCall& s = sink.script();
    // The script starts with an ID and a text that no row expects, so a field that parseCommand
    // leaves alone can be told from one it has written.
    s.setId(99);
    s.addTextParameter("left over");
    sink.parseCommand(c.text, -1);
    EXPECT_EQ(s.id(), c.id);
    // Play rows also have a null textParam, so this test must come first; otherwise they would
    // land in the last branch and be expected to keep the old text. The empty-text row holds a
    // pointer to "", which is not null, and so takes the text branch.
    if (c.id == script_id::kPlayPicture) {
      ASSERT_EQ(s.arguments().count(), 1);
      EXPECT_EQ(s.arguments().at(0).kind, argument_kind::kInteger);
      EXPECT_EQ(intParam(s), c.integer);
    } else if (c.textParam) {
      // The assertion ends the test on a wrong count, before at(0) is asked for an argument that
      // is not there.
      ASSERT_EQ(s.arguments().count(), 1);
      EXPECT_EQ(s.arguments().at(0).kind, argument_kind::kText);
      EXPECT_EQ(textParam(s), c.textParam);
    } else {
      // The plain commands and the refused plays leave the parameters as they were.
      ASSERT_EQ(s.arguments().count(), 1);
      EXPECT_EQ(textParam(s), "left over");
    }
  }
}

TEST_F(SinkFixture, ExecuteAppTakesTheAnchorsTargetOrTheButtonsType) {
  Doc d = Doc::page();
  // Parent 2 is the body of Doc::page(). The add call returns the new element's index, which later
  // serves as a parent or a click source.
  const int32_t a = d.add("A", 2, {{"href", "ACT_EXECUTE_APP"}, {"target", "/usr/share/doc"}});
  // The element's href field is set apart from its href attribute and holds the command as a file
  // URL, so the command has to be found at the end of a longer address.
  d.elements[size_t(a)].href = "file:///pages/ACT_EXECUTE_APP";
  const int32_t b = d.add("BUTTON", 2, {{"name", "ACT_EXECUTE_APP"}, {"type", "manual.pdf"}});
  load(d);
  // A false result means the sink cancelled the browser's default action. Without that the view
  // would go on to follow the link.
  EXPECT_FALSE(view.click(a));
  EXPECT_FALSE(view.click(b));
  EXPECT_EQ(executed, (std::vector<int32_t>{script_id::kOpenDocument, script_id::kOpenDocument}));
  // The text comes from target for the anchor and from type for the button; neither the address
  // nor the button's name may end up in the argument.
  EXPECT_EQ(texts, (std::vector<std::string>{"/usr/share/doc", "manual.pdf"}));
}

TEST_F(SinkFixture, ClicksAreClassifiedByWhatWasClicked) {
  Doc d = Doc::page();
  const int32_t link = d.add("A", 2);
  d.elements[size_t(link)].href = "file:///p/ACT_NEW_GAME";
  // The parent here is the link itself, so the sink has to climb from the clicked picture to the
  // enclosing anchor to find a command.
  const int32_t img = d.add("IMG", link);
  const int32_t span = d.add("SPAN", link);
  const int32_t button = d.add("BUTTON", 2, {{"name", "ACT_ABOUT_DLG"}});
  const int32_t bold = d.add("B", button);
  const int32_t loose = d.add("IMG", 2);
  const int32_t push = d.add("INPUT", 2, {{"type", "submit"}});
  load(d);
  struct Case {
    const char* name;
    int32_t source;
    std::vector<int32_t> executed;
  };
  // Order matters: the two rows that expect nothing come after the button row, when the sink's
  // script still holds the about command. Running that old command again would show up as an extra
  // entry in executed.
  const Case cases[] = {
      {"link", link, {script_id::kNewGame}},
      {"picture inside a link", img, {script_id::kNewGame}},
      {"styled text inside a link", span, {script_id::kNewGame}},
      {"button by its name", button, {script_id::kAbout}},
      {"text inside a button", bold, {script_id::kAbout}},
      // Nothing to rewrite: the previous command is not run again.
      {"picture outside links", loose, {}},
      {"push button with no entry form", push, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    executed.clear();
    // Starting from true makes the later false a proof that the sink wrote the value, even when no
    // command ran.
    bool rv = true;
    sink.click(c.source, rv);
    EXPECT_FALSE(rv) << "the browser must never run the default action";
    EXPECT_EQ(executed, c.executed);
  }
}

TEST_F(SinkFixture, TheEntryFormsButtonYieldsOpenDocumentWithoutStaleParameters) {
  Doc d = Doc::page();
  const int32_t link = d.add("A", 2);
  d.elements[size_t(link)].href = "https://example.org/";
  const int32_t form = d.add("FORM", 2, {{"action", "ACT_NEW_HIGHSCORE_ENTRY"}});
  const int32_t ok = d.add("INPUT", form, {{"type", "submit"}, {"value", "OK"}});
  const int32_t image = d.add("INPUT", form, {{"type", "image"}});
  load(d);
  // This click leaves an open-hidden call with one text argument in the sink's script. It is the
  // stale state that the form's button has to clear.
  view.click(link);
  ASSERT_EQ(sink.script().id(), script_id::kOpenHidden);
  // Both button types must work. Only the first round shows that the old argument is removed,
  // because the script's list is already empty when the second begins.
  for (int32_t source : {ok, image}) {
    executed.clear();
    bool rv = true;
    sink.click(source, rv);
    EXPECT_EQ(executed, std::vector<int32_t>{script_id::kOpenDocument});
    // An empty list tells this call apart from the execute-app clicks, which give the same script
    // ID but carry a text.
    EXPECT_EQ(sink.script().arguments().count(), 0);
  }
}

TEST_F(SinkFixture, NoDocumentNoExecute) {
  bool rv = true;
  // No page was loaded, so the sink has no element to look up. It must leave rv as the caller set
  // it, which is why true is expected here and false after a handled click.
  sink.click(0, rv);
  EXPECT_TRUE(executed.empty());
  EXPECT_TRUE(rv);
}

TEST(EntryForm, FindsTheExactFormAndTheFirstNamedTextInput) {
  Doc d = Doc::page();
  // This form comes first and differs only in case, so a comparison that ignores case would return
  // the wrong index.
  d.add("FORM", 2, {{"action", "act_new_highscore_entry"}});
  const int32_t form = d.add("FORM", 2, {{"action", "ACT_NEW_HIGHSCORE_ENTRY"}});
  // Each input before Ann breaks one condition: the first is hidden, the second has its name in
  // lower case. Ann's input has no type attribute and must still count as a text input, and Bob
  // shows that the first match wins.
  d.add("INPUT", form, {{"type", "hidden"}, {"name", "HIGHSCORE_ENTRY_NAME"}, {"value", "hidden"}});
  d.add("INPUT", form, {{"name", "highscore_entry_name"}, {"value", "wrong case"}});
  d.add("INPUT", form, {{"name", "HIGHSCORE_ENTRY_NAME"}, {"value", "Ann"}});
  d.add("INPUT", form, {{"name", "HIGHSCORE_ENTRY_NAME"}, {"value", "Bob"}});
  FakeHtmlView view;
  // The document is put straight into the view, since both functions look at the view's current
  // document and need no navigation or sink.
  view.doc = d;
  EXPECT_EQ(findEntryForm(view), form);
  EXPECT_EQ(entryNameOf(view), "Ann");
  // Without an entry form the two functions answer -1 and an empty string, so callers can ask
  // about any page.
  view.doc = Doc::page();
  EXPECT_EQ(findEntryForm(view), -1);
  EXPECT_EQ(entryNameOf(view), "");
}

TEST(ReplaceBodyText, FindsWithoutCaseInsideWordsAndNeverSearchesItsReplacement) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    const char* find;
    const char* replacement;
    std::vector<std::string> expected;
  };
  // The search has to resume after the inserted text. In the row with "aa", each "a" becomes "aa"
  // and the result is "aaaa"; searching the replacement again would find a new "a" each time and
  // not end.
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
    FakeHtmlView view;
    view.doc = Doc::page();
    // Texts are added below the body in table order, so text node i belongs to expected[i].
    for (const std::string& t : c.texts) view.doc.addText(2, t);
    replaceBodyText(view, 2, c.find, c.replacement);
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(view.textNodeData(int32_t(i)), c.expected[i]);
  }
}

TEST(ReplaceBodyText, LeavesTextOutsideTheBody) {
  FakeHtmlView view;
  view.doc = Doc::page();
  // The title hangs below element 1, outside the subtree of element 2 that is passed as the body.
  // It is added first, which makes its text node 0 and the paragraph's text node 1.
  const int32_t title = view.doc.add("TITLE", 1);
  view.doc.addText(title, "X_1");
  const int32_t p = view.doc.add("P", 2);
  view.doc.addText(p, "X_1");
  replaceBodyText(view, 2, "X_1", "B");
  EXPECT_EQ(view.textNodeData(0), "X_1");
  EXPECT_EQ(view.textNodeData(1), "B");
}

TEST(ErrorPage, NamesThePathAndKeepsMarkupOutOfThePage) {
  EXPECT_EQ(errorPageHtml("/games/html/start.html"),
            "<html><head><title>Error Loading</title></head><body>URL:<b>/games/html/start.html</b> cannot be "
            "found.</body></html>");
  // The ampersand has to be escaped before the angle brackets, or in the same pass. Escaping it
  // afterwards would turn &lt; into &amp;lt; and break this expectation.
  EXPECT_EQ(errorPageHtml("/a/<script>x</script>&.html"),
            "<html><head><title>Error Loading</title></head><body>URL:<b>/a/&lt;script&gt;x&lt;/script&gt;&amp;.html"
            "</b> cannot be found.</body></html>");
}

TEST(LocalFileExists, PathsAndFileURLs) {
  TempDir dir;
  // The space in the name means that the URL rows match only if %20 is decoded, while the plain
  // path is used as it stands.
  writeFileBytes(dir.file("a page.html"), Bytes{'x'});
  struct Case {
    const char* name;
    std::string url;
    bool exists;
  };
  // Only an absent host or localhost counts as local, and a fragment is cut off before the lookup.
  // A decoded %00 would end a C path string early, so that URL must be answered with false and not
  // looked up under a shortened name.
  const Case cases[] = {
      {"plain path", dir.file("a page.html"), true},
      {"file URL, escaped", "file://" + dir.path() + "/a%20page.html", true},
      {"file URL with localhost", "file://localhost" + dir.path() + "/a%20page.html", true},
      {"file URL with a fragment", "file://" + dir.path() + "/a%20page.html#top", true},
      {"missing file", dir.file("missing.html"), false},
      {"a folder is no file", dir.path(), false},
      {"another host", "file://server/share/a.html", false},
      {"web address", "https://example.org/", false},
      {"empty", "", false},
      {"escaped NUL", "file://" + dir.path() + "/a%00page.html", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(localFileExists(c.url), c.exists);
  }
}
