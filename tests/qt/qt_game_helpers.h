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

#include "app/all_layers.h"
#include "engine/puzzle_board.h"
#include "platform/qt/qt_dialog.h"

// Answers the modal windows the game opens, one step per window, in order. A step gets the
// window and answers it; it fails the test when the window is not the one expected. A window that
// no step waits for, or one its step left open, fails the test with its name and is dismissed, so
// the test ends with a message instead of hanging in a modal loop.
class ModalScript {
 public:
  using Step = std::function<void(QWidget*)>;
  ModalScript() {
    m_poll.setInterval(5);
    QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
    m_poll.start();
  }
  void then(const char* what, Step step) { m_steps.push_back({what, std::move(step)}); }
  bool done() const { return m_steps.empty(); }
  std::string next() const { return m_steps.empty() ? "nothing" : m_steps.front().first; }

  // What a window is, for failure messages: its class, title and, for a message box, its text.
  static std::string describe(QWidget* w) {
    std::string d = std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(w)) d += " saying \"" + box->text().toStdString() + "\"";
    return d;
  }

 private:
  static constexpr int kLeftOpenMs = 10000;

  static void dismiss(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w))
      d->reject();
    else
      w->close();
  }

  void poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    if (w == m_last) {
      if (m_answered.elapsed() > kLeftOpenMs) {
        ADD_FAILURE() << "step \"" << m_lastStep << "\" left its window open: " << describe(w);
        dismiss(w);
      }
      return;
    }
    // A window is answered once; the next step waits for the next window.
    m_last = w;
    m_answered.start();
    if (m_steps.empty()) {
      ADD_FAILURE() << "an unexpected window, no step waits for one: " << describe(w);
      m_lastStep = "none";
      dismiss(w);
      return;
    }
    auto step = std::move(m_steps.front());
    m_steps.pop_front();
    m_lastStep = step.first;
    const int failuresBefore = failureCount();
    {
      SCOPED_TRACE(std::string("waiting for ") + step.first + ", got " + describe(w));
      step.second(w);
    }
    // A step that found the wrong window answered nothing: it goes, so the run can go on.
    if (failureCount() != failuresBefore && w->isVisible()) dismiss(w);
  }
  static int failureCount() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return 0;
    const testing::TestResult* r = info->result();
    int n = 0;
    for (int i = 0; i < r->total_part_count(); ++i) n += r->GetTestPartResult(i).failed() ? 1 : 0;
    return n;
  }
  QTimer m_poll;
  QPointer<QWidget> m_last;  // null once that window is gone, so a new one at its address counts
  QElapsedTimer m_answered;
  std::string m_lastStep;
  std::deque<std::pair<const char*, Step>> m_steps;
};

inline DialogModel* logicOf(QWidget* w) {
  auto* d = qobject_cast<QtDialog*>(w);
  return d ? &d->logic() : nullptr;
}

inline void clickButton(QWidget* w, const QString& text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == text) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button " << text.toStdString();
}

inline void answerFileDialog(QWidget* w, const std::string& file) {
  auto* d = qobject_cast<QFileDialog*>(w);
  ASSERT_TRUE(d) << "a file dialog";
  d->selectFile(QString::fromStdString(file));
  QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
}

// A pixel of the piece that the mouse would grab there on the play area, or (-1, -1).
inline QPoint grabPoint(PuzzleBoard& e, const QWidget* area, int32_t row, int32_t col) {
  const Piece& p = e.piece(row, col);
  for (int32_t y = p.y + 2; y < p.y + p.height - 2; y += 2)
    for (int32_t x = p.x + 2; x < p.x + p.width - 2; x += 2) {
      const Point hit = e.hitTest(x, y);
      if (hit.x == col && hit.y == row && area->rect().contains(x, y)) return QPoint(x, y);
    }
  return QPoint(-1, -1);
}
