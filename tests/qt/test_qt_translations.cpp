// SPDX-License-Identifier: GPL-2.0-or-later
// The game and jigsaw-pack in the player's language: the locale's catalogue is found beside the
// programs and used by the command lines and by the real dialogs; an English or unknown locale
// keeps the English texts exactly. Each case runs in a process of its own (ctest), so each can
// load the catalogue of its locale.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "e2e/game_package.h"
#include "platform/core/translation.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/qt_window_system.h"
#include "qt_game_helpers.h"
#include "qt_test_env.h"
#include "session/dialogs/about_dialog.h"
#include "session/dialogs/difficulty_dialog.h"
#include "session/dialogs/resume_round_dialog.h"
#include "session/dialogs/round_end_dialog.h"
#include "session/game_session.h"
#include "support/test_files.h"

namespace {

std::string game() { return binaryDir() + "/bin/jigsaw"; }

// Only LANG speaks; no locale data of the C library is needed (none may be generated).
void setLocale(const char* lang) {
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) ::unsetenv(v);
  ::setenv("LANG", lang, 1);
}

struct Language {
  const char* name;
  const char* lang;
  // What each place shows; the English rows are today's texts.
  const char* helpStart;
  const char* usageError;
  const char* packHelpStart;
  const char* packSubcommands;
  const char* difficultyTitle;
  const char* difficultyLabel;
  const char* difficultyFirstRow;
  const char* cancel;
  const char* aboutTitle;
  const char* aboutTagline;
  const char* quitTitle;
  const char* quitText;
  const char* yes;
  const char* no;
  const char* statusCaption;
};

const Language kEnglish = {"English", "en_US.UTF-8",
                           "Usage: jigsaw [options] [PACKAGE [HTML]]\n"
                           "Plays a jigsaw puzzle: the package appended to this program, the PACKAGE file named, or the demo.\n",
                           "jigsaw: Unknown option 'bogus'. (see jigsaw --help)\n",
                           "jigsaw-pack: builds, inspects and edits puzzle packages and their files\nUsage: ",
                           "\nSubcommands:\n  build ",
                           "Change Difficulty", "Change Your Pieces :", "< 25 pieces", "Cancel",
                           "About", "Pictures to piece together",
                           "Confirm", "Quit Tovimar Jigsaw?", "&Yes", "&No", "Pieces left:"};

const Language kLanguages[] = {
    {"German", "de_DE.UTF-8",
     "Aufruf: jigsaw [Optionen] [PAKET [HTML]]\n"
     "Spielt ein Puzzle: das an dieses Programm angehängte Paket, die angegebene PAKET-Datei oder die Demo.\n",
     "jigsaw: Unbekannte Option „bogus“. (siehe jigsaw --help)\n",
     "jigsaw-pack: erstellt, untersucht und bearbeitet Puzzlepakete und ihre Dateien\nAufruf: ",
     "\nUnterbefehle:\n  build ",
     "Schwierigkeitsgrad", "Anzahl der Teile:", "< 25 Teile", "Abbrechen",
     "Über", "Bilder zum Zusammensetzen",
     "Bestätigen", "Tovimar Jigsaw beenden?", "&Ja", "&Nein", "Übrige Teile:"},
    {"French", "fr_FR.UTF-8",
     "Utilisation : jigsaw [options] [PAQUET [HTML]]\n"
     "Joue un puzzle : le paquet joint à ce programme, le fichier PAQUET indiqué ou la démo.\n",
     "jigsaw : Option inconnue « bogus ». (voir jigsaw --help)\n",
     "jigsaw-pack : construit, examine et modifie les paquets de puzzle et leurs fichiers\nUtilisation: ",
     "\nSous-commandes:\n  build ",
     "Difficulté", "Nombre de pièces :", "< 25 pièces", "Annuler",
     "À propos", "Des images à reconstituer",
     "Confirmation", "Quitter Tovimar Jigsaw ?", "&Oui", "&Non", "Pièces restantes:"},
    // English itself, and a language without a catalogue: the English texts.
    {"English", kEnglish.lang, kEnglish.helpStart, kEnglish.usageError, kEnglish.packHelpStart, kEnglish.packSubcommands,
     kEnglish.difficultyTitle, kEnglish.difficultyLabel, kEnglish.difficultyFirstRow, kEnglish.cancel,
     kEnglish.aboutTitle, kEnglish.aboutTagline, kEnglish.quitTitle, kEnglish.quitText, kEnglish.yes, kEnglish.no,
     kEnglish.statusCaption},
    {"Unknown", "xx_YY.UTF-8", kEnglish.helpStart, kEnglish.usageError, kEnglish.packHelpStart,
     kEnglish.packSubcommands, kEnglish.difficultyTitle, kEnglish.difficultyLabel, kEnglish.difficultyFirstRow,
     kEnglish.cancel, kEnglish.aboutTitle, kEnglish.aboutTagline, kEnglish.quitTitle, kEnglish.quitText, kEnglish.yes,
     kEnglish.no, kEnglish.statusCaption},
};

