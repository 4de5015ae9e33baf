// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/fakes/fake_window_system.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::string join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

const char* kindName(TDialogKind k) {
  switch (k) {
    case TDialogKind::dkDifficulty: return "difficulty";
    case TDialogKind::dkChooseBitmap: return "choose bitmap";
    case TDialogKind::dkNextBitmap: return "next bitmap";
    case TDialogKind::dkPlayAgain: return "play again";
    case TDialogKind::dkWin: return "win";
    case TDialogKind::dkSolution: return "solution";
    case TDialogKind::dkSelectSkin: return "select skin";
    case TDialogKind::dkAbout: return "about";
    case TDialogKind::dkProgress: return "progress";
    case TDialogKind::dkBestTopTen: return "best top ten";
    case TDialogKind::dkHighScore: return "high score";
    case TDialogKind::dkHTML: return "html";
  }
  return "?";
}

}  // namespace

std::map<std::string, std::string> dialogFields(const TDialogLogic& d) {
  std::map<std::string, std::string> f;
  f["Caption"] = d.caption();
  switch (d.kind()) {
    case TDialogKind::dkDifficulty: {
      const auto& x = static_cast<const TDifficultyDialog&>(d);
      f["Label"] = x.labelText;
      f["Items"] = join(x.items, "|");
      f["ItemIndex"] = std::to_string(x.itemIndex);
      break;
    }
    case TDialogKind::dkChooseBitmap: {
      const auto& x = static_cast<const TChooseBitmapDialog&>(d);
      f["Items"] = join(x.items, "|");
      f["ItemIndex"] = std::to_string(x.itemIndex);
      f["Preview"] = std::to_string(x.preview.width()) + "x" + std::to_string(x.preview.height());
      break;
    }
    case TDialogKind::dkNextBitmap:
    case TDialogKind::dkPlayAgain: {
      const auto& x = static_cast<const TQuestionDialog&>(d);
      f["Text"] = x.text;
      break;
    }
    case TDialogKind::dkWin: {
      const auto& x = static_cast<const TWinDialog&>(d);
      f["Headline"] = x.headline;
      f["FontSize"] = std::to_string(x.headlineFontSize);
      f["TimeLabel"] = x.timeLabel;
      f["Clock"] = x.clockText;
      break;
    }
    case TDialogKind::dkProgress: {
      const auto& x = static_cast<const TProgressWindow&>(d);
      f["Label"] = x.labelText;
      f["Max"] = std::to_string(x.max);
      f["Position"] = std::to_string(x.position);
      break;
    }
    case TDialogKind::dkBestTopTen: {
      const auto& x = static_cast<const TNameEntryDialog&>(d);
      f["Label"] = x.labelText;
      f["Name"] = x.name;
      break;
    }
    case TDialogKind::dkHTML:
      f["Size"] = std::to_string(d.clientWidth) + "x" + std::to_string(d.clientHeight);
      break;
    case TDialogKind::dkHighScore: {
      const auto& x = static_cast<const THighScoreListDialog&>(d);
      std::vector<std::string> rows;
      for (const auto& row : x.rows) rows.push_back(join(row, ","));
      f["Rows"] = join(rows, ";");
      break;
    }
    case TDialogKind::dkAbout: {
      const auto& x = static_cast<const TAboutWindow&>(d);
      f["Tag"] = std::to_string(x.tag);
      f["ShowPicture"] = x.showPicture ? "1" : "0";
      f["ShowTexts"] = x.showTexts ? "1" : "0";
      break;
    }
    case TDialogKind::dkSelectSkin: {
      const auto& x = static_cast<const TSelectSkinDialog&>(d);
      f["Items"] = join(x.items, "|");
      f["ItemIndex"] = std::to_string(x.itemIndex);
      break;
    }
    case TDialogKind::dkSolution:
      break;
  }
  return f;
}

// ---- view ----

