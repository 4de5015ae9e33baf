// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/bitmap32.h"
#include "platform/core/event_sender.h"
#include "platform/desktop/desktop_layer.h"
#include "platform/desktop/html_view.h"
#include "platform/desktop/play_area_host.h"

namespace jig::desktop {

// The dialog objects a WindowSystem shows (window_system.h says how it drives them).

// ---------------------------------------------------------------------------------------------
// Modal results.

namespace modal_result {
constexpr int32_t kNone = 0;
constexpr int32_t kOk = 1;
constexpr int32_t kCancel = 2;
constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;
}  // namespace modal_result

// ---------------------------------------------------------------------------------------------
// Dialog logic objects.

enum class DialogKind : int32_t {
  Difficulty = 1,    // DifficultyDialogModel
  PictureChooser = 2,  // PictureChooserModel
  NextPicture = 3,    // QuestionDialogModel
  PlayAgain = 4,     // QuestionDialogModel
  RoundEnd = 5,           // RoundEndDialogModel (also the lose dialog)
  Solution = 6,      // SolutionWindowModel, modeless
  SkinChooser = 7,    // SkinChooserModel
  About = 8,         // AboutWindowModel (modal about box, or modeless splash)
  Progress = 9,      // ProgressWindowModel, modeless
  NameEntry = 10,   // NameEntryDialogModel
  HighScoreList = 11,    // HighScoreListModel
  Html = 12,         // HtmlScreenModel: an HTML view filling the client area
  // Reserved for later additions: 13 create-executable dialog.
  ResumeRound = 14,  // ResumeRoundModel
};

// One push button of a dialog: its caption and the modal result it closes the dialog with
// (modal_result::kNone: the button does not close by itself; its buttonClick logic decides).
struct DialogButton {
  std::string caption;
  int32_t result = modal_result::kNone;
  std::string name;  // the control's name where the session gives it one; may be empty
};

class DialogModel : public EventSender {
 public:
  explicit DialogModel(DialogKind kind) : m_kind(kind) {}
  DialogModel(const DialogModel&) = delete;
  DialogModel& operator=(const DialogModel&) = delete;

  DialogKind kind() const { return m_kind; }

  const std::string& caption() const { return m_caption; }
  void setCaption(std::string caption) { m_caption = std::move(caption); }

  // Result of the last modal run; the window system resets it to modal_result::kNone before showing modally
  // and ends the modal loop as soon as it is not modal_result::kNone after a call into the object.
  int32_t modalResult() const { return m_modalResult; }
  void setModalResult(int32_t result) { m_modalResult = result; }

  // Placement and size. clientWidth/clientHeight are the designed client size. When
  // centerOnScreen is set the toolkit centres the window; otherwise it puts the outer top-left
  // at (Left, Top). OuterWidth/OuterHeight: the toolkit writes the window's current outer size
  // before doShow; the object may change them there (the solution window does) and the toolkit
  // applies them afterwards. A value of 0 means "as the toolkit lays it out".
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  bool centerOnScreen = true;
  int32_t left = 0;
  int32_t top = 0;
  int32_t outerWidth = 0;
  int32_t outerHeight = 0;
  bool borderless = false;     // no frame or title bar
  bool dialogBorder = true;    // fixed dialog frame (false: single frame with a close box)

  std::vector<DialogButton> buttons;

  // --- Event methods the toolkit calls. ---
  // Just before the window becomes visible (after OuterWidth/OuterHeight were written).
  virtual void doShow() {}
  // After the window was hidden or closed, however that happened.
  virtual void doHide() {}
  // The player pressed Buttons[index]. Default: modalResult := that button's Result.
  virtual void buttonClick(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < buttons.size()) m_modalResult = buttons[index].result;
  }
  // The player used the window's close box (or Alt+F4). Default: modalResult := modal_result::kCancel.
  virtual void closeBox() { m_modalResult = modal_result::kCancel; }
  // A key was pressed while the window had the focus; true when the object handled it. For an
  // unhandled key the toolkit does its usual thing (Escape calls closeBox).
  virtual bool keyDown(uint16_t /*key*/, KeyModifiers /*shift*/) { return false; }

  // Set by the toolkit while the window exists; the object calls changed() after changing its
  // fields outside one of the event methods above (e.g. a progress position).
  std::function<void(DialogModel* sender)> onChanged;
  void changed() {
    if (onChanged) onChanged(this);
  }

 private:
  DialogKind m_kind;
  std::string m_caption;
  int32_t m_modalResult = modal_result::kNone;
};

// A label, a choice-only drop-down list; the player's pick calls selectRow.
class DifficultyDialogModel : public DialogModel {
 public:
  DifficultyDialogModel() : DialogModel(DialogKind::Difficulty) {}
  std::string labelText;
  std::vector<std::string> items;
  int32_t selectedRow = -1;
  // The player chose a row of the drop-down list (the toolkit has already set ItemIndex).
  virtual void selectRow(int32_t /*row*/) {}
};