void PrintTo(const Language& l, std::ostream* os) { *os << l.name << " (" << l.lang << ")"; }

class Translated : public testing::TestWithParam<Language> {};

// With JIG_SHOTS_DIR set, what a window shows is kept there as <language>-<name>.png, to be looked
// at for texts that do not fit.
void shot(QWidget* w, const Language& l, const char* name) {
  if (const char* dir = std::getenv("JIG_SHOTS_DIR"))
    w->grab().save(QStringLiteral("%1/%2-%3.png").arg(QString::fromUtf8(dir), QString::fromUtf8(l.name), QString::fromUtf8(name)));
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST_P(Translated, CommandLinesOfTheGameAndOfJigsawPack) {
  const Language& l = GetParam();
  setLocale(l.lang);
  ::unsetenv("DISPLAY");
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);  // nothing may open a window
  const ToolResult help = runTool(game(), {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(startsWith(help.out, l.helpStart)) << help.out;
  const ToolResult wrong = runTool(game(), {"--bogus", "x.pkg"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_EQ(wrong.err, l.usageError);
  const ToolResult pack = runPack({"--help"});
  EXPECT_EQ(pack.exitCode, 0);
  EXPECT_TRUE(startsWith(pack.out, l.packHelpStart)) << pack.out;
  EXPECT_NE(pack.out.find(l.packSubcommands), std::string::npos) << pack.out;

  if (l.lang != kEnglish.lang) return;
  // English is today's output, byte for byte: the same as without any locale.
  setLocale("C");
  EXPECT_EQ(runTool(game(), {"--help"}).out, help.out);
  EXPECT_EQ(runPack({"--help"}).out, pack.out);
  EXPECT_EQ(runPack({"levels", "--help"}).out, (setLocale(l.lang), runPack({"levels", "--help"}).out));
}

// The real main window on a small package, with the catalogue of the locale loaded as the game
// loads it at start-up.
TEST_P(Translated, DialogsOfTheGame) {
  const Language& l = GetParam();
  setLocale(l.lang);
  loadTranslations(game());
  ensureQtApp();
  attachTranslations();

  TempDir dir;
  GamePackageOptions o;
  o.generatedPictures = 1;
  o.maxPieces = 12;
  writeFileBytes(dir.file("puzzle.jig"), makeGamePackage(o));
  ASSERT_EQ(::mkdir(dir.file("help").c_str(), 0755), 0);
  writeFileBytes(dir.file("help/index.html"), {'<'});
  writeFileBytes(dir.file("help/index.de.html"), {'<'});
  QtWindowSystem ws;
  ws.setExecutablePath(dir.file("jigsaw"));
  ws.setCommandLineArgs({dir.file("puzzle.jig")});
  auto script = std::make_unique<ModalScript>();
  auto form = std::make_unique<GameSession>(ws);
  ASSERT_TRUE(form->board());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ws.mainWidget()));

  auto* caption = ws.mainWidget().findChild<QLabel*>(QStringLiteral("StatusCaption0"));
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->text().toStdString(), l.statusCaption);

  // The package's own menus open the game's dialogs; they are the package's words.
  auto choose = [&](const QString& item) {
    QToolButton* button = nullptr;
    waitFor([&] {
      for (QToolButton* b : ws.mainWidget().toolbar()->findChildren<QToolButton*>())
        if (b->isVisible() && (b->text() == item || (b->defaultAction() && b->defaultAction()->text() == item))) button = b;
      return button != nullptr;
    });
    ASSERT_TRUE(button) << item.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  };
  auto labels = [](QWidget* w) {
    std::vector<std::string> texts;
    for (QLabel* label : w->findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
    return texts;
  };
  auto holds = [](const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  };

  script->then("difficulty", [&](QWidget* w) {
    ASSERT_TRUE(dynamic_cast<DifficultyDialogModel*>(logicOf(w)));
    EXPECT_EQ(w->windowTitle().toStdString(), l.difficultyTitle);
    EXPECT_TRUE(holds(labels(w), l.difficultyLabel));
    bool firstRow = false;
    for (QWidget* child : w->findChildren<QWidget*>())
      if (child->property("currentText").toString().toStdString() == l.difficultyFirstRow) firstRow = true;
    EXPECT_TRUE(firstRow) << "the first row, selected";
    shot(w, l, "difficulty");
    clickButton(w, QString::fromUtf8(l.cancel));
  });
  choose(QStringLiteral("&Difficulty"));
  ASSERT_TRUE(waitFor([&] { return script->done(); })) << script->next();

  script->then("about", [&](QWidget* w) {
    EXPECT_EQ(w->windowTitle().toStdString(), l.aboutTitle);
    EXPECT_TRUE(holds(labels(w), l.aboutTagline));
    shot(w, l, "about");
    clickButton(w, QStringLiteral("OK"));
  });
  choose(QStringLiteral("A&bout"));
  ASSERT_TRUE(waitFor([&] { return script->done(); })) << script->next();

  // F1: the help document in the player's language where the package has one (German here),
  // else the English one.
  const bool german = std::string(l.lang).rfind("de", 0) == 0;
  ws.mainWidget().activateWindow();  // a window manager would give the focus back after a dialog
  ASSERT_TRUE(QTest::qWaitForWindowActive(&ws.mainWidget()));
  QTest::keyClick(&ws.mainWidget(), Qt::Key_F1);
  ASSERT_TRUE(waitFor([&] { return !OpenedUrls::instance().urls.isEmpty(); })) << "F1 opens the help";
  EXPECT_EQ(OpenedUrls::instance().urls.back().fileName(), german ? "index.de.html" : "index.html");

  script->then("quit question", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle().toStdString(), l.quitTitle);
    EXPECT_EQ(box->text().toStdString(), l.quitText);
    ASSERT_TRUE(box->button(QMessageBox::Yes) && box->button(QMessageBox::No));
    EXPECT_EQ(box->button(QMessageBox::Yes)->text().toStdString(), l.yes);
    EXPECT_EQ(box->button(QMessageBox::No)->text().toStdString(), l.no);
    shot(w, l, "quit");
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
  });
  QTest::keyClick(&ws.mainWidget(), Qt::Key_Q, Qt::ControlModifier);
  ASSERT_TRUE(waitFor([&] { return script->done(); })) << script->next();
  EXPECT_FALSE(ws.terminated()) << "No keeps the game";
  shot(&ws.mainWidget(), l, "main");

  if (std::getenv("JIG_SHOTS_DIR")) {
    script.reset();
    // The round solved: the windows of a win, each kept and closed.
    std::vector<QPointer<QWidget>> seen;  // a window closed and deleted may leave its address to the next
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || !w->isVisible() || std::find(seen.begin(), seen.end(), w) != seen.end()) return;
      seen.push_back(w);
      QTest::qWait(200);
      shot(w, l, ("win" + std::to_string(seen.size())).c_str());
      if (auto* d = qobject_cast<QDialog*>(w)) QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
    });
    poll.start(50);
    // Two windows a short round does not bring up: the resume question and a win with the clock stopped.
    ResumeRoundDialog resume(Bitmap32(160, 120, 0xFF3060A0), 7, 12, 83);
    ws.showModal(resume);
    RoundEndDialog won;
    won.setCaption(translate("GameSession", "Win"));
    won.headline = translate("GameSession", "You Win!");
    won.headlineFontSize = 36;
    won.timeLabel = translate("GameSession", "Time to complete puzzle: ");
    won.note = translate("GameSession", "The clock was stopped during this round, so its time does not count as a best time.");
    won.clientHeight += 40;
    ws.showModal(won);
    clickMenuPathWhenShown({QStringLiteral("Solve &All")});
    choose(QStringLiteral("&Solve"));
    QTest::qWait(4000);
  }
  form.reset();
}

INSTANTIATE_TEST_SUITE_P(Locales, Translated, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<Language>& i) { return std::string(i.param.name); });

// The help document of a language, where it has one; else the English one.
TEST(Translated, TheLanguageOfTheCatalogueIsKnownToTheQtFreeLayers) {
  setLocale("de_AT.UTF-8");
  loadTranslations(game());
  EXPECT_EQ(translationLanguage(), "de");
  EXPECT_EQ(translate("GameSession", "Paused"), "Pause");
  EXPECT_EQ(translate("GameSession", "a text of no catalogue"), "a text of no catalogue");
  EXPECT_EQ(withArgs(translate("GameSession", "Quit %1?"), {"Tovimar %2 Jigsaw"}), "Tovimar %2 Jigsaw beenden?");
}

}  // namespace
