// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>

#include "app/all_layers.h"
#include "platform/core/bitmap32.h"

// The QApplication every GUI test runs in (offscreen, made once per test program).
void ensureQtApp();

// Stands in for the desktop's handler of the addresses the game opens (help pages, documents,
// web addresses), so that no test starts a browser; what was opened is kept, in order.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  static OpenedUrls& instance();
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
};

// Processes events until pred holds or ms have passed; whether it holds. The default is long: on a
// busy machine a few seconds can pass before a window shows, and a passing test never waits it out.
bool waitFor(const std::function<bool()>& pred, int ms = 10000);

// Runs act on the event loop as soon as the code under test has started its modal run and
// the widget found by find is visible (polled), so a test can answer a modal window.
void whenShown(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& act, int ms = 10000);

// Clicks with the mouse, one after the other, the items captioned path[0], path[1], ... of the
// menus that pop up (a toolbar button's menu, its submenus, the play area's popup): each as soon
// as a menu holding it shows, by a real press and release on the menu at the item's place. Opens
// nothing itself: the caller then clicks the button or the play area that opens the first menu
// (a toolbar button's menu runs in a nested loop inside that click).
void clickMenuPathWhenShown(const QStringList& path, int ms = 10000);

// Types text into w one key event per character, any characters (QTest only types ASCII).
void typeText(QWidget* w, const QString& text);

// What the window shows on screen (the backing store), as 32-bit pixels.
QImage screenOf(QWidget* w);

Argb32 pixelAt(const QImage& img, int x, int y);
