// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_dialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qt_play_area_widget.h"
#include "platform/qt/qt_image_conversion.h"
#include "platform/qt/qt_key_codes.h"
#include "platform/qt/qt_text.h"

// ---- picture box and bevel panel ----

TQtPictureBox::TQtPictureBox(QWidget* parent, bool stretch) : QWidget(parent), FStretch(stretch) {}

void TQtPictureBox::SetPicture(const TBitmap32& picture) {
  FImage = QtImage(picture);
  update();
}

void TQtPictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (FBack.isValid()) p.fillRect(rect(), FBack);
  if (FImage.isNull()) return;
  if (FStretch)
    p.drawImage(rect(), FImage);
  else
    p.drawImage(QPoint(0, 0), FImage);
}

void TQtPictureBox::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && OnClick) OnClick();
}

TQtBevelPanel::TQtBevelPanel(QWidget* parent, const QColor& colour, TStyle style)
    : QWidget(parent), FColour(colour), FStyle(style) {}

void TQtBevelPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, FColour);
  if (FStyle == bsNone) return;
  // A bevel: light along the top and left and dark along the bottom and right when raised.
  auto bevel = [&](const QRect& b, bool raised) {
    const QColor tl = raised ? QColor(255, 255, 255) : QColor(128, 128, 128);
    const QColor br = raised ? QColor(128, 128, 128) : QColor(255, 255, 255);
    p.setPen(tl);
    p.drawLine(b.topLeft(), b.topRight());
    p.drawLine(b.topLeft(), b.bottomLeft());
    p.setPen(br);
    p.drawLine(b.bottomLeft(), b.bottomRight());
    p.drawLine(b.topRight(), b.bottomRight());
  };
  bevel(r, false);
  if (FStyle == bsPanel) bevel(r.adjusted(1, 1, -1, -1), true);
}

// ---- dialog base ----

TQtDialog::TQtDialog(TDialogLogic& logic, QWidget* parent) : QDialog(parent), FLogic(logic) {
  setObjectName(QStringLiteral("jigDialog%1").arg(int(logic.Kind())));
  setFont(QFont(QStringLiteral("Verdana"), 8));
  FLogic.OnChanged = [this](TDialogLogic*) {
    Refresh();
    // A window whose object ends its modal run by itself (an HTML screen after a click).
    if (FLoop && FLogic.ModalResult() != mrNone) FLoop->quit();
  };
}

TQtDialog::~TQtDialog() { FLogic.OnChanged = nullptr; }

void TQtDialog::Build() {
  if (FBuilt) return;
  FBuilt = true;
  BuildControls();
  Refresh();
}

void TQtDialog::Refresh() {
  if (!FBuilt) return;
  FRefreshing = true;
  setWindowTitle(QtText(FLogic.Caption()));
  for (size_t i = 0; i < FButtons.size() && i < FLogic.Buttons.size(); ++i)
    FButtons[i]->setText(QtText(FLogic.Buttons[i].Caption));
  RefreshControls();
  FRefreshing = false;
}

QMargins TQtDialog::FrameMargins() const {
  if (FLogic.Borderless) return QMargins();
  if (isVisible()) {
    const QRect outer = frameGeometry(), inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
  }
  // Before the first show the frame is not known yet; the main window's frame is the same kind.
  if (const QWidget* p = parentWidget(); p && p->window()->isVisible()) {
    const QRect outer = p->window()->frameGeometry(), inner = p->window()->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
  }
  return QMargins();
}

