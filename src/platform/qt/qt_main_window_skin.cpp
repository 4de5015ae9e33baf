// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's skin surface: frameless and shaped windows, ImageBack with its image buttons
// and banner pictures, the banner panel, and text for the clock displays.

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QRegion>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/qt_banner_widget.h"
#include "platform/qt/qt_deferred_call.h"
#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qt_image_conversion.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_skin_button.h"
#include "platform/qt/qt_text.h"

namespace {

QFont ToQFont(const TViewFont& f) {
  QFont font(f.Name.empty() ? QStringLiteral("Sans Serif") : QtText(f.Name));
  // A negative height is the characters' own height, a positive one the whole cell's; both are
  // taken as the pixel size, which lies between the two.
  if (f.Height != 0)
    font.setPixelSize(std::clamp(std::abs(f.Height), 1, 1000));
  else
    font.setPointSize(std::clamp(f.Size > 0 ? f.Size : 8, 1, 1000));
  font.setBold((f.Style & 1) != 0);
  font.setItalic((f.Style & 2) != 0);
  font.setUnderline((f.Style & 4) != 0);
  font.setStrikeOut((f.Style & 8) != 0);
  return font;
}

// Rows of runs, one pixel high each, as a region: rows whose runs equal the row above are joined
// into one band, which keeps the shape request small for the usual skin.
QRegion RegionOfRuns(const std::vector<TRect>& rects) {
  std::vector<QRect> bands;
  size_t prevStart = 0, prevEnd = 0;  // the previous row's runs in bands
  size_t i = 0;
  while (i < rects.size()) {
    const int32_t top = rects[i].Top, bottom = rects[i].Bottom;
    size_t j = i;
    while (j < rects.size() && rects[j].Top == top && rects[j].Bottom == bottom) ++j;
    bool same = prevEnd - prevStart == j - i && prevEnd > prevStart && bands[prevStart].bottom() + 1 == top;
    for (size_t k = 0; same && k < j - i; ++k)
      same = bands[prevStart + k].left() == rects[i + k].Left &&
             bands[prevStart + k].right() + 1 == rects[i + k].Right;
    if (same) {
      for (size_t k = prevStart; k < prevEnd; ++k) bands[k].setBottom(bottom - 1);
    } else {
      prevStart = bands.size();
      for (size_t k = i; k < j; ++k) bands.emplace_back(rects[k].Left, top, rects[k].Width(), bottom - top);
      prevEnd = bands.size();
    }
    i = j;
  }
  QRegion region;
  if (!bands.empty()) region.setRects(bands.data(), int(bands.size()));
  return region;
}

}  // namespace

void TQtMainWindow::SetupSkinSurface(QWidget* central) {
  // ImageBack lies under everything else of the client area and follows its size.
  FBack = new TQtHostImage(central);
  FBack->setObjectName(QStringLiteral("ImageBack"));
  FBack->setFocusPolicy(Qt::NoFocus);
  FBack->lower();
  central->installEventFilter(this);
  installEventFilter(this);
  FBack->OnMouseDown = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
    if (OnBackMouseDown) QtGuarded([&] { OnBackMouseDown(this, b, s, x, y); });
  };
  FBack->OnMouseMove = [this](TObject*, TShiftState s, int32_t x, int32_t y) {
    if (OnBackMouseMove) QtGuarded([&] { OnBackMouseMove(this, s, x, y); });
  };
  FBack->OnKeyDown = [this](uint16_t key, TShiftState s) { KeyDown(key, s); };
}

bool TQtMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize && FBack)
    FBack->setGeometry(centralWidget()->rect());
  // A modal window opened by a press never lets the button see its release.
  if (watched == this && event->type() == QEvent::WindowBlocked)
    for (TQtSkinButton* b : SkinButtonWidgets()) b->ResetLook();
  return QMainWindow::eventFilter(watched, event);
}

void TQtMainWindow::SetBorderless(bool borderless) {
  if (Borderless() == borderless) return;
  const bool wasVisible = isVisible();
  const QRect g = geometry();
  setWindowFlag(Qt::FramelessWindowHint, borderless);
  // Bounds asked for with the old frame would be put back for the new one.
  FBounds.reset();
  setGeometry(g);
  if (wasVisible) show();
  SyncLayout();
}

bool TQtMainWindow::Borderless() const { return windowFlags().testFlag(Qt::FramelessWindowHint); }

void TQtMainWindow::SetWindowRegion(const std::vector<TRect>& rects) {
  FRegion = rects;
  if (rects.empty()) FClientSize.reset();
  ApplyMask();
}

void TQtMainWindow::ApplyMask() {
  if (FRegion.empty()) {
    clearMask();
    return;
  }
  SyncLayout();
  // The rectangles are in ImageBack's coordinates, which start below a toolbar that is shown;
  // the toolbar itself stays visible (F11 shows it on a skin too).
  const QPoint origin = FBack->mapTo(this, QPoint(0, 0));
  QRegion shape = RegionOfRuns(FRegion).translated(origin);
  if (FToolbar->isVisible()) shape += FToolbar->geometry();
  setMask(shape);
}

void TQtMainWindow::SkinBarsChanged() {
  if (FRegion.empty()) return;
  if (FClientSize) SetClientSize(FClientSize->width(), FClientSize->height());
  ApplyMask();
}

