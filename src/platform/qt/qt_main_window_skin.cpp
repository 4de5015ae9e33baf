// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's skin surface: frameless and shaped windows, ImageBack with its image buttons
// and banner pictures, the banner panel, and text for the clock displays.

#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QRegion>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "platform/qt/qt_banner_widget.h"
#include "platform/qt/qt_deferred_call.h"
#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qt_image_conversion.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_skin_button.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

namespace {

QFont toQFont(const ClockFontView& f) {
  QFont font(f.name.empty() ? QStringLiteral("Sans Serif") : qtText(f.name));
  // A negative height is the characters' own height, a positive one the whole cell's; both are
  // taken as the pixel size, which lies between the two.
  if (f.height != 0)
    font.setPixelSize(std::clamp(std::abs(f.height), 1, 1000));
  else
    font.setPointSize(std::clamp(f.size > 0 ? f.size : 8, 1, 1000));
  font.setBold((f.style & 1) != 0);
  font.setItalic((f.style & 2) != 0);
  font.setUnderline((f.style & 4) != 0);
  font.setStrikeOut((f.style & 8) != 0);
  return font;
}

// Rows of runs, one pixel high each, as a region: rows whose runs equal the row above are joined
// into one band, which keeps the shape request small for the usual skin.
QRegion regionOfRuns(const std::vector<Rect>& rects) {
  std::vector<QRect> bands;
  size_t prevStart = 0, prevEnd = 0;  // the previous row's runs in bands
  size_t i = 0;
  while (i < rects.size()) {
    const int32_t top = rects[i].top, bottom = rects[i].bottom;
    size_t j = i;
    while (j < rects.size() && rects[j].top == top && rects[j].bottom == bottom) ++j;
    bool same = prevEnd - prevStart == j - i && prevEnd > prevStart && bands[prevStart].bottom() + 1 == top;
    for (size_t k = 0; same && k < j - i; ++k)
      same = bands[prevStart + k].left() == rects[i + k].left &&
             bands[prevStart + k].right() + 1 == rects[i + k].right;
    if (same) {
      for (size_t k = prevStart; k < prevEnd; ++k) bands[k].setBottom(bottom - 1);
    } else {
      prevStart = bands.size();
      for (size_t k = i; k < j; ++k) bands.emplace_back(rects[k].left, top, rects[k].width(), bottom - top);
      prevEnd = bands.size();
    }
    i = j;
  }
  QRegion region;
  if (!bands.empty()) region.setRects(bands.data(), int(bands.size()));
  return region;
}

}  // namespace

void QtMainWindow::setupSkinSurface(QWidget* central) {
  // ImageBack lies under everything else of the client area and follows its size.
  m_back = new QtPlayAreaWidget(central);
  m_back->setObjectName(QStringLiteral("ImageBack"));
  m_back->setFocusPolicy(Qt::NoFocus);
  m_back->lower();
  central->installEventFilter(this);
  installEventFilter(this);
  m_back->onMouseDown = [this](MouseButton b, KeyModifiers s, int32_t x, int32_t y) {
    if (onBackMouseDown) qtGuarded([&] { onBackMouseDown(this, b, s, x, y); });
  };
  m_back->onMouseMove = [this](EventSender*, KeyModifiers s, int32_t x, int32_t y) {
    if (onBackMouseMove) qtGuarded([&] { onBackMouseMove(this, s, x, y); });
  };
  m_back->onKeyDown = [this](uint16_t key, KeyModifiers s) { keyDown(key, s); };
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize && m_back)
    m_back->setGeometry(centralWidget()->rect());
  // A modal window opened by a press never lets the button see its release.
  if (watched == this && event->type() == QEvent::WindowBlocked)
    for (QtSkinButton* b : skinButtonWidgets()) b->resetLook();
  // What a closed window uncovered is painted again (see showEvent).
  if (watched == windowHandle() && (event->type() == QEvent::Expose || event->type() == QEvent::Paint)) update();
  return QMainWindow::eventFilter(watched, event);
}

void QtMainWindow::setBorderless(bool on) {
  if (borderless() == on) return;
  const bool wasVisible = isVisible();
  const QRect g = geometry();
  setWindowFlag(Qt::FramelessWindowHint, on);
  // Bounds asked for with the old frame would be put back for the new one.
  m_bounds.reset();
  setGeometry(g);
  if (wasVisible) QMainWindow::show();
  syncLayout();
}

bool QtMainWindow::borderless() const { return windowFlags().testFlag(Qt::FramelessWindowHint); }

void QtMainWindow::setWindowRegion(const std::vector<Rect>& rects) {
  m_region = rects;
  if (rects.empty()) m_clientSize.reset();
  applyMask();
}

void QtMainWindow::applyMask() {
  if (m_region.empty()) {
    clearMask();
    return;
  }
  syncLayout();
  // The rectangles are in ImageBack's coordinates, which start below a toolbar that is shown;
  // the toolbar itself stays visible (F11 shows it on a skin too).
  const QPoint origin = m_back->mapTo(this, QPoint(0, 0));
  QRegion shape = regionOfRuns(m_region).translated(origin);
  if (m_toolbar->isVisible()) shape += m_toolbar->geometry();
  setMask(shape);
}

void QtMainWindow::skinBarsChanged() {
  if (m_region.empty()) return;
  if (m_clientSize) setClientSize(m_clientSize->width(), m_clientSize->height());
  applyMask();
}