TFakeMainView::TFakeMainView(int32_t areaWidth, int32_t areaHeight)
    : area(areaWidth, areaHeight),
      back(areaWidth, areaHeight),
      clientWidth(areaWidth),
      clientHeight(areaHeight),
      areaBounds(TRect{0, 0, areaWidth, areaHeight}) {
  area.setKeepScreen(false);
  back.setKeepScreen(false);
}

void TFakeMainView::setClientSize(int32_t width, int32_t height) {
  clientWidth = width;
  clientHeight = height;
  back.setClientSize(width, height);
  if (!areaPlaced) fillPlayArea();
}

void TFakeMainView::placePlayArea(const TRect& bounds) {
  areaPlaced = true;
  areaBounds = bounds;
  area.setClientSize(bounds.width(), bounds.height());
}

void TFakeMainView::fillPlayArea() {
  areaPlaced = false;
  const int32_t top = m_bannerVisible ? m_bannerHeight : 0;
  areaBounds = TRect{0, top, clientWidth, clientHeight};
  area.setClientSize(clientWidth, clientHeight - top);
}

void TFakeMainView::setBannerPanelVisible(bool visible) {
  m_bannerVisible = visible;
  if (!areaPlaced) fillPlayArea();
}

void TFakeMainView::setBannerPanelClientHeight(int32_t height) {
  m_bannerHeight = height;
  if (!areaPlaced) fillPlayArea();
}

void TFakeMainView::showBannerImage(const TBannerImageView& image) {
  for (TBannerImageView& b : bannerImages)
    if (b.handle == image.handle) {
      b = image;
      return;
    }
  bannerImages.push_back(image);
}

const TBannerImageView* TFakeMainView::bannerImage(int32_t handle) const {
  for (const TBannerImageView& b : bannerImages)
    if (b.handle == handle) return &b;
  return nullptr;
}

TPoint TFakeMainView::textExtent(const TViewFont& font, const std::string& text) {
  return TPoint{int32_t(text.size()) * 7, font.height != 0 ? std::abs(font.height) : 12};
}

void TFakeMainView::drawText(TBitmap32& target, int32_t x, int32_t y, const std::string& text,
                             const TViewFont& font) {
  const TPoint e = textExtent(font, text);
  target.fillRect(x, y, x + e.x, y + e.y, font.color);
  textsDrawn.push_back({text, x, y});
}

void TFakeMainView::pressSkinButton(int32_t handle, TMouseButton button) {
  // As the toolkit does: what a click asks for runs once the click has returned.
  post([this, handle, button] {
    if (onSkinButtonMouseDown) onSkinButtonMouseDown(this, handle, button);
  });
  if (button == mbLeft)
    post([this, handle] {
      if (onSkinButtonClick) onSkinButtonClick(this, handle);
    });
}

void TFakeMainView::clickBanner(int32_t handle) {
  post([this, handle] {
    if (onBannerClick) onBannerClick(this, handle);
  });
}

void TFakeMainView::centerOnScreen() {
  const int32_t w = m_bounds.width(), h = m_bounds.height();
  const int32_t left = (1024 - w) / 2, top = (768 - h) / 2;
  m_bounds = TRect{left, top, left + w, top + h};
}

void TFakeMainView::setToolbarVisible(bool visible) {
  // A shaped window grows by the bar and keeps its skin's client size; any other gives the bar's
  // height to or takes it from the client area.
  if (visible != m_toolbarVisible && region.empty()) {
    clientHeight += visible ? -kToolbarHeight : kToolbarHeight;
    back.setClientSize(clientWidth, clientHeight);
  }
  m_toolbarVisible = visible;
  if (!areaPlaced) fillPlayArea();
}

void TFakeMainView::resizeArea(int32_t width, int32_t height) {
  clientWidth = width;
  clientHeight = height + (m_bannerVisible ? m_bannerHeight : 0);
  back.setClientSize(clientWidth, clientHeight);
  if (areaPlaced)
    area.setClientSize(width, height);
  else
    fillPlayArea();
  if (onPlayAreaResized) onPlayAreaResized(this);
}

void TFakeMainView::show() {
  m_visible = true;
  ++showCount;
}

void TFakeMainView::hide() {
  m_visible = false;
  ++hideCount;
}