void TQtMainWindow::SetClientSize(int32_t width, int32_t height) {
  FClientSize = QSize(width, height);
  SyncLayout();
  const QWidget* c = centralWidget();
  const int extraW = this->width() - c->width();
  const int extraH = this->height() - c->height();
  FBounds.reset();
  resize(std::max(1, width + extraW), std::max(1, height + extraH));
  SyncLayout();
}

IHostImage* TQtMainWindow::BackImage() { return FBack; }

void TQtMainWindow::PlacePlayArea(const TRect& bounds) {
  auto* layout = qobject_cast<QVBoxLayout*>(centralWidget()->layout());
  if (!FAreaPlaced && layout) layout->removeWidget(FPlayArea);
  FAreaPlaced = true;
  FPlayArea->setGeometry(bounds.Left, bounds.Top, std::max(0, bounds.Width()), std::max(0, bounds.Height()));
  FPlayArea->raise();
  FPlayArea->show();
}

void TQtMainWindow::FillPlayArea() {
  auto* layout = qobject_cast<QVBoxLayout*>(centralWidget()->layout());
  if (FAreaPlaced && layout) layout->addWidget(FPlayArea, 1);
  FAreaPlaced = false;
  FPlayArea->raise();
  SyncLayout();
}

void TQtMainWindow::SetSkinButtons(const std::vector<TSkinButtonView>& buttons) {
  // The press that asked for new buttons may still be on its way out of one of the old ones.
  for (const QPointer<TQtSkinButton>& b : FSkinButtons)
    if (b) {
      b->OnPress = nullptr;
      b->OnClick = nullptr;
      QtRetire(b.data());
    }
  FSkinButtons.clear();
  for (const TSkinButtonView& v : buttons) {
    auto* b = new TQtSkinButton(QtImage(v.Normal), QtImage(v.Up), QtImage(v.Down), FBack);
    b->setGeometry(v.Bounds.Left, v.Bounds.Top, std::max(0, v.Bounds.Width()),
                   std::max(0, v.Bounds.Height()));
    const int32_t handle = v.Handle;
    b->OnPress = [this, handle](TMouseButton button) {
      QtPostCommand(this, [this, handle, button] {
        if (OnSkinButtonMouseDown) OnSkinButtonMouseDown(this, handle, button);
      });
    };
    b->OnClick = [this, handle] {
      QtPostCommand(this, [this, handle] {
        if (OnSkinButtonClick) OnSkinButtonClick(this, handle);
      });
    };
    b->show();
    FSkinButtons.emplace_back(b);
  }
}

std::vector<TQtSkinButton*> TQtMainWindow::SkinButtonWidgets() const {
  std::vector<TQtSkinButton*> out;
  for (const QPointer<TQtSkinButton>& b : FSkinButtons)
    if (b) out.push_back(b.data());
  return out;
}

void TQtMainWindow::SetBannerPanelVisible(bool visible) {
  FBannerVisible = visible;
  FBanner->setVisible(visible);
  SyncLayout();
}

void TQtMainWindow::SetBannerPanelClientHeight(int32_t height) {
  FBanner->setFixedHeight(std::clamp(height, 0, 4096));
  SyncLayout();
}

int32_t TQtMainWindow::BannerPanelWidth() const { return FBanner->width(); }
int32_t TQtMainWindow::BannerPanelHeight() const { return FBanner->height(); }

void TQtMainWindow::ShowBannerImage(const TBannerImageView& image) {
  QPointer<TQtBannerImage>& slot = FBannerImages[image.Handle];
  if (!slot) {
    slot = new TQtBannerImage(image.OnPanel ? FBanner : static_cast<QWidget*>(FBack));
    const int32_t handle = image.Handle;
    slot->OnClick = [this, handle] {
      QtPostCommand(this, [this, handle] {
        if (OnBannerClick) OnBannerClick(this, handle);
      });
    };
  }
  TQtBannerImage* w = slot.data();
  w->SetPicture(QtImage(image.Picture));
  w->move(image.TopLeft.X, image.TopLeft.Y);
  w->setToolTip(QtText(image.Hint));
  w->setCursor(image.HandCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
  w->show();
  w->raise();
}

void TQtMainWindow::ClearBannerImages() {
  for (auto& [handle, w] : FBannerImages)
    if (w) {
      w->OnClick = nullptr;
      QtRetire(w.data());
    }
  FBannerImages.clear();
}

TQtBannerImage* TQtMainWindow::BannerWidget(int32_t handle) const {
  const auto it = FBannerImages.find(handle);
  return it == FBannerImages.end() ? nullptr : it->second.data();
}

TPoint TQtMainWindow::TextExtent(const TViewFont& font, const std::string& text) {
  const QFontMetrics m(ToQFont(font));
  return TPoint{m.horizontalAdvance(QtText(text)), m.height()};
}

void TQtMainWindow::DrawText(TBitmap32& target, int32_t x, int32_t y, const std::string& text,
                             const TViewFont& font) {
  if (target.Empty()) return;
  // Painted straight into the bitmap's pixels.
  QImage image(reinterpret_cast<uchar*>(target.Bits()), target.Width(), target.Height(),
               qsizetype(target.Width()) * qsizetype(sizeof(TColor32)), QImage::Format_ARGB32);
  QPainter p(&image);
  const QFont f = ToQFont(font);
  p.setFont(f);
  p.setPen(QColor(RedOf(font.Color), GreenOf(font.Color), BlueOf(font.Color)));
  p.drawText(QPoint(x, y + QFontMetrics(f).ascent()), QtText(text));
}
