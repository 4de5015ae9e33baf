// SPDX-License-Identifier: GPL-2.0-or-later
#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "JigVersion.h"
#include "app/all_layers.h"
#include "package/appended_data.h"
#include "platform/core/errors.h"
#include "platform/core/search_dirs.h"
#include "platform/core/streams.h"

namespace jig::app {

namespace {

constexpr const char* kProgram = "jigsaw";
constexpr const char* kDemoPackage = "demo.jigpkg";

// The parser's own texts that our help and mistakes show, in our catalogues: Qt's own are often
// not installed.
[[maybe_unused]] constexpr const char* kParserTexts[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "[options]"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Options:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Arguments:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Missing value after '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unexpected value after '%1'."),
};

// The options QApplication reads and removes itself; the parser lets them pass so that they are
// not reported as unknown, and does not show them.
void addToolkitOptions(QCommandLineParser& p) {
  for (const char* name :
       {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
        "qwindowtitle", "display", "geometry", "style", "stylesheet", "session", "name", "title", "visual"}) {
    QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    o.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOption(o);
  }
  for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
    QCommandLineOption o(QString::fromLatin1(name));
    o.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOption(o);
  }
}

void printOut(const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stdout);
  std::fflush(stdout);
}

CommandLineOptions fail(const QString& message) {
  const QString line = QCoreApplication::translate("CommandLine", "%1: %2 (see %1 --help)").arg(QString::fromLatin1(kProgram), message);
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
  CommandLineOptions r;
  r.exitStatus = 2;
  return r;
}

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool carriesPackage(const std::string& exePath) {
  try {
    FileStream exe(exePath, FileMode::OpenRead);
    AppendedDataInfo info;
    return inspectAppendedData(exe, info) && info.hasPackage;
  } catch (const Error&) {
    return false;  // the start-up reads it again and reports what is wrong
  }
}

}  // namespace

CommandLineOptions parseGameCommandLine(const QStringList& args, const std::string& exePath) {
  QCommandLineParser p;
  // Single-dash words are whole options: "-T" as the game always took it, and Qt's "-platform".
  p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  p.setApplicationDescription(QCoreApplication::translate(
      "CommandLine", "Plays a jigsaw puzzle: the package appended to this program, the PACKAGE file named, or the demo."));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                QCoreApplication::translate("CommandLine", "Shows this help and ends."));
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                   QCoreApplication::translate("CommandLine", "Shows the version and ends."));
  const QCommandLineOption temporary(QStringLiteral("T"),
                                     QCoreApplication::translate("CommandLine", "Deletes PACKAGE when the game ends."));
  p.addOption(help);
  p.addOption(version);
  p.addOption(temporary);
  addToolkitOptions(p);
  p.addPositionalArgument(
      QCoreApplication::translate("CommandLine", "PACKAGE"),
      QCoreApplication::translate("CommandLine", "The puzzle package to play (ignored by a program that carries its own). "
                                                 "Without one, the installed demo is played."),
      QCoreApplication::translate("CommandLine", "[PACKAGE"));
  p.addPositionalArgument(
      QStringLiteral("HTML"),
      QCoreApplication::translate("CommandLine", "With -T: a file in the folder where relative HTML page names are looked up."),
      QStringLiteral("[HTML]]"));

  // Only the exact "-T" deletes the package; any other word, "-t" too, is a plain argument
  // that keeps it, as the game always took it. Such a word travels the parser in a spelling no
  // real argument can have (a command line holds no NUL).
  const QString lowerT = QStringLiteral("-t"), plainLowerT = QChar(u'\0') + lowerT;
  QStringList words = args;
  for (qsizetype i = 1; i < words.size(); ++i)
    if (words[i] == lowerT) words[i] = plainLowerT;
  if (!p.parse(words)) return fail(p.errorText());
  if (p.isSet(help)) {
    printOut(p.helpText().replace(QStringLiteral("<executable_name>"), QString::fromLatin1(kProgram)));
    return {};
  }
  if (p.isSet(version)) {
    printOut(QStringLiteral("%1 %2\n").arg(QString::fromLatin1(kProgram), QStringLiteral(JIG_VERSION)));
    return {};
  }
  const QStringList positional = p.positionalArguments();

  CommandLineOptions r;
  r.play = true;
  for (const QString& a : positional) r.sessionArgs.push_back(localPath(a == plainLowerT ? lowerT : a));
  if (p.isSet(temporary)) {
    if (positional.isEmpty()) return fail(QCoreApplication::translate("CommandLine", "-T needs the PACKAGE it deletes"));
    r.sessionArgs.insert(r.sessionArgs.begin() + 1, "-T");
  }
  if (r.sessionArgs.size() > 3) return fail(QCoreApplication::translate("CommandLine", "too many arguments"));
  if (r.sessionArgs.empty() && !carriesPackage(exePath)) {
    const std::string demo = findDataFile(kDemoPackage, exePath);
    if (demo.empty()) {
      CommandLineOptions none =
          fail(QCoreApplication::translate("CommandLine", "no puzzle package: name a PACKAGE file (the demo, %1, is not installed)")
                   .arg(QString::fromLatin1(kDemoPackage)));
      none.exitStatus = 1;
      return none;
    }
    r.sessionArgs.push_back(demo);
  }
  return r;
}

}  // namespace jig::app