void QtMainWindow::setClientSize(int32_t width, int32_t height) {
  m_clientSize = QSize(width, height);
  syncLayout();
  const QWidget* c = centralWidget();
  const int extraW = this->width() - c->width();
  const int extraH = this->height() - c->height();
  m_bounds.reset();
  resize(std::max(1, width + extraW), std::max(1, height + extraH));
  syncLayout();
}

PlayAreaView* QtMainWindow::backImage() { return m_back; }

void QtMainWindow::placePlayArea(const Rect& bounds) {
  auto* layout = qobject_cast<QVBoxLayout*>(centralWidget()->layout());
  if (!m_areaPlaced && layout) layout->removeWidget(m_playArea);
  m_areaPlaced = true;
  m_playArea->setGeometry(bounds.left, bounds.top, std::max(0, bounds.width()), std::max(0, bounds.height()));
  m_playArea->raise();
  m_playArea->show();
}

void QtMainWindow::fillPlayArea() {
  auto* layout = qobject_cast<QVBoxLayout*>(centralWidget()->layout());
  if (m_areaPlaced && layout) layout->addWidget(m_playArea, 1);
  m_areaPlaced = false;
  m_playArea->raise();
  syncLayout();
}

void QtMainWindow::setSkinButtons(const std::vector<SkinButtonView>& buttons) {
  // The press that asked for new buttons may still be on its way out of one of the old ones.
  for (const QPointer<QtSkinButton>& b : m_skinButtons)
    if (b) {
      b->onPress = nullptr;
      b->onClick = nullptr;
      qtRetire(b.data());
    }
  m_skinButtons.clear();
  for (const SkinButtonView& v : buttons) {
    auto* b = new QtSkinButton(qtImage(v.normal), qtImage(v.up), qtImage(v.down), m_back);
    b->setGeometry(v.bounds.left, v.bounds.top, std::max(0, v.bounds.width()),
                   std::max(0, v.bounds.height()));
    const int32_t handle = v.commandId;
    b->onPress = [this, handle](MouseButton button) {
      qtPostCommand(this, [this, handle, button] {
        if (onSkinButtonMouseDown) onSkinButtonMouseDown(this, handle, button);
      });
    };
    b->onClick = [this, handle] {
      qtPostCommand(this, [this, handle] {
        if (onSkinButtonClick) onSkinButtonClick(this, handle);
      });
    };
    b->show();
    m_skinButtons.emplace_back(b);
  }
}

std::vector<QtSkinButton*> QtMainWindow::skinButtonWidgets() const {
  std::vector<QtSkinButton*> out;
  for (const QPointer<QtSkinButton>& b : m_skinButtons)
    if (b) out.push_back(b.data());
  return out;
}

void QtMainWindow::setBannerPanelVisible(bool visible) {
  m_bannerVisible = visible;
  m_banner->setVisible(visible);
  syncLayout();
}

void QtMainWindow::setBannerPanelClientHeight(int32_t height) {
  m_banner->setFixedHeight(std::clamp(height, 0, 4096));
  syncLayout();
}

int32_t QtMainWindow::bannerPanelWidth() const { return m_banner->width(); }
int32_t QtMainWindow::bannerPanelHeight() const { return m_banner->height(); }

void QtMainWindow::showBannerImage(const BannerImageView& image) {
  QPointer<QtBannerWidget>& slot = m_bannerImages[image.commandId];
  if (!slot) {
    slot = new QtBannerWidget(image.onPanel ? m_banner : static_cast<QWidget*>(m_back));
    const int32_t handle = image.commandId;
    slot->onClick = [this, handle] {
      qtPostCommand(this, [this, handle] {
        if (onBannerClick) onBannerClick(this, handle);
      });
    };
  }
  QtBannerWidget* w = slot.data();
  w->setPicture(qtImage(image.picture));
  w->move(image.topLeft.x, image.topLeft.y);
  const QString hint = qtText(image.hint);
  if (w->toolTip() != hint) {
    w->setToolTip(hint);
    // A tip already up over the banner would go on naming the last one until the mouse moves.
    if (QToolTip::isVisible() && w->isVisible() && w->rect().contains(w->mapFromGlobal(QCursor::pos()))) {
      if (hint.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(QCursor::pos(), hint, w);
    }
  }
  w->setCursor(image.handCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
  w->show();
  w->raise();
}

void QtMainWindow::clearBannerImages() {
  for (auto& [handle, w] : m_bannerImages)
    if (w) {
      w->onClick = nullptr;
      qtRetire(w.data());
    }
  m_bannerImages.clear();
}

QtBannerWidget* QtMainWindow::bannerWidget(int32_t handle) const {
  const auto it = m_bannerImages.find(handle);
  return it == m_bannerImages.end() ? nullptr : it->second.data();
}

Point QtMainWindow::textExtent(const ClockFontView& font, const std::string& text) {
  const QFontMetrics m(toQFont(font));
  return Point{m.horizontalAdvance(qtText(text)), m.height()};
}

void QtMainWindow::drawText(Bitmap32& target, int32_t x, int32_t y, const std::string& text,
                             const ClockFontView& font) {
  if (target.empty()) return;
  // Painted straight into the bitmap's pixels.
  QImage image(reinterpret_cast<uchar*>(target.pixels()), target.width(), target.height(),
               qsizetype(target.width()) * qsizetype(sizeof(Argb32)), QImage::Format_ARGB32);
  QPainter p(&image);
  const QFont f = toQFont(font);
  p.setFont(f);
  p.setPen(QColor(redOf(font.color), greenOf(font.color), blueOf(font.color)));
  p.drawText(QPoint(x, y + QFontMetrics(f).ascent()), qtText(text));
}

}  // namespace jig::qtui
