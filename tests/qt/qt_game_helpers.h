// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Helpers for driving the real main window through Qt's own input events: answering the modal
// windows the game opens, clicking dialog buttons and finding a pixel to grab a piece by.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QFileDialog>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "engine/puzzle_board.h"
#include "platform/qt/qt_dialog.h"

// Answers the modal windows the game opens, one step per window, in order. A step gets the
// window and answers it; it fails the test when the window is not the one expected. A window that
// no step waits for, or one its step left open, fails the test with its name and is dismissed, so
// the test ends with a message instead of hanging in a modal loop.
class TModalScript {
 public:
  using TStep = std::function<void(QWidget*)>;
  TModalScript() {
    FPoll.setInterval(5);
    QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
    FPoll.start();
  }
  void Then(const char* what, TStep step) { FSteps.push_back({what, std::move(step)}); }
  bool Done() const { return FSteps.empty(); }
  std::string Next() const { return FSteps.empty() ? "nothing" : FSteps.front().first; }

  // What a window is, for failure messages: its class, title and, for a message box, its text.
  static std::string Describe(QWidget* w) {
    std::string d = std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(w)) d += " saying \"" + box->text().toStdString() + "\"";
    return d;
  }

 private:
  static constexpr int kLeftOpenMs = 10000;

  static void Dismiss(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w))
      d->reject();
    else
      w->close();
  }

  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    if (w == FLast) {
      if (FAnswered.elapsed() > kLeftOpenMs) {
        ADD_FAILURE() << "step \"" << FLastStep << "\" left its window open: " << Describe(w);
        Dismiss(w);
      }
      return;
    }
    // A window is answered once; the next step waits for the next window.
    FLast = w;
    FAnswered.start();
    if (FSteps.empty()) {
      ADD_FAILURE() << "an unexpected window, no step waits for one: " << Describe(w);
      FLastStep = "none";
      Dismiss(w);
      return;
    }
    auto step = std::move(FSteps.front());
    FSteps.pop_front();
    FLastStep = step.first;
    const int failuresBefore = FailureCount();
    {
      SCOPED_TRACE(std::string("waiting for ") + step.first + ", got " + Describe(w));
      step.second(w);
    }
    // A step that found the wrong window answered nothing: it goes, so the run can go on.
    if (FailureCount() != failuresBefore && w->isVisible()) Dismiss(w);
  }
  static int FailureCount() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return 0;
    const testing::TestResult* r = info->result();
    int n = 0;
    for (int i = 0; i < r->total_part_count(); ++i) n += r->GetTestPartResult(i).failed() ? 1 : 0;
    return n;
  }
  QTimer FPoll;
  QPointer<QWidget> FLast;  // null once that window is gone, so a new one at its address counts
  QElapsedTimer FAnswered;
  std::string FLastStep;
  std::deque<std::pair<const char*, TStep>> FSteps;
};

inline TDialogLogic* LogicOf(QWidget* w) {
  auto* d = qobject_cast<TQtDialog*>(w);
  return d ? &d->Logic() : nullptr;
}

inline void ClickButton(QWidget* w, const QString& text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == text) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button " << text.toStdString();
}

inline void AnswerFileDialog(QWidget* w, const std::string& file) {
  auto* d = qobject_cast<QFileDialog*>(w);
  ASSERT_TRUE(d) << "a file dialog";
  d->selectFile(QString::fromStdString(file));
  QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
}

// A pixel of the piece that the mouse would grab there on the play area, or (-1, -1).
inline QPoint GrabPoint(TSpriteDraw& e, const QWidget* area, int32_t Row, int32_t Col) {
  const TPieceRec& p = e.Piece(Row, Col);
  for (int32_t y = p.Y + 2; y < p.Y + p.Height - 2; y += 2)
    for (int32_t x = p.X + 2; x < p.X + p.Width - 2; x += 2) {
      const TPoint hit = e.HitTest(x, y);
      if (hit.X == Col && hit.Y == Row && area->rect().contains(x, y)) return QPoint(x, y);
    }
  return QPoint(-1, -1);
}
