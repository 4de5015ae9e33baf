// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/fakes/fake_window_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include "app/all_layers.h"

namespace {

// Stands in for the desktop toolkit: a main window that tracks its layout by arithmetic, and a
// window system that runs dialogs, questions and file choosers from queues the test fills
// beforehand. A modal dialog is shown, driven by the next script or its first button, hidden, and
// then stored as a text snapshot. Calls the window posts wait in a queue until messages are
// processed or time is advanced. Sound calls are written to a log as short lines of text.
std::string join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

const char* kindName(DialogKind k) {
  switch (k) {
    case DialogKind::Difficulty: return "difficulty";
    case DialogKind::PictureChooser: return "choose bitmap";
    case DialogKind::NextPicture: return "next bitmap";
    case DialogKind::PlayAgain: return "play again";
    case DialogKind::RoundEnd: return "win";
    case DialogKind::Solution: return "solution";
    case DialogKind::SkinChooser: return "select skin";
    case DialogKind::About: return "about";
    case DialogKind::Progress: return "progress";
    case DialogKind::NameEntry: return "best top ten";
    case DialogKind::HighScoreList: return "high score";
    case DialogKind::Html: return "html";
    case DialogKind::ResumeRound: return "resume";
  }
  return "?";
}

}  // namespace

// Flattens a dialog's state to text so that it can be compared after the dialog is gone. The casts
// are unchecked: each kind must belong to the model class named in its case.
std::map<std::string, std::string> dialogFields(const DialogModel& d) {
  std::map<std::string, std::string> f;
  f["Caption"] = d.caption();
  switch (d.kind()) {
    case DialogKind::Difficulty: {
      const auto& x = static_cast<const DifficultyDialogModel&>(d);
      f["Label"] = x.labelText;
      f["Items"] = join(x.items, "|");
      f["ItemIndex"] = std::to_string(x.selectedRow);
      break;
    }
    case DialogKind::PictureChooser: {
      const auto& x = static_cast<const PictureChooserModel&>(d);
      f["Items"] = join(x.items, "|");
      f["ItemIndex"] = std::to_string(x.selectedRow);
      f["Preview"] = std::to_string(x.preview.width()) + "x" + std::to_string(x.preview.height());
      break;
    }
    case DialogKind::NextPicture:
    case DialogKind::PlayAgain: {
      const auto& x = static_cast<const QuestionDialogModel&>(d);
      f["Text"] = x.text;
      break;
    }
    case DialogKind::RoundEnd: {
      const auto& x = static_cast<const RoundEndDialogModel&>(d);
      f["Headline"] = x.headline;
      f["FontSize"] = std::to_string(x.headlineFontSize);
      f["TimeLabel"] = x.timeLabel;
      f["Clock"] = x.clockText;
      // The key is left out when there is no note, so a lookup can tell the two cases apart.
      if (!x.note.empty()) f["Note"] = x.note;
      break;
    }
    case DialogKind::Progress: {
      const auto& x = static_cast<const ProgressWindowModel&>(d);
      f["Label"] = x.labelText;
      f["Max"] = std::to_string(x.max);
      f["Position"] = std::to_string(x.position);
      break;
    }
    case DialogKind::NameEntry: {
      const auto& x = static_cast<const NameEntryDialogModel&>(d);
      f["Label"] = x.labelText;
      f["Name"] = x.name;
      break;
    }
    case DialogKind::Html:
      f["Size"] = std::to_string(d.clientWidth) + "x" + std::to_string(d.clientHeight);
      break;
    case DialogKind::HighScoreList: {
      const auto& x = static_cast<const HighScoreListModel&>(d);
      std::vector<std::string> rows;
      // Cells are joined by commas and rows by semicolons, so two rows of two cells read as
      // a,b;c,d.
      for (const auto& row : x.rows) rows.push_back(join(row, ","));
      f["Rows"] = join(rows, ";");
      break;
    }
    case DialogKind::About: {
      const auto& x = static_cast<const AboutWindowModel&>(d);
      f["Tag"] = std::to_string(x.tag);
      f["ShowPicture"] = x.showPicture ? "1" : "0";
      f["ShowTexts"] = x.showTexts ? "1" : "0";
      break;
    }
    case DialogKind::SkinChooser: {
      const auto& x = static_cast<const SkinChooserModel&>(d);
      f["Items"] = join(x.items, "|");
      f["ItemIndex"] = std::to_string(x.selectedRow);
      break;
    }
    case DialogKind::ResumeRound: {
      const auto& x = static_cast<const ResumeRoundModel&>(d);
      f["Text"] = x.text;
      f["Details"] = join(x.details, "|");
      f["Picture"] = std::to_string(x.picture.width()) + "x" + std::to_string(x.picture.height());
      break;
    }
    case DialogKind::Solution:
      break;
  }
  return f;
}