void TFakeMainView::close() {
  closed = true;
  m_visible = false;
}

void TFakeMainView::setStatusPanelText(int32_t panel, const std::string& text) {
  ASSERT_TRUE(panel >= 0 && panel < 4) << "status panel " << panel;
  m_panels[size_t(panel)] = text;
}

std::string TFakeMainView::statusPanelText(int32_t panel) const {
  return panel >= 0 && panel < 4 ? m_panels[size_t(panel)] : std::string();
}

void TFakeMainView::pressKey(uint16_t key, TShiftState shift) {
  if (onKeyDown) onKeyDown(this, key, shift);
}

bool TFakeMainView::clickCloseBox() {
  bool canClose = true;
  if (onCloseQuery) onCloseQuery(this, canClose);
  if (canClose) close();
  return canClose;
}

void TFakeMainView::clickMenu(int32_t handle) {
  if (onMenuItemClick) onMenuItemClick(this, handle);
}

void TFakeMainView::mouseDown(int32_t x, int32_t y, TMouseButton button, TShiftState shift) {
  if (onPlayAreaMouseDown) onPlayAreaMouseDown(this, button, shift, x, y);
}

namespace {
const TViewMenuItem* findIn(const std::vector<TViewMenuItem>& items, const std::string& caption) {
  for (const TViewMenuItem& item : items) {
    if (item.caption == caption) return &item;
    if (const TViewMenuItem* found = findIn(item.children, caption)) return found;
  }
  return nullptr;
}
}  // namespace

const TViewMenuItem* TFakeMainView::findItem(const std::string& caption, bool inPopup) const {
  return findIn(inPopup ? popup : toolbar, caption);
}

// ---- window system ----

TFakeWindowSystem::TFakeWindowSystem(int32_t areaWidth, int32_t areaHeight) : view(areaWidth, areaHeight) {
  view.post = [this](std::function<void()> call) { postCall(std::move(call)); };
}

TFakeWindowSystem::~TFakeWindowSystem() = default;

void TFakeWindowSystem::onDialog(TDialogKind kind, TDialogScript script) {
  m_dialogScripts.push_back({kind, std::move(script)});
}

void TFakeWindowSystem::pressButton(TDialogKind kind, int32_t result) {
  onDialog(kind, [result](TDialogLogic& d) {
    for (size_t i = 0; i < d.buttons.size(); ++i)
      if (d.buttons[i].result == result) {
        d.buttonClick(int32_t(i));
        return;
      }
    ADD_FAILURE() << "no button with result " << result << " on " << d.caption();
  });
}

THostAnswer TFakeWindowSystem::messageBox(const std::string& text, THostMessageType type, THostButtons buttons) {
  THostAnswer answer = buttons == hbOK ? haOK : haNo;
  if (!m_answers.empty()) {
    answer = m_answers.front();
    m_answers.pop_front();
  } else if (buttons == hbYesNo) {
    ADD_FAILURE() << "unscripted question: " << text;
  }
  messages.push_back({text, type, buttons, answer});
  return answer;
}

int32_t TFakeWindowSystem::showModal(TDialogLogic& dialog) {
  dialog.setModalResult(mrNone);
  if (dialog.outerWidth == 0) dialog.outerWidth = dialog.clientWidth + 8;
  if (dialog.outerHeight == 0) dialog.outerHeight = dialog.clientHeight + 27;
  dialog.doShow();
  if (!m_dialogScripts.empty()) {
    TScripted next = std::move(m_dialogScripts.front());
    m_dialogScripts.pop_front();
    EXPECT_EQ(int(next.kind), int(dialog.kind()))
        << "expected a " << kindName(next.kind) << " dialog, got " << kindName(dialog.kind()) << " \""
        << dialog.caption() << "\"";
    // A script written for another kind would take this dialog for what it is not.
    if (next.script && next.kind == dialog.kind()) next.script(dialog);
    else if (!dialog.buttons.empty()) dialog.buttonClick(0);
  } else if (!dialog.buttons.empty()) {
    dialog.buttonClick(0);
  }
  if (dialog.modalResult() == mrNone) dialog.closeBox();
  dialog.doHide();
  dialogs.push_back({dialog.kind(), dialog.caption(), dialog.modalResult(), dialogFields(dialog)});
  return dialog.modalResult();
}