// A list of picture names with a preview that stretches to fill its frame.
class PictureChooserModel : public DialogModel {
 public:
  PictureChooserModel() : DialogModel(DialogKind::PictureChooser) {}
  std::string listLabel;
  std::string previewLabel;
  std::vector<std::string> items;
  int32_t selectedRow = -1;
  int32_t previewWidth = 255;
  int32_t previewHeight = 255;
  Bitmap32 preview;  // stretched into the preview frame; empty: a blank frame
  // The player clicked a row (the toolkit has already set ItemIndex).
  virtual void rowClick(int32_t /*row*/) {}
};

// A large text over a button bar (next-picture and play-again questions).
class QuestionDialogModel : public DialogModel {
 public:
  explicit QuestionDialogModel(DialogKind kind) : DialogModel(kind) {}
  std::string text;
  int32_t textFontSize = 20;  // points, serif
  bool textBold = true;
};

// Headline, time label and clock panel over an OK button (win and lose).
class RoundEndDialogModel : public DialogModel {
 public:
  RoundEndDialogModel() : DialogModel(DialogKind::RoundEnd) {}
  std::string headline;
  int32_t headlineFontSize = 36;  // points, bold serif; centred horizontally
  std::string timeLabel;
  std::string clockText;
  std::string note;  // a line under the time, when there is something to say about it
};

// Modeless window showing one picture scaled into its whole client area.
class SolutionWindowModel : public DialogModel {
 public:
  SolutionWindowModel() : DialogModel(DialogKind::Solution) {}
  Bitmap32 picture;  // shown at (0, 0) unscaled; the object draws it at the window's size
};

// Skin list with a preview of the selected row.
class SkinChooserModel : public DialogModel {
 public:
  SkinChooserModel() : DialogModel(DialogKind::SkinChooser) {}
  std::vector<std::string> items;
  int32_t selectedRow = -1;
  std::vector<Bitmap32> thumbnails;  // one per row
  Bitmap32 preview;                  // shown unscaled
  virtual void rowClick(int32_t /*row*/) {}
};

// About box, picture about box and splash window; the object says which parts show.
class AboutWindowModel : public DialogModel {
 public:
  AboutWindowModel() : DialogModel(DialogKind::About) {}
  int32_t tag = 0;
  bool showTexts = true;        // product name, notice lines, supported-systems lines
  bool showFrame = true;        // the rounded frame with the product name and tagline
  bool showButtonPanel = true;  // the line and the OK button
  bool showPicture = true;
  Bitmap32 picture;            // the upper picture; unscaled, at (0, 0)
  int32_t pictureWidth = 300;   // size of the picture control
  int32_t pictureHeight = 201;
  std::string productName;
  std::string tagline;
  std::vector<std::string> noticeLines;
  std::string systemsLabel;
  std::string systemsText;
  virtual void pictureClick() {}
};

// A label and a progress bar, shown without modality while pieces are cut.
class ProgressWindowModel : public DialogModel {
 public:
  ProgressWindowModel() : DialogModel(DialogKind::Progress) {}
  std::string labelText;
  int32_t min = 0;
  int32_t max = 100;
  int32_t position = 0;
};

// A label and one edit field.
class NameEntryDialogModel : public DialogModel {
 public:
  NameEntryDialogModel() : DialogModel(DialogKind::NameEntry) {}
  std::string labelText;
  std::string name;  // the edit field's text; the toolkit writes what the player typed
  int32_t maxLength = 30;
};

enum class ColumnAlignment : uint8_t { Left, Center, Right };
struct ListColumn {
  std::string caption;
  int32_t width = 0;
  ColumnAlignment align = ColumnAlignment::Left;
};

// A report-style list.
class HighScoreListModel : public DialogModel {
 public:
  HighScoreListModel() : DialogModel(DialogKind::HighScoreList) {}
  std::vector<ListColumn> columns;
  std::vector<std::vector<std::string>> rows;  // one text per column
};

// An HTML view filling the whole client area. The view is one the window system made with
// createHtmlView; the toolkit shows it inside the window and keeps it when the window goes.
class HtmlScreenModel : public DialogModel {
 public:
  HtmlScreenModel() : DialogModel(DialogKind::Html) {}
  virtual HtmlView* view() const = 0;
};

// A question over a picture and a few lines that say what the question is about (a round left
// unfinished: its picture, the pieces placed and the time).
class ResumeRoundModel : public DialogModel {
 public:
  ResumeRoundModel() : DialogModel(DialogKind::ResumeRound) {}
  std::string text;
  std::vector<std::string> details;  // one line each, under the text
  Bitmap32 picture;                  // scaled into its frame, keeping its shape
  int32_t pictureWidth = 200;
  int32_t pictureHeight = 150;
};

}  // namespace jig::desktop