// ---- view ----

FakeMainWindowView::FakeMainWindowView(int32_t areaWidth, int32_t areaHeight)
    : area(areaWidth, areaHeight),
      back(areaWidth, areaHeight),
      clientWidth(areaWidth),
      clientHeight(areaHeight),
      areaBounds(Rect{0, 0, areaWidth, areaHeight}) {
  area.setKeepScreen(false);
  back.setKeepScreen(false);
}

void FakeMainWindowView::setClientSize(int32_t width, int32_t height) {
  clientWidth = width;
  clientHeight = height;
  back.setClientSize(width, height);
  // An area placed by hand keeps its bounds; otherwise it follows the new client size.
  if (!areaPlaced) fillPlayArea();
}

void FakeMainWindowView::placePlayArea(const Rect& bounds) {
  // Stops later client, banner and toolbar changes from refilling the area, until fillPlayArea
  // clears the flag.
  areaPlaced = true;
  areaBounds = bounds;
  area.setClientSize(bounds.width(), bounds.height());
}

void FakeMainWindowView::fillPlayArea() {
  areaPlaced = false;
  // A hidden banner takes no room. With a 640x480 client and a visible banner 60 high, the area
  // starts at y 60 and is 640x420.
  const int32_t top = m_bannerVisible ? m_bannerHeight : 0;
  areaBounds = Rect{0, top, clientWidth, clientHeight};
  area.setClientSize(clientWidth, clientHeight - top);
}

void FakeMainWindowView::setBannerPanelVisible(bool visible) {
  m_bannerVisible = visible;
  if (!areaPlaced) fillPlayArea();
}

void FakeMainWindowView::setBannerPanelClientHeight(int32_t height) {
  m_bannerHeight = height;
  if (!areaPlaced) fillPlayArea();
}

void FakeMainWindowView::showBannerImage(const BannerImageView& image) {
  for (BannerImageView& b : bannerImages)
    if (b.commandId == image.commandId) {
      // Replaced in place, so there is one entry for each command id and the order of first
      // showing stays.
      b = image;
      return;
    }
  bannerImages.push_back(image);
}

// The pointer leads into bannerImages itself, so a later showBannerImage for the same id changes
// what it shows. Null when the id was never shown.
const BannerImageView* FakeMainWindowView::bannerImage(int32_t handle) const {
  for (const BannerImageView& b : bannerImages)
    if (b.commandId == handle) return &b;
  return nullptr;
}

Point FakeMainWindowView::textExtent(const ClockFontView& font, const std::string& text) {
  // A fixed measure that needs no real font: 7 per byte of text, and the font height without its
  // sign, or 12 when it is zero. Three bytes at height -16 measure 21x16.
  return Point{int32_t(text.size()) * 7, font.height != 0 ? std::abs(font.height) : 12};
}

void FakeMainWindowView::drawText(Bitmap32& target, int32_t x, int32_t y, const std::string& text,
                             const ClockFontView& font) {
  const Point e = textExtent(font, text);
  // The text's whole box is filled with the font colour, so drawing leaves pixels whose place and
  // size can be predicted.
  target.fillRect(x, y, x + e.x, y + e.y, font.color);
  textsDrawn.push_back({text, x, y});
}

void FakeMainWindowView::pressSkinButton(int32_t handle, MouseButton button) {
  // As the toolkit does: what a click asks for runs once the click has returned.
  post([this, handle, button] {
    // The handler is looked up when the call runs, not when it is posted, so one set or cleared in
    // between counts.
    if (onSkinButtonMouseDown) onSkinButtonMouseDown(this, handle, button);
  });
  // Posted second, so the click follows the mouse-down; other buttons give no click.
  if (button == MouseButton::Left)
    post([this, handle] {
      if (onSkinButtonClick) onSkinButtonClick(this, handle);
    });
}

