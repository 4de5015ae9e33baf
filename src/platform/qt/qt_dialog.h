// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "platform/desktop/dialog_models.h"

class QEventLoop;
class QPushButton;
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// The window built for one dialog logic object. It shows the object's fields, calls the object's
// event methods when the player acts, re-reads the fields after each call, and ends a modal run
// as soon as the object has a modal result. It decides nothing itself.
class QtDialog : public QDialog {
  Q_OBJECT
 public:
  QtDialog(DialogModel& logic, QWidget* parent);
  ~QtDialog() override;

  DialogModel& logic() const { return m_logic; }

  // Builds the kind's controls from the fields as they are after doShow.
  void build();
  // Shows the fields again (after a call into the object, or when it says it changed).
  void refresh();
  // The window's flags, client size and place from the object's fields.
  void applyGeometry();
  // Once shown: corrects the client size for the real frame.
  void afterShow();
  // Writes the outer size into OuterWidth/OuterHeight (before doShow), remembering it, so that
  // a change the object makes there is seen as its request.
  void writeOuterSize();
  bool outerRequested() const;
  // The outer size the window would have now; written into OuterWidth/OuterHeight before doShow.
  QSize outerSize() const;
  // The frame the window manager puts around the client area (best known guess before showing).
  QMargins frameMargins() const;
  // The client size the object asks for (or the kind's default), widened so that a fixed
  // frame's title bar has room for the whole caption.
  QSize clientSize() const;

  // While a modal run is active, the loop it runs in.
  void setModalLoop(QEventLoop* loop) { m_loop = loop; }
  // Hides the window without asking the object.
  void hideByToolkit();

  // A modeless window closed by the player (close box or Escape); the window system tells the
  // object it was hidden.
  std::function<void()> onPlayerClosed;

  // Calls into the object, then shows what changed and ends a modal run that has its result.
  void call(const std::function<void()>& f);

  // For tests: the push button showing Buttons[index].
  QPushButton* buttonAt(int index) const;

 protected:
  virtual void buildControls() = 0;
  virtual void refreshControls() = 0;
  // Which client size to use when the object leaves it at 0.
  virtual QSize defaultClientSize() const { return QSize(300, 120); }

  // One push button per entry of Buttons, placed by the kind.
  void makeButtons(QWidget* parent);
  // Lays the buttons out in a row inside r: right-aligned, or centred.
  void placeButtonsRow(const QRect& r, bool centred);

  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  void accept() override {}

  bool m_refreshing = false;  // while fields are copied into controls, their signals are ignored
  std::vector<QPushButton*> m_buttons;

 private:
  void closeBoxPressed();

  DialogModel& m_logic;
  QEventLoop* m_loop = nullptr;
  bool m_toolkitHiding = false;
  bool m_built = false;
  QSize m_writtenOuter;
};

// The window for the object's kind.
std::unique_ptr<QtDialog> createQtDialog(DialogModel& logic, QWidget* parent);

// A control that shows one picture: stretched to its size, or unscaled at its top-left.
class QtPictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit QtPictureBox(QWidget* parent, bool stretch);
  void setPicture(const Bitmap32& picture);
  void setBackground(const QColor& c) { m_back = c; update(); }
  std::function<void()> onClick;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  QImage m_image;
  QColor m_back;
  bool m_stretch;
};

// A panel with a raised inner and a lowered outer bevel, or one lowered bevel.
class QtBevelPanel : public QWidget {
  Q_OBJECT
 public:
  enum class Style { Panel, Lowered, None };
  QtBevelPanel(QWidget* parent, const QColor& colour, Style style);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor m_colour;
  Style m_style;
};

}  // namespace jig::qtui
