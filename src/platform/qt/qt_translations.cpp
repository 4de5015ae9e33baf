// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/core/search_dirs.h"
#include "platform/core/translation.h"

namespace jig::qtui {

namespace {

// Ours and Qt's, alive to the end of the process; ours is asked first.
struct Catalogues {
  QTranslator ours;
  QTranslator qt;
  bool haveOurs = false;
  bool haveQt = false;
};

Catalogues& catalogues() {
  static Catalogues* c = new Catalogues;  // never destroyed: a lookup may come during exit
  return *c;
}

std::string lookup(const char* context, const char* source) {
  const Catalogues& c = catalogues();
  if (c.haveOurs) {
    const QString t = c.ours.translate(context, source);
    if (!t.isEmpty()) return t.toStdString();
  }
  if (c.haveQt) {
    const QString t = c.qt.translate(context, source);
    if (!t.isEmpty()) return t.toStdString();
  }
  return {};
}

// The desktop's languages in order, each as the names a catalogue may carry ("de_AT" then "de").
// The list ends at the first English one: English is the source, and a later language in
// LANGUAGE must not override it.
QStringList wantedLanguages() {
  QStringList names;
  for (QString ui : QLocale::system().uiLanguages()) {
    ui.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QLocale l(ui);
    if (l.language() == QLocale::English || l.language() == QLocale::C) break;
    if (!names.contains(ui)) names << ui;
    const QString base = ui.section(QLatin1Char('_'), 0, 0);
    if (!names.contains(base)) names << base;
  }
  return names;
}

}  // namespace

void loadTranslations(const std::string& exePath) {
  Catalogues& c = catalogues();
  const std::vector<std::string> dirs = dataSearchDirs(exePath);
  QString language;
  for (const QString& name : wantedLanguages()) {
    for (const std::string& dir : dirs) {
      const QString file = QString::fromStdString(dir) + QStringLiteral("translations/jigsaw_") + name + QStringLiteral(".qm");
      if (QFile::exists(file) && c.ours.load(file)) {
        language = name;
        break;
      }
    }
    if (!language.isEmpty()) break;
  }
  if (language.isEmpty()) return;
  c.haveOurs = true;
  c.haveQt = c.qt.load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  setTranslationLookup(&lookup, language.section(QLatin1Char('_'), 0, 0).toStdString());
  attachTranslations();
}

void attachTranslations() {
  Catalogues& c = catalogues();
  if (!QCoreApplication::instance()) return;
  // Installed last is asked first.
  if (c.haveQt) QCoreApplication::installTranslator(&c.qt);
  if (c.haveOurs) QCoreApplication::installTranslator(&c.ours);
}

}  // namespace jig::qtui