void FakeMainWindowView::clickBanner(int32_t handle) {
  post([this, handle] {
    if (onBannerClick) onBannerClick(this, handle);
  });
}

void FakeMainWindowView::centerOnScreen() {
  const int32_t w = m_bounds.width(), h = m_bounds.height();
  // The screen is taken as 1024x768. A 200x100 window lands at left 412, top 334.
  const int32_t left = (1024 - w) / 2, top = (768 - h) / 2;
  m_bounds = Rect{left, top, left + w, top + h};
}

void FakeMainWindowView::setToolbarVisible(bool visible) {
  // A shaped window grows by the bar and keeps its skin's client size; any other gives the bar's
  // height to or takes it from the client area.
  if (visible != m_toolbarVisible && region.empty()) {
    // Showing the bar on an unshaped window takes its height from the client, and hiding it gives
    // the same back. Asking for the state it already has changes nothing, so repeated calls do not
    // add up.
    clientHeight += visible ? -kToolbarHeight : kToolbarHeight;
    back.setClientSize(clientWidth, clientHeight);
  }
  m_toolbarVisible = visible;
  if (!areaPlaced) fillPlayArea();
}

// The size is that of the play area, so a visible banner is added to the client height. 400x300
// under a banner of 50 makes a 400x350 client, from which fillPlayArea gets 400x300 again.
void FakeMainWindowView::resizeArea(int32_t width, int32_t height) {
  clientWidth = width;
  clientHeight = height + (m_bannerVisible ? m_bannerHeight : 0);
  back.setClientSize(clientWidth, clientHeight);
  if (areaPlaced)
    area.setClientSize(width, height);
  else
    fillPlayArea();
  // Called last, so the handler sees the new sizes.
  if (onPlayAreaResized) onPlayAreaResized(this);
}

void FakeMainWindowView::show() {
  m_visible = true;
  ++showCount;
}

void FakeMainWindowView::hide() {
  m_visible = false;
  ++hideCount;
}

void FakeMainWindowView::close() {
  // Closing hides the window without raising hideCount, which counts explicit hide calls only.
  closed = true;
  m_visible = false;
}

void FakeMainWindowView::setStatusPanelText(int32_t panel, const std::string& text) {
  // A failed ASSERT returns from this function, so a bad panel number never reaches the array
  // below.
  ASSERT_TRUE(panel >= 0 && panel < 4) << "status panel " << panel;
  m_panels[size_t(panel)] = text;
}

bool FakeMainWindowView::shownChecked(const std::string& caption, bool inPopup) const {
  const MenuItemView* item = findItem(caption, inPopup);
  if (!item) return false;
  // An entry in checked overrides the flag the item was built with; without one the item's own
  // flag stands. An unknown caption reads as unchecked.
  const auto set = checked.find(item->commandId);
  return set != checked.end() ? set->second : item->checked;
}

std::string FakeMainWindowView::statusPanelText(int32_t panel) const {
  return panel >= 0 && panel < 4 ? m_panels[size_t(panel)] : std::string();
}

void FakeMainWindowView::pressKey(uint16_t key, KeyModifiers shift) {
  if (onKeyDown) onKeyDown(this, key, shift);
}

bool FakeMainWindowView::clickCloseBox() {
  // Closing is allowed unless the query handler refuses, so a window without a handler closes.
  bool canClose = true;
  if (onCloseQuery) onCloseQuery(this, canClose);
  if (canClose) close();
  return canClose;
}

void FakeMainWindowView::clickMenu(int32_t handle) {
  if (onMenuItemClick) onMenuItemClick(this, handle);
}

void FakeMainWindowView::mouseDown(int32_t x, int32_t y, MouseButton button, KeyModifiers shift) {
  if (onPlayAreaMouseDown) onPlayAreaMouseDown(this, button, shift, x, y);
}

namespace {
// Searches depth first, an item before its children, so with equal captions the first in menu
// order wins.
const MenuItemView* findIn(const std::vector<MenuItemView>& items, const std::string& caption) {
  for (const MenuItemView& item : items) {
    if (item.caption == caption) return &item;
    if (const MenuItemView* found = findIn(item.children, caption)) return found;
  }
  return nullptr;
}
}  // namespace