QSize TQtDialog::OuterSize() const {
  const QSize client = FLogic.ClientWidth > 0 && FLogic.ClientHeight > 0
                           ? QSize(FLogic.ClientWidth, FLogic.ClientHeight)
                           : DefaultClientSize();
  const QMargins m = FrameMargins();
  return client + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void TQtDialog::ApplyGeometry() {
  Qt::WindowFlags f = Qt::Dialog;
  if (FLogic.Borderless)
    f |= Qt::FramelessWindowHint;
  else if (FLogic.DialogBorder)
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  else
    f |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (windowFlags() != f) setWindowFlags(f);

  QSize client = FLogic.ClientWidth > 0 && FLogic.ClientHeight > 0 ? QSize(FLogic.ClientWidth, FLogic.ClientHeight)
                                                                    : DefaultClientSize();
  if (OuterRequested()) {
    // The object asked for another outer size in DoShow.
    const QSize frame = OuterSize() - client;
    client = QSize(FLogic.OuterWidth, FLogic.OuterHeight) - frame;
  }
  client = client.expandedTo(QSize(1, 1));
  if (FLogic.DialogBorder || FLogic.Borderless)
    setFixedSize(client);
  else
    resize(client);

  if (FLogic.CenterOnScreen) {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (s) {
      const QRect area = s->geometry();
      const QMargins m = FrameMargins();
      const QSize outer = client + QSize(m.left() + m.right(), m.top() + m.bottom());
      move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    }
  } else {
    move(FLogic.Left, FLogic.Top);
  }
}

void TQtDialog::WriteOuterSize() {
  FWrittenOuter = OuterSize();
  FLogic.OuterWidth = FWrittenOuter.width();
  FLogic.OuterHeight = FWrittenOuter.height();
}

bool TQtDialog::OuterRequested() const {
  return FLogic.OuterWidth > 0 && FLogic.OuterHeight > 0 &&
         QSize(FLogic.OuterWidth, FLogic.OuterHeight) != FWrittenOuter;
}

void TQtDialog::AfterShow() {
  // The frame is known now; an outer size the object asked for is kept exactly.
  if (!OuterRequested()) return;
  const QMargins m = FrameMargins();
  const QSize client =
      (QSize(FLogic.OuterWidth, FLogic.OuterHeight) - QSize(m.left() + m.right(), m.top() + m.bottom())).expandedTo(QSize(1, 1));
  if (client == size()) return;
  if (FLogic.DialogBorder || FLogic.Borderless)
    setFixedSize(client);
  else
    resize(client);
}

void TQtDialog::MakeButtons(QWidget* parent) {
  for (size_t i = 0; i < FLogic.Buttons.size(); ++i) {
    const TDialogButton& b = FLogic.Buttons[i];
    auto* pb = new QPushButton(QtText(b.Caption), parent);
    if (!b.Name.empty()) pb->setObjectName(QString::fromStdString(b.Name));
    const int index = int(i);
    connect(pb, &QPushButton::clicked, this, [this, index] {
      if (!FRefreshing) Call([&] { FLogic.ButtonClick(index); });
    });
    FButtons.push_back(pb);
  }
  if (!FButtons.empty()) FButtons.front()->setDefault(true);
}

void TQtDialog::PlaceButtonsRow(const QRect& r, bool centred) {
  constexpr int kGap = 8, kHeight = 25, kMinWidth = 75;
  std::vector<int> widths;
  int total = 0;
  const QFontMetrics fm(font());
  for (QPushButton* b : FButtons) {
    const int w = std::max(kMinWidth, fm.horizontalAdvance(b->text()) + 24);
    widths.push_back(w);
    total += w;
  }
  if (!FButtons.empty()) total += kGap * int(FButtons.size() - 1);
  int x = centred ? r.left() + (r.width() - total) / 2 : r.right() + 1 - total;
  const int y = r.top() + (r.height() - kHeight) / 2;
  for (size_t i = 0; i < FButtons.size(); ++i) {
    FButtons[i]->setGeometry(x, y, widths[i], kHeight);
    x += widths[i] + kGap;
  }
}

QPushButton* TQtDialog::ButtonAt(int index) const {
  return index >= 0 && size_t(index) < FButtons.size() ? FButtons[size_t(index)] : nullptr;
}

void TQtDialog::Call(const std::function<void()>& f) {
  QtGuarded(f);
  Refresh();
  if (FLoop && FLogic.ModalResult() != mrNone) FLoop->quit();
}

void TQtDialog::HideByToolkit() {
  FToolkitHiding = true;
  hide();
  FToolkitHiding = false;
}

void TQtDialog::CloseBoxPressed() { Call([&] { FLogic.CloseBox(); }); }

void TQtDialog::closeEvent(QCloseEvent* event) {
  if (FToolkitHiding) {
    event->accept();
    return;
  }
  CloseBoxPressed();
  // A modal window stays until its object has a result; a modeless one closes (it is hidden and
  // its object told so by the window system).
  if (FLoop && FLogic.ModalResult() == mrNone) {
    event->ignore();
    return;
  }
  event->accept();
  if (!FLoop && OnPlayerClosed) OnPlayerClosed();
}

void TQtDialog::reject() {
  // Escape: the same as the close box.
  CloseBoxPressed();
  if (!FLoop && isVisible()) {
    HideByToolkit();
    if (OnPlayerClosed) OnPlayerClosed();
  }
}

void TQtDialog::keyPressEvent(QKeyEvent* event) {
  const uint16_t key = QtVirtualKey(event);
  bool handled = false;
  if (key != 0) Call([&] { handled = FLogic.KeyDown(key, QtShiftState(event->modifiers(), Qt::NoButton)); });
  if (handled) return;
  QDialog::keyPressEvent(event);
}
