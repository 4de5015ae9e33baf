// SPDX-License-Identifier: GPL-2.0-or-later
// The HTML screen on the real browser engine, in an X server of its own: real mouse clicks on a
// fixture page, the navigation guard, the request guard's log, and the page prepared in the live
// document. One engine serves every case of the program.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QWebEngineView>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/all_layers.h"
#include "platform/qt/qt_html_view.h"
#include "platform/qt/qt_window_system.h"
#include "scores/high_score_table.h"
#include "scripts/html_screen.h"
#include "scripts/script_ids.h"
#include "support/display_number.h"
#include "support/test_files.h"

namespace {
int gArgc = 1;
char gArg0[] = "jig-html-tests";
char* gArgv[] = {gArg0, nullptr};

pid_t gServer = -1;
std::unique_ptr<QApplication> gApp;
std::unique_ptr<QtWindowSystem> gWS;
std::string gWhyNot;

std::string which(const char* name) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
    if (::access((std::string(dir) + name).c_str(), X_OK) == 0) return std::string(dir) + name;
  return {};
}

// Xvfb on a display it picks itself (-displayfd), so parallel runs never clash.
class XServer : public testing::Environment {
 public:
  void SetUp() override {
    // The engine is linked in here, not loaded from the game's module.
    setQtHtmlViewFactory([] { return std::make_unique<QtHtmlView>(); });
    if (qEnvironmentVariable("JIG_HTML_TEST_PLATFORM") == QLatin1String("offscreen")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      prepareQtWebEngine();
      gApp = std::make_unique<QApplication>(gArgc, gArgv);
      gWS = std::make_unique<QtWindowSystem>();
      return;
    }
    const std::string xvfb = which("Xvfb");
    if (xvfb.empty()) {
      gWhyNot = "Xvfb is not installed (scripts/deps.sh)";
      return;
    }
    int fds[2];
    if (::pipe(fds) != 0) return;
    gServer = ::fork();
    if (gServer == 0) {
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // no server left behind by a test that aborts
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0), ::dup2(null, 1), ::dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      ::execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
              "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    const int display = readDisplayNumber(fds[0]);
    if (display < 0) {
      gWhyNot = "Xvfb did not start";
      return;
    }
    qputenv("DISPLAY", QByteArray(":") + QByteArray::number(display));
    qputenv("QT_QPA_PLATFORM", "xcb");
    prepareQtWebEngine();
    gApp = std::make_unique<QApplication>(gArgc, gArgv);
    gWS = std::make_unique<QtWindowSystem>();
  }
  void TearDown() override {
    gWS.reset();
    gApp.reset();
    if (gServer > 0) {
      ::kill(gServer, SIGKILL);
      ::waitpid(gServer, nullptr, 0);
    }
  }
};
const testing::Environment* const kEnv = testing::AddGlobalTestEnvironment(new XServer);

bool waitFor(const std::function<bool()>& pred, int ms = 15000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

std::string fixture(const std::string& name) { return sourceDir() + "/tests/fixtures/html/" + name; }

class HtmlEngine : public testing::Test {
 protected:
  void SetUp() override {
    if (!gWS) GTEST_SKIP() << gWhyNot;
    m_screen = std::make_unique<HtmlScreen>(*gWS);
    m_screen->setCustomExecuteEvent([this](EventSender*, ScriptCall& s) {
      m_ids.push_back(s.id());
      m_texts.push_back(s.arguments().count() == 1 && s.arguments().at(0).kind == argument_kind::kText
                          ? std::string(s.arguments().at(0).data.begin(), s.arguments().at(0).data.end())
                          : std::string());
    });
    m_screen->onComplete = [this](EventSender*) { ++m_completed; };
  }
  void TearDown() override {
    if (m_screen) {
      m_screen->hide();
      m_screen.reset();
    }
  }
  QtHtmlView& view() { return *static_cast<QtHtmlView*>(m_screen->webBrowser1()); }
  // Shows the page and waits until it is prepared and its hooks are in the live page.
  void open(const std::string& path) {
    const int before = m_completed;
    m_screen->navigate(path);
    m_screen->show();
    ASSERT_TRUE(waitFor([&] { return m_completed > before; })) << "the page never completed";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view().widget()->window()));
    waitFor([] { return false; }, 50);
    view().evaluate(QStringLiteral("1"));  // runs after the queued edits
  }
  int32_t elementById(const char* id) {
    return view().evaluate(QStringLiteral("window.__jig.els.indexOf(document.getElementById('%1'))").arg(id)).toInt();
  }
  QString live(const QString& script) { return view().evaluate(script).toString(); }
  // A real press and release of the left button at the element's centre.
  void clickElement(const char* id) {
    const int32_t e = elementById(id);
    ASSERT_GE(e, 0) << id;
    const auto centres = view().elementCentres({e});
    ASSERT_EQ(centres.size(), 1u);
    QWidget* target = view().widget()->focusProxy() ? view().widget()->focusProxy() : view().widget();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(centres[0].first, centres[0].second));
  }
  // Waits for the posted command of the click; false when none came.
  bool waitForScript(size_t count) {
    return waitFor([&] { return m_ids.size() >= count; }, 5000);
  }

  std::unique_ptr<HtmlScreen> m_screen;
  int m_completed = 0;
  std::vector<int32_t> m_ids;
  std::vector<std::string> m_texts;
};