const MenuItemView* FakeMainWindowView::findItem(const std::string& caption, bool inPopup) const {
  return findIn(inPopup ? popup : toolbar, caption);
}

// ---- window system ----

FakeWindowSystem::FakeWindowSystem(int32_t areaWidth, int32_t areaHeight) : view(areaWidth, areaHeight) {
  // The lambda holds this object's address, so the window system must stay where it is for as long
  // as the view can post.
  view.post = [this](std::function<void()> call) { postCall(std::move(call)); };
}

FakeWindowSystem::~FakeWindowSystem() = default;

void FakeWindowSystem::onDialog(DialogKind kind, DialogScript script) {
  // Scripts are used strictly in the order they were added, whatever their kind; showModal checks
  // the kind when it takes one.
  m_dialogScripts.push_back({kind, std::move(script)});
}

void FakeWindowSystem::pressButton(DialogKind kind, int32_t result) {
  onDialog(kind, [result](DialogModel& d) {
    // The button is looked up when the dialog is open, by result and not by position. The first
    // match is pressed.
    for (size_t i = 0; i < d.buttons.size(); ++i)
      if (d.buttons[i].result == result) {
        d.buttonClick(int32_t(i));
        return;
      }
    ADD_FAILURE() << "no button with result " << result << " on " << d.caption();
  });
}

MessageBoxAnswer FakeWindowSystem::messageBox(const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons) {
  MessageBoxAnswer answer = buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
  // Runs before the queue is read, so it may add the answer to this very message.
  if (duringMessage) duringMessage(text);
  // A queued answer is used up by any box, a plain Ok one included, so an unexpected notice shifts
  // the answers of later questions.
  if (!m_answers.empty()) {
    answer = m_answers.front();
    m_answers.pop_front();
  } else if (buttons != MessageBoxButtons::Ok) {
    ADD_FAILURE() << "unscripted question: " << text;
  }
  messages.push_back({text, type, buttons, answer});
  return answer;
}

int32_t FakeWindowSystem::showModal(DialogModel& dialog) {
  // Clears a result left from an earlier showing, which would otherwise hide that nothing was
  // chosen this time.
  dialog.setModalResult(modal_result::kNone);
  // Only an unset outer size is filled in, before doShow so that show handlers can use it. A
  // 300x200 client becomes 308x227.
  if (dialog.outerWidth == 0) dialog.outerWidth = dialog.clientWidth + 8;
  if (dialog.outerHeight == 0) dialog.outerHeight = dialog.clientHeight + 27;
  dialog.doShow();
  if (!m_dialogScripts.empty()) {
    Scripted next = std::move(m_dialogScripts.front());
    // Taken off the queue before it runs, so a dialog opened from inside the script gets the next
    // one.
    m_dialogScripts.pop_front();
    // EXPECT lets the run go on after a mismatch: the script is dropped and the first button, if
    // there is one, is pressed instead.
    EXPECT_EQ(int(next.kind), int(dialog.kind()))
        << "expected a " << kindName(next.kind) << " dialog, got " << kindName(dialog.kind()) << " \""
        << dialog.caption() << "\"";
    // A script written for another kind would take this dialog for what it is not.
    if (next.script && next.kind == dialog.kind()) next.script(dialog);
    else if (!dialog.buttons.empty()) dialog.buttonClick(0);
  } else if (!dialog.buttons.empty()) {
    dialog.buttonClick(0);
  }
  // Reached with no result when there were no buttons or when what ran chose nothing; the dialog
  // is then dismissed as by its close box.
  if (dialog.modalResult() == modal_result::kNone) dialog.closeBox();
  dialog.doHide();
  // Recorded after hiding, so the fields are the final ones. A nested dialog comes before the one
  // that opened it.
  dialogs.push_back({dialog.kind(), dialog.caption(), dialog.modalResult(), dialogFields(dialog)});
  return dialog.modalResult();
}

