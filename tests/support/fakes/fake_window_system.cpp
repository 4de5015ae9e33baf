// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/fakes/fake_window_system.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

const char* KindName(TDialogKind k) {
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

std::map<std::string, std::string> DialogFields(const TDialogLogic& d) {
  std::map<std::string, std::string> f;
  f["Caption"] = d.Caption();
  switch (d.Kind()) {
    case TDialogKind::dkDifficulty: {
      const auto& x = static_cast<const TDifficultyDialog&>(d);
      f["Label"] = x.LabelText;
      f["Items"] = Join(x.Items, "|");
      f["ItemIndex"] = std::to_string(x.ItemIndex);
      break;
    }
    case TDialogKind::dkChooseBitmap: {
      const auto& x = static_cast<const TChooseBitmapDialog&>(d);
      f["Items"] = Join(x.Items, "|");
      f["ItemIndex"] = std::to_string(x.ItemIndex);
      f["Preview"] = std::to_string(x.Preview.Width()) + "x" + std::to_string(x.Preview.Height());
      break;
    }
    case TDialogKind::dkNextBitmap:
    case TDialogKind::dkPlayAgain: {
      const auto& x = static_cast<const TQuestionDialog&>(d);
      f["Text"] = x.Text;
      break;
    }
    case TDialogKind::dkWin: {
      const auto& x = static_cast<const TWinDialog&>(d);
      f["Headline"] = x.Headline;
      f["FontSize"] = std::to_string(x.HeadlineFontSize);
      f["TimeLabel"] = x.TimeLabel;
      f["Clock"] = x.ClockText;
      break;
    }
    case TDialogKind::dkProgress: {
      const auto& x = static_cast<const TProgressWindow&>(d);
      f["Label"] = x.LabelText;
      f["Max"] = std::to_string(x.Max);
      f["Position"] = std::to_string(x.Position);
      break;
    }
    case TDialogKind::dkBestTopTen: {
      const auto& x = static_cast<const TNameEntryDialog&>(d);
      f["Label"] = x.LabelText;
      f["Name"] = x.Name;
      break;
    }
    case TDialogKind::dkHTML:
      f["Size"] = std::to_string(d.ClientWidth) + "x" + std::to_string(d.ClientHeight);
      break;
    case TDialogKind::dkHighScore: {
      const auto& x = static_cast<const THighScoreListDialog&>(d);
      std::vector<std::string> rows;
      for (const auto& row : x.Rows) rows.push_back(Join(row, ","));
      f["Rows"] = Join(rows, ";");
      break;
    }
    case TDialogKind::dkAbout: {
      const auto& x = static_cast<const TAboutWindow&>(d);
      f["Tag"] = std::to_string(x.Tag);
      f["ShowPicture"] = x.ShowPicture ? "1" : "0";
      f["ShowTexts"] = x.ShowTexts ? "1" : "0";
      break;
    }
    case TDialogKind::dkSelectSkin: {
      const auto& x = static_cast<const TSelectSkinDialog&>(d);
      f["Items"] = Join(x.Items, "|");
      f["ItemIndex"] = std::to_string(x.ItemIndex);
      break;
    }
    case TDialogKind::dkSolution:
      break;
  }
  return f;
}

// ---- view ----

TFakeMainView::TFakeMainView(int32_t AreaWidth, int32_t AreaHeight)
    : Area(AreaWidth, AreaHeight),
      Back(AreaWidth, AreaHeight),
      ClientWidth(AreaWidth),
      ClientHeight(AreaHeight),
      AreaBounds(Rect(0, 0, AreaWidth, AreaHeight)) {
  Area.SetKeepScreen(false);
  Back.SetKeepScreen(false);
}

void TFakeMainView::SetClientSize(int32_t width, int32_t height) {
  ClientWidth = width;
  ClientHeight = height;
  Back.SetClientSize(width, height);
  if (!AreaPlaced) FillPlayArea();
}

void TFakeMainView::PlacePlayArea(const TRect& bounds) {
  AreaPlaced = true;
  AreaBounds = bounds;
  Area.SetClientSize(bounds.Width(), bounds.Height());
}

void TFakeMainView::FillPlayArea() {
  AreaPlaced = false;
  const int32_t top = FBannerVisible ? FBannerHeight : 0;
  AreaBounds = Rect(0, top, ClientWidth, ClientHeight);
  Area.SetClientSize(ClientWidth, ClientHeight - top);
}

void TFakeMainView::SetBannerPanelVisible(bool visible) {
  FBannerVisible = visible;
  if (!AreaPlaced) FillPlayArea();
}

void TFakeMainView::SetBannerPanelClientHeight(int32_t height) {
  FBannerHeight = height;
  if (!AreaPlaced) FillPlayArea();
}

void TFakeMainView::ShowBannerImage(const TBannerImageView& image) {
  for (TBannerImageView& b : BannerImages)
    if (b.Handle == image.Handle) {
      b = image;
      return;
    }
  BannerImages.push_back(image);
}

const TBannerImageView* TFakeMainView::BannerImage(int32_t Handle) const {
  for (const TBannerImageView& b : BannerImages)
    if (b.Handle == Handle) return &b;
  return nullptr;
}

TPoint TFakeMainView::TextExtent(const TViewFont& font, const std::string& text) {
  return TPoint{int32_t(text.size()) * 7, font.Height != 0 ? std::abs(font.Height) : 12};
}

void TFakeMainView::DrawText(TBitmap32& target, int32_t x, int32_t y, const std::string& text,
                             const TViewFont& font) {
  const TPoint e = TextExtent(font, text);
  target.FillRect(x, y, x + e.X, y + e.Y, font.Color);
  TextsDrawn.push_back({text, x, y});
}

void TFakeMainView::PressSkinButton(int32_t Handle, TMouseButton Button) {
  // As the toolkit does: what a click asks for runs once the click has returned.
  Post([this, Handle, Button] {
    if (OnSkinButtonMouseDown) OnSkinButtonMouseDown(this, Handle, Button);
  });
  if (Button == mbLeft)
    Post([this, Handle] {
      if (OnSkinButtonClick) OnSkinButtonClick(this, Handle);
    });
}

void TFakeMainView::ClickBanner(int32_t Handle) {
  Post([this, Handle] {
    if (OnBannerClick) OnBannerClick(this, Handle);
  });
}

void TFakeMainView::CenterOnScreen() {
  const int32_t w = FBounds.Width(), h = FBounds.Height();
  const int32_t left = (1024 - w) / 2, top = (768 - h) / 2;
  FBounds = Rect(left, top, left + w, top + h);
}

void TFakeMainView::SetToolbarVisible(bool visible) {
  // A shaped window grows by the bar and keeps its skin's client size; any other gives the bar's
  // height to or takes it from the client area.
  if (visible != FToolbarVisible && Region.empty()) {
    ClientHeight += visible ? -kToolbarHeight : kToolbarHeight;
    Back.SetClientSize(ClientWidth, ClientHeight);
  }
  FToolbarVisible = visible;
  if (!AreaPlaced) FillPlayArea();
}

void TFakeMainView::ResizeArea(int32_t Width, int32_t Height) {
  ClientWidth = Width;
  ClientHeight = Height + (FBannerVisible ? FBannerHeight : 0);
  Back.SetClientSize(ClientWidth, ClientHeight);
  if (AreaPlaced)
    Area.SetClientSize(Width, Height);
  else
    FillPlayArea();
  if (OnPlayAreaResized) OnPlayAreaResized(this);
}

void TFakeMainView::Show() {
  FVisible = true;
  ++ShowCount;
}

void TFakeMainView::Hide() {
  FVisible = false;
  ++HideCount;
}

void TFakeMainView::Close() {
  Closed = true;
  FVisible = false;
}

void TFakeMainView::SetStatusPanelText(int32_t panel, const std::string& text) {
  ASSERT_TRUE(panel >= 0 && panel < 4) << "status panel " << panel;
  FPanels[size_t(panel)] = text;
}

std::string TFakeMainView::StatusPanelText(int32_t panel) const {
  return panel >= 0 && panel < 4 ? FPanels[size_t(panel)] : std::string();
}

void TFakeMainView::PressKey(uint16_t Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

bool TFakeMainView::ClickCloseBox() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (canClose) Close();
  return canClose;
}

void TFakeMainView::ClickMenu(int32_t Handle) {
  if (OnMenuItemClick) OnMenuItemClick(this, Handle);
}

void TFakeMainView::MouseDown(int32_t X, int32_t Y, TMouseButton Button, TShiftState Shift) {
  if (OnPlayAreaMouseDown) OnPlayAreaMouseDown(this, Button, Shift, X, Y);
}

namespace {
const TViewMenuItem* FindIn(const std::vector<TViewMenuItem>& items, const std::string& caption) {
  for (const TViewMenuItem& item : items) {
    if (item.Caption == caption) return &item;
    if (const TViewMenuItem* found = FindIn(item.Children, caption)) return found;
  }
  return nullptr;
}
}  // namespace

const TViewMenuItem* TFakeMainView::FindItem(const std::string& Caption, bool InPopup) const {
  return FindIn(InPopup ? Popup : Toolbar, Caption);
}

// ---- window system ----

TFakeWindowSystem::TFakeWindowSystem(int32_t AreaWidth, int32_t AreaHeight) : View(AreaWidth, AreaHeight) {
  View.Post = [this](std::function<void()> Call) { PostCall(std::move(Call)); };
}

TFakeWindowSystem::~TFakeWindowSystem() = default;

void TFakeWindowSystem::OnDialog(TDialogKind Kind, TDialogScript Script) {
  FDialogScripts.push_back({Kind, std::move(Script)});
}

void TFakeWindowSystem::PressButton(TDialogKind Kind, int32_t Result) {
  OnDialog(Kind, [Result](TDialogLogic& d) {
    for (size_t i = 0; i < d.Buttons.size(); ++i)
      if (d.Buttons[i].Result == Result) {
        d.ButtonClick(int32_t(i));
        return;
      }
    ADD_FAILURE() << "no button with result " << Result << " on " << d.Caption();
  });
}

THostAnswer TFakeWindowSystem::MessageBox(const std::string& Text, THostMessageType Type, THostButtons Buttons) {
  THostAnswer answer = Buttons == hbOK ? haOK : haNo;
  if (!FAnswers.empty()) {
    answer = FAnswers.front();
    FAnswers.pop_front();
  } else if (Buttons == hbYesNo) {
    ADD_FAILURE() << "unscripted question: " << Text;
  }
  Messages.push_back({Text, Type, Buttons, answer});
  return answer;
}

int32_t TFakeWindowSystem::ShowModal(TDialogLogic& dialog) {
  dialog.SetModalResult(mrNone);
  if (dialog.OuterWidth == 0) dialog.OuterWidth = dialog.ClientWidth + 8;
  if (dialog.OuterHeight == 0) dialog.OuterHeight = dialog.ClientHeight + 27;
  dialog.DoShow();
  if (!FDialogScripts.empty()) {
    TScripted next = std::move(FDialogScripts.front());
    FDialogScripts.pop_front();
    EXPECT_EQ(int(next.Kind), int(dialog.Kind()))
        << "expected a " << KindName(next.Kind) << " dialog, got " << KindName(dialog.Kind()) << " \""
        << dialog.Caption() << "\"";
    // A script written for another kind would take this dialog for what it is not.
    if (next.Script && next.Kind == dialog.Kind()) next.Script(dialog);
    else if (!dialog.Buttons.empty()) dialog.ButtonClick(0);
  } else if (!dialog.Buttons.empty()) {
    dialog.ButtonClick(0);
  }
  if (dialog.ModalResult() == mrNone) dialog.CloseBox();
  dialog.DoHide();
  Dialogs.push_back({dialog.Kind(), dialog.Caption(), dialog.ModalResult(), DialogFields(dialog)});
  return dialog.ModalResult();
}

void TFakeWindowSystem::ShowWindow(TDialogLogic& dialog) {
  if (FVisibleWindows.count(&dialog)) return;
  if (dialog.OuterWidth == 0) dialog.OuterWidth = dialog.ClientWidth + 8;
  if (dialog.OuterHeight == 0) dialog.OuterHeight = dialog.ClientHeight + 27;
  dialog.DoShow();
  FVisibleWindows.insert(&dialog);
  WindowsShown.push_back(dialog.Kind());
  if (dialog.Kind() == TDialogKind::dkProgress)
    dialog.OnChanged = [this](TDialogLogic* d) { ProgressSeen.push_back(DialogFields(*d)); };
}

void TFakeWindowSystem::HideWindow(TDialogLogic& dialog) {
  if (FVisibleWindows.erase(&dialog)) dialog.DoHide();
}

void TFakeWindowSystem::ReleaseWindow(TDialogLogic& dialog) {
  FVisibleWindows.erase(&dialog);
  dialog.OnChanged = nullptr;
}

TFileDialogResult TFakeWindowSystem::OpenFileDialog(const TFileDialogOptions& options) {
  OpenAsked.push_back(options);
  if (OpenAnswers.empty()) return {};
  TFileDialogResult r = OpenAnswers.front();
  OpenAnswers.pop_front();
  return r;
}

TFileDialogResult TFakeWindowSystem::SaveFileDialog(const TFileDialogOptions& options) {
  SaveAsked.push_back(options);
  if (SaveAnswers.empty()) return {};
  TFileDialogResult r = SaveAnswers.front();
  SaveAnswers.pop_front();
  return r;
}

void TFakeWindowSystem::ProcessMessages() {
  ++ProcessMessagesCalls;
  RunPosted();
}

int32_t TFakeWindowSystem::RunPosted() {
  int32_t n = 0;
  while (!FPosted.empty()) {
    std::function<void()> call = std::move(FPosted.front());
    FPosted.pop_front();
    call();
    ++n;
  }
  return n;
}

void TFakeWindowSystem::AdvanceTime(int64_t Ms) {
  FApp.AdvanceTime(Ms);
  RunPosted();
}

std::vector<std::string> TFakeWindowSystem::MessageTexts() const {
  std::vector<std::string> texts;
  for (const TMessageRecord& m : Messages) texts.push_back(m.Text);
  return texts;
}

std::vector<TDialogRecord> TFakeWindowSystem::DialogsOf(TDialogKind Kind) const {
  std::vector<TDialogRecord> out;
  for (const TDialogRecord& d : Dialogs)
    if (d.Kind == Kind) out.push_back(d);
  return out;
}

// ---- sounds ----

void TRecordingSounds::Clear() {
  FCount = 0;
  FLog.push_back("Clear");
}
void TRecordingSounds::Add(TSoundFormat Format, TStream& Data) {
  ++FCount;
  FLog.push_back("Add " + std::to_string(int(Format)) + " " + std::to_string(Data.Size()));
}
void TRecordingSounds::SetContinue(int32_t Index, bool Loop) {
  FLog.push_back("Continue " + std::to_string(Index) + (Loop ? " on" : " off"));
}
void TRecordingSounds::OpenIfNeeded(int32_t Index) { FLog.push_back("Open " + std::to_string(Index)); }
void TRecordingSounds::Play(int32_t Index) { FLog.push_back("Play " + std::to_string(Index)); }
void TRecordingSounds::Stop(int32_t Index) { FLog.push_back("Stop " + std::to_string(Index)); }
void TRecordingSounds::UnloadMidi() { FLog.push_back("UnloadMidi"); }
void TRecordingSounds::StopWaveSounds() { FLog.push_back("StopWave"); }

std::unique_ptr<IHTMLView> TFakeWindowSystem::CreateHTMLView() {
  if (NoHTMLEngine) return nullptr;
  auto view = std::make_unique<TFakeHTMLView>();
  HTMLViews.push_back(view.get());
  return view;
}