void TFakeWindowSystem::showWindow(TDialogLogic& dialog) {
  if (m_visibleWindows.count(&dialog)) return;
  if (dialog.outerWidth == 0) dialog.outerWidth = dialog.clientWidth + 8;
  if (dialog.outerHeight == 0) dialog.outerHeight = dialog.clientHeight + 27;
  dialog.doShow();
  m_visibleWindows.insert(&dialog);
  windowsShown.push_back(dialog.kind());
  if (dialog.kind() == TDialogKind::dkProgress)
    dialog.onChanged = [this](TDialogLogic* d) { progressSeen.push_back(dialogFields(*d)); };
}

void TFakeWindowSystem::hideWindow(TDialogLogic& dialog) {
  if (m_visibleWindows.erase(&dialog)) dialog.doHide();
}

void TFakeWindowSystem::releaseWindow(TDialogLogic& dialog) {
  m_visibleWindows.erase(&dialog);
  dialog.onChanged = nullptr;
}

TFileDialogResult TFakeWindowSystem::openFileDialog(const TFileDialogOptions& options) {
  openAsked.push_back(options);
  if (openAnswers.empty()) return {};
  TFileDialogResult r = openAnswers.front();
  openAnswers.pop_front();
  return r;
}

TFileDialogResult TFakeWindowSystem::saveFileDialog(const TFileDialogOptions& options) {
  saveAsked.push_back(options);
  if (saveAnswers.empty()) return {};
  TFileDialogResult r = saveAnswers.front();
  saveAnswers.pop_front();
  return r;
}

void TFakeWindowSystem::processMessages() {
  ++processMessagesCalls;
  runPosted();
}

int32_t TFakeWindowSystem::runPosted() {
  int32_t n = 0;
  while (!m_posted.empty()) {
    std::function<void()> call = std::move(m_posted.front());
    m_posted.pop_front();
    call();
    ++n;
  }
  return n;
}

void TFakeWindowSystem::advanceTime(int64_t ms) {
  m_app.advanceTime(ms);
  runPosted();
}

std::vector<std::string> TFakeWindowSystem::messageTexts() const {
  std::vector<std::string> texts;
  for (const TMessageRecord& m : messages) texts.push_back(m.text);
  return texts;
}

std::vector<TDialogRecord> TFakeWindowSystem::dialogsOf(TDialogKind kind) const {
  std::vector<TDialogRecord> out;
  for (const TDialogRecord& d : dialogs)
    if (d.kind == kind) out.push_back(d);
  return out;
}

// ---- sounds ----

void TRecordingSounds::clear() {
  m_count = 0;
  m_log.push_back("Clear");
}
void TRecordingSounds::add(TSoundFormat format, TStream& data) {
  ++m_count;
  m_log.push_back("Add " + std::to_string(int(format)) + " " + std::to_string(data.size()));
}
void TRecordingSounds::setContinue(int32_t index, bool loop) {
  m_log.push_back("Continue " + std::to_string(index) + (loop ? " on" : " off"));
}
void TRecordingSounds::openIfNeeded(int32_t index) { m_log.push_back("Open " + std::to_string(index)); }
void TRecordingSounds::play(int32_t index) { m_log.push_back("Play " + std::to_string(index)); }
void TRecordingSounds::stop(int32_t index) { m_log.push_back("Stop " + std::to_string(index)); }
void TRecordingSounds::unloadMidi() { m_log.push_back("UnloadMidi"); }
void TRecordingSounds::stopWaveSounds() { m_log.push_back("StopWave"); }

std::unique_ptr<IHTMLView> TFakeWindowSystem::createHtmlView() {
  if (noHtmlEngine) return nullptr;
  auto created = std::make_unique<TFakeHTMLView>();
  htmlViews.push_back(created.get());
  return created;
}