TEST_F(HtmlEngine, RealClicksOnLinksPicturesAndButtonsBecomeScripts) {
  open(fixture("menu.html"));
  EXPECT_EQ(m_screen->caption(), "Fixture menu") << "the caption is the page's title";
  const std::string url = view().locationUrl();
  struct Case {
    const char* id;
    int32_t script;
    const char* text;
  };
  const Case cases[] = {
      {"play", script_id::kPlayPicture, ""},
      {"img", script_id::kNewGame, ""},  // a picture inside a link is that link
      {"about", script_id::kAbout, ""},
      {"web", script_id::kOpenHidden, "http://example.invalid/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const size_t before = m_ids.size();
    clickElement(c.id);
    ASSERT_TRUE(waitForScript(before + 1)) << "no script came from the click";
    EXPECT_EQ(m_ids.back(), c.script);
    EXPECT_EQ(m_texts.back(), c.text);
  }
  waitFor([] { return false; }, 200);
  EXPECT_EQ(view().locationUrl(), url) << "no link was followed";
  EXPECT_EQ(live(QStringLiteral("document.title")), QStringLiteral("Fixture menu"));
  EXPECT_EQ(m_ids.size(), 4u) << "every click ran exactly once";
}

TEST_F(HtmlEngine, NothingLeavesThePageOrItsFolder) {
  open(fixture("menu.html"));
  const std::string url = view().locationUrl();
  // A form's submit button, Enter in its field, and a script of the page that moves on.
  clickElement("go");
  clickElement("q");
  QWidget* target = view().widget()->focusProxy() ? view().widget()->focusProxy() : view().widget();
  QTest::keyClick(target, Qt::Key_Return);
  view().evaluate(QStringLiteral("document.getElementById('f').requestSubmit()"));
  QTest::qWait(100);
  // Page scripts run in the page's world: call its function through a link-free route.
  view().evaluate(QStringLiteral("window.location.href = 'http://example.invalid/away'"));
  waitFor([] { return false; }, 500);
  EXPECT_EQ(view().locationUrl(), url);
  EXPECT_EQ(live(QStringLiteral("document.title")), QStringLiteral("Fixture menu"));
  EXPECT_TRUE(m_ids.empty()) << "a push button outside an entry form runs nothing";
  // The remote picture and the file outside the page's folder were refused; the picture beside
  // the page was not.
  const std::vector<std::string> blocked = view().blockedRequests();
  auto has = [&](const std::string& part) {
    for (const std::string& b : blocked)
      if (b.find(part) != std::string::npos) return true;
    return false;
  };
  // A local page may not ask the network at all; should the engine ever try, the guard refuses.
  EXPECT_EQ(live(QStringLiteral("String(document.getElementById('remote').naturalWidth)")), QStringLiteral("0"));
  for (const std::string& b : blocked)
    EXPECT_TRUE(b.rfind("http://example.invalid/", 0) == 0 || b.find("app.ico") != std::string::npos) << b;
  EXPECT_TRUE(has("app.ico"));
  EXPECT_EQ(live(QStringLiteral("String(document.getElementById('outside').naturalWidth)")), QStringLiteral("0"));
  EXPECT_FALSE(has("dot.png"));
  for (const std::string& b : blocked) EXPECT_EQ(b.find("submit"), std::string::npos) << "a form request was made: " << b;
  EXPECT_EQ(live(QStringLiteral("String(document.getElementById('img').naturalWidth)")), QStringLiteral("40"));
}

// A page loads files of its own folder only: not of a sibling folder whose name begins with
// the same letters.
TEST_F(HtmlEngine, ASiblingFolderWithTheSameStartIsNotThePagesOwn) {
  TempDir dir;
  const Bytes png = readFileBytes(fixture("dot.png"));
  std::filesystem::create_directories(dir.file("html"));
  std::filesystem::create_directories(dir.file("html2"));
  writeFileBytes(dir.file("html/own.png"), png);
  writeFileBytes(dir.file("html2/other.png"), png);
  const std::string page = "<!DOCTYPE html><html><head><title>Siblings</title></head><body>"
                           "<img id='own' src='own.png'><img id='sibling' src='../html2/other.png'></body></html>";
  writeFileBytes(dir.file("html/page.html"), Bytes(page.begin(), page.end()));
  open(dir.file("html/page.html"));
  EXPECT_EQ(live(QStringLiteral("String(document.getElementById('own').naturalWidth)")), QStringLiteral("40"));
  EXPECT_EQ(live(QStringLiteral("String(document.getElementById('sibling').naturalWidth)")), QStringLiteral("0"));
  const std::vector<std::string> blocked = view().blockedRequests();
  EXPECT_TRUE(std::any_of(blocked.begin(), blocked.end(),
                          [](const std::string& b) { return b.find("html2/other.png") != std::string::npos; }));
}

// The page never moves by itself: reloading, a refresh and a step back in history are refused
// and recorded, and the page stays as it was.
TEST_F(HtmlEngine, APageThatReloadsRefreshesOrStepsBackIsRefused) {
  TempDir dir;
  const std::string first = "<!DOCTYPE html><html><head><title>First</title></head><body>one</body></html>";
  const std::string second = "<!DOCTYPE html><html><head><title>Second</title></head><body>two</body></html>";
  const std::string refresh = "<!DOCTYPE html><html><head><title>Refresh</title>"
                              "<meta http-equiv='refresh' content='0'></head><body>three</body></html>";
  writeFileBytes(dir.file("first.html"), Bytes(first.begin(), first.end()));
  writeFileBytes(dir.file("second.html"), Bytes(second.begin(), second.end()));
  writeFileBytes(dir.file("refresh.html"), Bytes(refresh.begin(), refresh.end()));
  struct Case {
    const char* name;
    const char* page;
    const char* script;  // run in the page once it is shown; empty: the page moves by itself
  } const cases[] = {
      {"reload", "second.html", "location.reload()"},
      {"step back", "second.html", "history.back()"},
      {"refresh", "refresh.html", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(dir.file("first.html"));
    const size_t refused = view().refusedNavigations().size();
    open(dir.file(c.page));
    const std::string url = view().locationUrl();
    const int completed = m_completed;
    if (*c.script) view().evaluate(QString::fromLatin1(c.script));
    EXPECT_TRUE(waitFor([&] { return view().refusedNavigations().size() > refused; }, 3000)) << "nothing refused";
    waitFor([] { return false; }, 200);
    EXPECT_EQ(view().locationUrl(), url);
    EXPECT_EQ(m_completed, completed) << "no page loaded again";
    if (view().refusedNavigations().size() > refused) {
      EXPECT_EQ(view().refusedNavigations()[refused].find("first.html") != std::string::npos,
                std::string(c.name) == "step back")
          << view().refusedNavigations()[refused];
    }
  }
}

TEST_F(HtmlEngine, PlaceholdersAreReplacedInTheLiveDocument) {
  HighScoreTable table;
  table.addScore({"Ann", 3725, 1});
  m_screen->setHighScore(&table);
  m_screen->setLevel(1);
  open(fixture("menu.html"));
  EXPECT_EQ(live(QStringLiteral("document.getElementById('scores').textContent")),
            QStringLiteral("Ann 01:02:05  |"));
}

TEST_F(HtmlEngine, AMissingFileShowsTheErrorPage) {
  const std::string missing = fixture("no-such-page.html");
  open(missing);
  EXPECT_EQ(m_screen->caption(), "Error Loading");
  EXPECT_EQ(live(QStringLiteral("document.body.textContent")),
            QString::fromStdString("URL:" + missing + " cannot be found."));
}

TEST_F(HtmlEngine, TheNameTypedIntoTheEntryPageIsReadBackAfterItsButton) {
  open(fixture("entry.html"));
  clickElement("name");
  QWidget* target = view().widget()->focusProxy() ? view().widget()->focusProxy() : view().widget();
  for (const QChar ch : QStringLiteral("Zoë")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }
  clickElement("ok");
  ASSERT_TRUE(waitForScript(1));
  EXPECT_EQ(m_ids.back(), script_id::kOpenDocument);
  EXPECT_EQ(entryNameOf(*m_screen->webBrowser1()), "Zoë");
}
}  // namespace
