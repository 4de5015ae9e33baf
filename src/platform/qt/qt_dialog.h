// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "platform/desktop/window_system.h"

class QEventLoop;
class QPushButton;

// The window built for one dialog logic object. It shows the object's fields, calls the object's
// event methods when the player acts, re-reads the fields after each call, and ends a modal run
// as soon as the object has a modal result. It decides nothing itself.
class TQtDialog : public QDialog {
  Q_OBJECT
 public:
  TQtDialog(TDialogLogic& logic, QWidget* parent);
  ~TQtDialog() override;

  TDialogLogic& Logic() const { return FLogic; }

  // Builds the kind's controls from the fields as they are after DoShow.
  void Build();
  // Shows the fields again (after a call into the object, or when it says it changed).
  void Refresh();
  // The window's flags, client size and place from the object's fields.
  void ApplyGeometry();
  // Once shown: corrects the client size for the real frame.
  void AfterShow();
  // Writes the outer size into OuterWidth/OuterHeight (before DoShow), remembering it, so that
  // a change the object makes there is seen as its request.
  void WriteOuterSize();
  bool OuterRequested() const;
  // The outer size the window would have now; written into OuterWidth/OuterHeight before DoShow.
  QSize OuterSize() const;
  // The frame the window manager puts around the client area (best known guess before showing).
  QMargins FrameMargins() const;

  // While a modal run is active, the loop it runs in.
  void SetModalLoop(QEventLoop* loop) { FLoop = loop; }
  // Hides the window without asking the object.
  void HideByToolkit();

  // A modeless window closed by the player (close box or Escape); the window system tells the
  // object it was hidden.
  std::function<void()> OnPlayerClosed;

  // Calls into the object, then shows what changed and ends a modal run that has its result.
  void Call(const std::function<void()>& f);

  // For tests: the push button showing Buttons[index].
  QPushButton* ButtonAt(int index) const;

 protected:
  virtual void BuildControls() = 0;
  virtual void RefreshControls() = 0;
  // Which client size to use when the object leaves it at 0.
  virtual QSize DefaultClientSize() const { return QSize(300, 120); }

  // One push button per entry of Buttons, placed by the kind.
  void MakeButtons(QWidget* parent);
  // Lays the buttons out in a row inside r: right-aligned, or centred.
  void PlaceButtonsRow(const QRect& r, bool centred);

  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  void accept() override {}

  bool FRefreshing = false;  // while fields are copied into controls, their signals are ignored
  std::vector<QPushButton*> FButtons;

 private:
  void CloseBoxPressed();

  TDialogLogic& FLogic;
  QEventLoop* FLoop = nullptr;
  bool FToolkitHiding = false;
  bool FBuilt = false;
  QSize FWrittenOuter;
};

// The window for the object's kind.
std::unique_ptr<TQtDialog> CreateQtDialog(TDialogLogic& logic, QWidget* parent);

// A control that shows one picture: stretched to its size, or unscaled at its top-left.
class TQtPictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit TQtPictureBox(QWidget* parent, bool stretch);
  void SetPicture(const TBitmap32& picture);
  void SetBackground(const QColor& c) { FBack = c; update(); }
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  QImage FImage;
  QColor FBack;
  bool FStretch;
};

// A panel with a raised inner and a lowered outer bevel, or one lowered bevel.
class TQtBevelPanel : public QWidget {
  Q_OBJECT
 public:
  enum TStyle { bsPanel, bsLowered, bsNone };
  TQtBevelPanel(QWidget* parent, const QColor& colour, TStyle style);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor FColour;
  TStyle FStyle;
};