void FakeWindowSystem::showWindow(DialogModel& dialog) {
  // A second call for a visible window does nothing, so doShow and windowsShown count real
  // showings only.
  if (m_visibleWindows.count(&dialog)) return;
  if (dialog.outerWidth == 0) dialog.outerWidth = dialog.clientWidth + 8;
  if (dialog.outerHeight == 0) dialog.outerHeight = dialog.clientHeight + 27;
  dialog.doShow();
  m_visibleWindows.insert(&dialog);
  windowsShown.push_back(dialog.kind());
  if (dialog.kind() == DialogKind::Progress)
    dialog.onChanged = [this](DialogModel* d) { progressSeen.push_back(dialogFields(*d)); };
}

void FakeWindowSystem::hideWindow(DialogModel& dialog) {
  // erase returns 0 for a window that is not visible, so doHide runs once for each showing.
  if (m_visibleWindows.erase(&dialog)) dialog.doHide();
}

void FakeWindowSystem::releaseWindow(DialogModel& dialog) {
  // Forgets the address and drops the hook that captures this object, without calling doHide.
  m_visibleWindows.erase(&dialog);
  dialog.onChanged = nullptr;
}

FileDialogResult FakeWindowSystem::openFileDialog(const FileDialogOptions& options) {
  openAsked.push_back(options);
  // With no answer queued the caller gets a default-built result; the request has been recorded
  // all the same.
  if (openAnswers.empty()) return {};
  FileDialogResult r = openAnswers.front();
  openAnswers.pop_front();
  return r;
}

FileDialogResult FakeWindowSystem::saveFileDialog(const FileDialogOptions& options) {
  saveAsked.push_back(options);
  if (saveAnswers.empty()) return {};
  FileDialogResult r = saveAnswers.front();
  saveAnswers.pop_front();
  return r;
}

void FakeWindowSystem::processMessages() {
  ++processMessagesCalls;
  runPosted();
}

int32_t FakeWindowSystem::runPosted() {
  int32_t n = 0;
  while (!m_posted.empty()) {
    // Moved out and popped before the call, which may itself post more. Those run in this same
    // loop and are counted, so a call that keeps posting itself would never let it end.
    std::function<void()> call = std::move(m_posted.front());
    m_posted.pop_front();
    call();
    ++n;
  }
  return n;
}

void FakeWindowSystem::advanceTime(int64_t ms) {
  m_app.advanceTime(ms);
  // Runs after the clock has moved, so calls posted by timers on the way are carried out before
  // this returns.
  runPosted();
}

std::vector<std::string> FakeWindowSystem::messageTexts() const {
  std::vector<std::string> texts;
  for (const MessageRecord& m : messages) texts.push_back(m.text);
  return texts;
}

std::vector<DialogRecord> FakeWindowSystem::dialogsOf(DialogKind kind) const {
  std::vector<DialogRecord> out;
  for (const DialogRecord& d : dialogs)
    if (d.kind == kind) out.push_back(d);
  return out;
}

// ---- sounds ----

void RecordingSounds::clear() {
  // Only the count starts again; the log keeps its earlier lines and gains one for the clear.
  m_count = 0;
  m_log.push_back("Clear");
}
void RecordingSounds::append(SoundFormat format, ByteStream& data) {
  ++m_count;
  // Logs the format's enum number and the stream's size, so format 1 with 44 bytes reads "Add 1
  // 44".
  m_log.push_back("Add " + std::to_string(int(format)) + " " + std::to_string(data.size()));
}
void RecordingSounds::setContinue(int32_t index, bool loop) {
  m_log.push_back("Continue " + std::to_string(index) + (loop ? " on" : " off"));
}
void RecordingSounds::openIfNeeded(int32_t index) { m_log.push_back("Open " + std::to_string(index)); }
void RecordingSounds::play(int32_t index) { m_log.push_back("Play " + std::to_string(index)); }
void RecordingSounds::stop(int32_t index) { m_log.push_back("Stop " + std::to_string(index)); }
void RecordingSounds::unloadMidi() { m_log.push_back("UnloadMidi"); }
void RecordingSounds::stopWaveSounds() { m_log.push_back("StopWave"); }

std::unique_ptr<HtmlView> FakeWindowSystem::createHtmlView() {
  if (noHtmlEngine) return nullptr;
  auto created = std::make_unique<FakeHtmlView>();
  // The caller owns the view; the list keeps a bare pointer for the test, valid only until the
  // caller frees it.
  htmlViews.push_back(created.get());
  return created;
}
