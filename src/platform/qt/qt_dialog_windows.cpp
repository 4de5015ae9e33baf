// SPDX-License-Identifier: GPL-2.0-or-later
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_html_module.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// One window class per dialog kind. Each lays its controls out at fixed places in the designed
// client size, as the game's windows have always looked, and copies the fields in and out.

namespace {
// Makes the Qt window for a dialog object. createQtDialog checks the object's kind and dynamic
// type and hands the typed object to the matching window class. In each class buildControls makes
// the widgets at pixel positions worked out from the client size, and refreshControls copies the
// object's fields into them. Player input goes the other way: a handler stores the value in the
// object or runs one of its event methods through call, which shows the fields again afterwards.
// Because that refresh can make list widgets emit signals too, their handlers do nothing while
// m_refreshing is set.
const QColor kPanelColour(0xE8, 0xE8, 0xE8);
const QColor kButtonBarColour(0xCC, 0xCC, 0xCC);
const QColor kGreyWindow(0x9A, 0x9A, 0x9A);

// Works on a copy of the widget's palette and changes one role, so the other colours stay as they
// were. A child widget would not fill its background with that colour without autoFillBackground.
void setWindowColour(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

// The font comes in by value, so bold(font()) leaves the dialog's own font plain.
QFont bold(QFont f) {
  f.setBold(true);
  return f;
}

QFont serif(int points, bool bold) {
  QFont f(QStringLiteral("Times New Roman"), points);
  // The hint lets Qt choose another serif face where the named one is not installed.
  f.setStyleHint(QFont::Serif);
  f.setBold(bold);
  return f;
}

// The designed client size, or the kind's own when the object leaves it at 0.
QSize clientOf(const DialogModel& d, QSize fallback) {
  // Both sides must be positive, otherwise the whole fallback is used: 300 by 0 gives the
  // fallback's width as well as its height.
  return d.clientWidth > 0 && d.clientHeight > 0 ? QSize(d.clientWidth, d.clientHeight) : fallback;
}

// A large text on one line where it fits: the face stands in for a narrower one, so the
// size is brought down (to three fifths at most) before the text wraps.
QFont fittingFont(QFont f, const QString& text, int width) {
  // The starting size is kept because the lower limit is taken from it; measured from the
  // shrinking font, the limit would sink along with it. In whole numbers 24 points may go down to
  // 14. Text still too wide at that size is left for the label to deal with.
  const int design = f.pointSize();
  while (f.pointSize() > design * 3 / 5 && QFontMetrics(f).horizontalAdvance(text) > width)
    f.setPointSize(f.pointSize() - 1);
  return f;
}

// The rectangle is in the parent's coordinates, and the parent deletes the label.
QLabel* makeLabel(QWidget* parent, const QRect& r, const QFont& font) {
  auto* l = new QLabel(parent);
  l->setGeometry(r);
  l->setFont(font);
  return l;
}

// A list widget whose rows are the given texts; keeps the current row when the texts match.
void setRows(QListWidget* list, const std::vector<std::string>& items) {
  QStringList rows;
  for (const std::string& s : items) rows << qtText(s);
  QStringList now;
  for (int i = 0; i < list->count(); ++i) now << list->item(i)->text();
  // Clearing a list loses its current row and scroll position, so it is refilled just when a text,
  // the order or the number of rows differs. Callers set the current row afterwards.
  if (now != rows) {
    list->clear();
    list->addItems(rows);
  }
}

// ---- difficulty ----

class QtDifficultyWindow : public QtDialog {
 public:
  // m_fd and the base's m_logic refer to the same object; m_fd only gives access to the fields of
  // its real type. Both are references, so the object must outlive the window.
  QtDifficultyWindow(DifficultyDialogModel& d, QWidget* parent) : QtDialog(d, parent), m_fd(d) {}

 protected:
  QSize defaultClientSize() const override { return QSize(195, 87); }
  void buildControls() override {
    setWindowColour(this, Qt::white);
    // This is the base's size, which can be wider than 195 to make room for the caption, so the
    // combo box and the line span the real width.
    const QSize s = clientSize();
    m_label = makeLabel(this, QRect(8, 6, s.width() - 16, 16), font());
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("cbDifficulty"));
    m_combo->setGeometry(8, 24, s.width() - 16, 22);
    m_combo->setEditable(false);
    // activated is emitted for a choice by the player and not for setCurrentIndex, so showing the
    // object's row does not come back here as a new choice.
    connect(m_combo, &QComboBox::activated, this, [this](int row) {
      if (m_refreshing) return;
      // Stored before the call, so that selectRow finds the new row in the field and the refresh
      // that follows does not put the old one back.
      m_fd.selectedRow = row;
      call([&] { m_fd.selectRow(row); });
    });
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // At the default height of 87 the line lies at 51, between the combo box, which ends at 46,
    // and the buttons, which start at 55.
    line->setGeometry(0, s.height() - 36, s.width(), 2);
    makeButtons(this);
    placeButtonsRow(QRect(8, s.height() - 32, s.width() - 16, 28), false);
  }
  void refreshControls() override {
    m_label->setText(qtText(m_fd.labelText));
    QStringList rows;
    for (const std::string& s : m_fd.items) rows << qtText(s);
    QStringList now;
    for (int i = 0; i < m_combo->count(); ++i) now << m_combo->itemText(i);
    if (now != rows) {
      m_combo->clear();
      m_combo->addItems(rows);
    }
    // Must come after the refill: a combo box that was cleared and filled again stands on its
    // first row, whatever the object has selected.
    m_combo->setCurrentIndex(m_fd.selectedRow);
  }
 private:
  DifficultyDialogModel& m_fd;
  QLabel* m_label = nullptr;
  QComboBox* m_combo = nullptr;
};

// ---- picture chooser ----

class QtPictureChooserWindow : public QtDialog {
 public:
  QtPictureChooserWindow(PictureChooserModel& d, QWidget* parent) : QtDialog(d, parent), m_fd(d) {}

 protected:
  QSize defaultClientSize() const override { return QSize(427, 286); }
  void buildControls() override {
    setWindowColour(this, kGreyWindow);
    const QSize s = clientOf(m_fd, defaultClientSize());
    auto* panel = new QtBevelPanel(this, kPanelColour, QtBevelPanel::Style::Panel);
    panel->setGeometry(0, 0, s.width(), s.height());
    // The preview's size comes from the object, while the list keeps its fixed width. The preview
    // column starts at 162, so at the default width of 427 a preview up to 263 wide keeps its
    // frame inside the window.
    const int pw = m_fd.previewWidth, ph = m_fd.previewHeight;
    const int listW = 144;
    m_listLabel = makeLabel(panel, QRect(8, 6, listW, 16), bold(font()));
    m_list = new QListWidget(panel);
    m_list->setObjectName(QStringLiteral("lbBitmaps"));
    m_list->setGeometry(8, 24, listW, 226);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
      // currentRowChanged is also emitted when code changes the row, so without the flag each
      // refresh could run rowClick again. A row of -1 means the list has no current row, as after
      // clear, and is no choice by the player.
      if (m_refreshing || row < 0) return;
      m_fd.selectedRow = row;
      call([&] { m_fd.rowClick(row); });
    });
    const int px = 8 + listW + 10;
    m_previewLabel = makeLabel(panel, QRect(px, 6, pw, 16), bold(font()));
    auto* frame = new QtBevelPanel(panel, Qt::white, QtBevelPanel::Style::Lowered);
    // Two pixels larger each way than the picture, which sits at 1, 1, so that the bevel's edge
    // stays visible around it.
    frame->setGeometry(px, 24, pw + 2, ph + 2);
    m_preview = new QtPictureBox(frame, true);
    m_preview->setObjectName(QStringLiteral("imgPreview"));
    m_preview->setGeometry(1, 1, pw, ph);
    makeButtons(panel);
    // The buttons are centred under the list and not in the window. The list ends at 250, and the
    // row fills 254 to 282 of the default height of 286.
    placeButtonsRow(QRect(8, 254, listW, 28), true);
  }
  void refreshControls() override {
    m_listLabel->setText(qtText(m_fd.listLabel));
    m_previewLabel->setText(qtText(m_fd.previewLabel));
    setRows(m_list, m_fd.items);
    // Set after setRows, since a refill drops the current row.
    m_list->setCurrentRow(m_fd.selectedRow);
    m_preview->setPicture(m_fd.preview);
  }

 private:
  PictureChooserModel& m_fd;
  QLabel* m_listLabel = nullptr;
  QLabel* m_previewLabel = nullptr;
  QListWidget* m_list = nullptr;
  QtPictureBox* m_preview = nullptr;
};

// ---- resuming a round ----

// The picture in a frame on the left; the question and its details beside it; Yes and No below.
class QtResumeRoundWindow : public QtDialog {
 public:
  QtResumeRoundWindow(ResumeRoundModel& d, QWidget* parent) : QtDialog(d, parent), m_fd(d) {}

 protected:
  QSize defaultClientSize() const override { return QSize(440, 200); }
  void buildControls() override {
    const QSize s = clientOf(m_fd, defaultClientSize());
    setWindowColour(this, kPanelColour);
    constexpr int kBar = 41;
    auto* panel = new QtBevelPanel(this, kPanelColour, QtBevelPanel::Style::Panel);
    panel->setGeometry(0, 0, s.width(), s.height() - kBar);
    // The picture frame fills the panel's height less 8 pixels above and below, and its width
    // follows from that at about four to three. At 440 by 200, inner is 143, the frame is 192
    // wide, and the texts start at 212 with 220 pixels of width.
    const int inner = s.height() - kBar - 16;
    m_frame = new QtBevelPanel(panel, Qt::white, QtBevelPanel::Style::Lowered);
    m_frame->setGeometry(8, 8, inner * 4 / 3 + 2, inner);
    // Gets no place here, because that depends on the shape of the picture; refreshControls sets
    // it.
    m_picture = new QtPictureBox(m_frame, true);
    m_picture->setObjectName(QStringLiteral("imgRound"));
    const int textX = 8 + m_frame->width() + 12;
    m_text = makeLabel(panel, QRect(textX, 8, s.width() - textX - 8, 48), serif(14, true));
    m_text->setObjectName(QStringLiteral("lblQuestion"));
    m_text->setWordWrap(true);
    // The height of inner - 52 makes the details end level with the frame: 60 + 91 and 8 + 143 are
    // both 151 at the default size.
    m_details = makeLabel(panel, QRect(textX, 60, s.width() - textX - 8, inner - 52), font());
    m_details->setObjectName(QStringLiteral("lblDetails"));
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* bar = new QtBevelPanel(this, kButtonBarColour, QtBevelPanel::Style::Lowered);
    bar->setGeometry(0, s.height() - kBar, s.width(), kBar);
    makeButtons(bar);
    placeButtonsRow(QRect(8, 0, s.width() - 16, kBar), true);
  }
  void refreshControls() override {
    m_text->setText(qtText(m_fd.text));
    QStringList lines;
    for (const std::string& l : m_fd.details) lines << qtText(l);
    m_details->setText(lines.join(QLatin1Char('\n')));
    // The picture keeps its shape inside the frame.
    const QSize box = m_frame->size() - QSize(2, 2);
    // An empty picture has no proportions to keep, so its box takes the whole inside of the frame.
    QSize shown = box;
    if (!m_fd.picture.empty())
      shown = QSize(m_fd.picture.width(), m_fd.picture.height()).scaled(box, Qt::KeepAspectRatio);
    // The picture box stretches what it shows, so it must have the picture's proportions itself.
    // In a box of 190 by 141 a square picture is scaled to 141 by 141 and placed at 25, 1; the
    // added 1 steps over the bevel.
    m_picture->setGeometry(1 + (box.width() - shown.width()) / 2, 1 + (box.height() - shown.height()) / 2,
                           shown.width(), shown.height());
    m_picture->setPicture(m_fd.picture);
  }

 private:
  ResumeRoundModel& m_fd;
  QtBevelPanel* m_frame = nullptr;
  QtPictureBox* m_picture = nullptr;
  QLabel* m_text = nullptr;
  QLabel* m_details = nullptr;
};

// ---- next-picture and play-again questions ----

class QtQuestionWindow : public QtDialog {
 public:
  QtQuestionWindow(QuestionDialogModel& d, QWidget* parent) : QtDialog(d, parent), m_fd(d) {}

 protected:
  // One class serves two kinds, so the size and the window colour are chosen by kind() and not by
  // the type of the object.
  QSize defaultClientSize() const override {
    return m_fd.kind() == DialogKind::PlayAgain ? QSize(392, 153) : QSize(414, 148);
  }
  void buildControls() override {
    const QSize s = clientOf(m_fd, defaultClientSize());
    setWindowColour(this, m_fd.kind() == DialogKind::PlayAgain ? kGreyWindow : kPanelColour);
    constexpr int kBar = 41;
    auto* panel = new QtBevelPanel(this, kPanelColour, QtBevelPanel::Style::Panel);
    panel->setGeometry(0, 0, s.width(), s.height() - kBar);
    m_text = new QLabel(panel);
    m_text->setObjectName(QStringLiteral("lblQuestion"));
    m_text->setGeometry(4, 4, s.width() - 8, s.height() - kBar - 8);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    auto* bar = new QtBevelPanel(this, kButtonBarColour, QtBevelPanel::Style::Lowered);
    bar->setGeometry(0, s.height() - kBar, s.width(), kBar);
    makeButtons(bar);
    placeButtonsRow(QRect(8, 0, s.width() - 16, kBar), true);
  }
  void refreshControls() override {
    // Starts from the object's font size at each refresh, so a shorter text gets the full size
    // back after a long one had shrunk it. At the default width of 414 the label is 406 wide and
    // the text is fitted to 398.
    m_text->setFont(fittingFont(serif(m_fd.textFontSize, m_fd.textBold), qtText(m_fd.text), m_text->width() - 8));
    m_text->setText(qtText(m_fd.text));
  }

 private:
  QuestionDialogModel& m_fd;
  QLabel* m_text = nullptr;
};

// ---- win and lose ----

class QtRoundEndWindow : public QtDialog {
 public:
  QtRoundEndWindow(RoundEndDialogModel& d, QWidget* parent) : QtDialog(d, parent), m_fd(d) {}

 protected:
  QSize defaultClientSize() const override { return QSize(384, 148); }
  void buildControls() override {
    const QSize s = clientOf(m_fd, defaultClientSize());
    setWindowColour(this, kPanelColour);
    auto* panel = new QtBevelPanel(this, kPanelColour, QtBevelPanel::Style::Panel);
    panel->setGeometry(0, 0, s.width(), s.height());
    m_panel = panel;
    // Has no geometry yet, because its size depends on the text and font that refreshControls
    // gives it.
    m_headline = new QLabel(panel);
    m_headline->setObjectName(QStringLiteral("lblHeadline"));
    // The width leaves 8 pixels before the clock: at 384 wide the label ends at 264 and the
    // clock's panel starts at 272. Aligned right, the text stays next to the clock.
    m_timeLabel = makeLabel(panel, QRect(12, 78, s.width() - 24 - 108, 21), bold(font()));
    m_timeLabel->setObjectName(QStringLiteral("lblTime"));
    m_timeLabel->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    auto* clockPanel = new QtBevelPanel(panel, Qt::white, QtBevelPanel::Style::Lowered);
    clockPanel->setGeometry(s.width() - 12 - 100, 78, 100, 21);
    m_clock = new QLabel(clockPanel);
    m_clock->setObjectName(QStringLiteral("lblClock"));
    m_clock->setGeometry(1, 1, 98, 19);
    m_clock->setAlignment(Qt::AlignCenter);
    // The note gets the height left between 104 and two pixels above the buttons. That is 6 pixels
    // at the default height of 148 and 58 at 200, so an object with a note has to ask for a taller
    // window.
    m_note = makeLabel(panel, QRect(12, 104, s.width() - 24, s.height() - 36 - 106), font());
    m_note->setObjectName(QStringLiteral("lblNote"));
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    makeButtons(panel);
    placeButtonsRow(QRect(8, s.height() - 36, s.width() - 16, 30), true);
  }
  void refreshControls() override {
    m_headline->setFont(fittingFont(serif(m_fd.headlineFontSize, true), qtText(m_fd.headline), m_panel->width() - 8));
    m_headline->setText(qtText(m_fd.headline));
    // Measures the label from its current font and text, so both must be set before this, and the
    // placing below must come after it.
    m_headline->adjustSize();
    // Centred horizontally in its panel, whatever its font size.
    const int w = std::min(m_headline->width(), m_panel->width() - 4);
    // The headline is centred in the 74 pixels above the time row and never starts higher than 2.
    // One that is 200 by 30 in a panel 384 wide lands at 92, 22.
    m_headline->setGeometry((m_panel->width() - w) / 2, std::max(2, (74 - m_headline->height()) / 2), w,
                           m_headline->height());
    m_timeLabel->setText(qtText(m_fd.timeLabel));
    m_clock->setText(qtText(m_fd.clockText));
    m_note->setText(qtText(m_fd.note));
    m_note->setVisible(!m_fd.note.empty());
  }

 private:
  RoundEndDialogModel& m_fd;
  QWidget* m_panel = nullptr;
  QLabel* m_headline = nullptr;
  QLabel* m_timeLabel = nullptr;
  QLabel* m_clock = nullptr;
  QLabel* m_note = nullptr;
};

// ---- solution preview ----

class QtSolutionWindow : public QtDialog {
 public:
  QtSolutionWindow(SolutionWindowModel& d, QWidget* parent) : QtDialog(d, parent), m_fd(d) {}

 protected:
  QSize defaultClientSize() const override { return QSize(436, 307); }
  void buildControls() override {
    m_picture = new QtPictureBox(this, false);
    m_picture->setObjectName(QStringLiteral("imgSolution"));
    m_picture->setBackground(kPanelColour);
  }
  void refreshControls() override {
    // The box covers at least the whole window, and a larger picture runs past the window's right
    // or bottom edge instead of being scaled. A picture of 600 by 300 in a window of 436 by 307
    // gives a box of 600 by 307.
    m_picture->setGeometry(0, 0, std::max(width(), m_fd.picture.width()), std::max(height(), m_fd.picture.height()));
    m_picture->setPicture(m_fd.picture);
  }
  // The window's size can change between two refreshes, so the box is fitted again here. A resize
  // can arrive before buildControls has made the box, which is why the pointer is tested.
  void resizeEvent(QResizeEvent* e) override {
    QtDialog::resizeEvent(e);
    if (m_picture) m_picture->setGeometry(0, 0, std::max(width(), m_fd.picture.width()), std::max(height(), m_fd.picture.height()));
  }

 private:
  SolutionWindowModel& m_fd;
  QtPictureBox* m_picture = nullptr;
};

// ---- skin chooser ----

class QtSkinChooserWindow : public QtDialog {
 public:
  QtSkinChooserWindow(SkinChooserModel& d, QWidget* parent) : QtDialog(d, parent), m_fd(d) {}

 protected:
  QSize defaultClientSize() const override { return QSize(327, 197); }
  void buildControls() override {
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbSkins"));
    m_list->setGeometry(8, 8, 111, 161);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
      if (m_refreshing || row < 0) return;
      m_fd.selectedRow = row;
      call([&] { m_fd.rowClick(row); });
    });
    // Takes the window's own colour at the time of building, so the part of the frame around a
    // small preview blends in with the dialog.
    auto* frame = new QtBevelPanel(this, palette().color(QPalette::Window), QtBevelPanel::Style::Lowered);
    frame->setGeometry(128, 8, 130, 130);
    // Shown unscaled, so no more than the top-left 128 by 128 pixels of a preview are visible.
    m_preview = new QtPictureBox(frame, false);
    m_preview->setObjectName(QStringLiteral("imgSkinPreview"));
    m_preview->setGeometry(1, 1, 128, 128);
    makeButtons(this);
    // The buttons stand in a column here, so placeButtonsRow is not used. Their tops are 8, 39, 70
    // and so on, with 6 pixels between them, and they end 8 pixels before the default width of
    // 327.
    for (size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i]->setGeometry(264, 8 + int(i) * 31, 55, 25);
  }
  void refreshControls() override {
    setRows(m_list, m_fd.items);
    m_list->setCurrentRow(m_fd.selectedRow);
    m_preview->setPicture(m_fd.preview);
  }

 private:
  SkinChooserModel& m_fd;
  QListWidget* m_list = nullptr;
  QtPictureBox* m_preview = nullptr;
};

// ---- about box and splash ----

// The rounded grey frame that holds the product name and the tagline.
class QtRoundedFrame : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    // Partly transparent, so the picture behind the frame shows through faintly.
    p.setBrush(QColor(255, 255, 255, 200));
    // Moved in by half a pixel, so that the one-pixel outline runs along pixel centres; on the
    // edge itself half of it would be cut off and the rest blurred.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  }
};

// The same widgets serve both uses: the object's show flags decide at each refresh whether the
// picture, the frame, the texts and the button panel are visible.
class QtAboutWindow : public QtDialog {
 public:
  QtAboutWindow(AboutWindowModel& d, QWidget* parent) : QtDialog(d, parent), m_fd(d) {}

 protected:
  QSize defaultClientSize() const override { return QSize(300, 236); }
  void buildControls() override {
    setWindowColour(this, Qt::white);
    const QSize s = clientOf(m_fd, defaultClientSize());
    m_picture = new QtPictureBox(this, false);
    m_picture->setObjectName(QStringLiteral("imgAbout"));
    // Goes through call like the other player events, so a field that pictureClick changes is
    // shown at once and a modal result ends the run.
    m_picture->onClick = [this] { call([&] { m_fd.pictureClick(); }); };

    m_frame = new QtRoundedFrame(this);
    m_frame->setGeometry(10, 8, s.width() - 20, 62);
    m_name = makeLabel(m_frame, QRect(6, 4, s.width() - 32, 32), serif(18, true));
    m_name->setAlignment(Qt::AlignCenter);
    m_tagline = makeLabel(m_frame, QRect(6, 38, s.width() - 32, 18), font());
    m_tagline->setAlignment(Qt::AlignCenter);

    m_texts = new QWidget(this);
    // At the default height of 236 the texts end at 200, just above the button panel at 201. The
    // height of 124 is fixed, so a taller window widens the gap and not the text area.
    m_texts->setGeometry(10, 76, s.width() - 20, 124);
    m_textsLabel = new QLabel(m_texts);
    m_textsLabel->setGeometry(0, 0, s.width() - 20, 124);
    m_textsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textsLabel->setWordWrap(true);

    m_buttonPanel = new QWidget(this);
    m_buttonPanel->setGeometry(0, s.height() - 35, s.width(), 35);
    auto* line = new QFrame(m_buttonPanel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, 0, s.width(), 2);
    makeButtons(m_buttonPanel);
    placeButtonsRow(QRect(0, 4, s.width(), 30), true);
  }
  void refreshControls() override {
    m_picture->setVisible(m_fd.showPicture);
    m_picture->setGeometry(0, 0, m_fd.pictureWidth, m_fd.pictureHeight);
    m_picture->setPicture(m_fd.picture);
    m_frame->setVisible(m_fd.showFrame);
    m_name->setText(qtText(m_fd.productName));
    m_tagline->setText(qtText(m_fd.tagline));
    m_texts->setVisible(m_fd.showTexts);
    // The label reads this string as rich text, so each text from the object is escaped; otherwise
    // a less-than sign or an ampersand in a name could be taken for markup. Just the bold type and
    // the line breaks are added here.
    QString html = QStringLiteral("<b>") + qtText(m_fd.productName).toHtmlEscaped() + QStringLiteral("</b>");
    for (const std::string& l : m_fd.noticeLines) html += QStringLiteral("<br>") + qtText(l).toHtmlEscaped();
    html += QStringLiteral("<br><br>") + qtText(m_fd.systemsLabel).toHtmlEscaped();
    html += QStringLiteral("<br><b>") + qtText(m_fd.systemsText).toHtmlEscaped() + QStringLiteral("</b>");
    m_textsLabel->setText(html);
    m_buttonPanel->setVisible(m_fd.showButtonPanel);
    // The picture can be as large as the window, so it is kept at the bottom of the stack, where
    // it cannot cover the frame, the texts or the buttons.
    m_picture->lower();
  }

 private:
  AboutWindowModel& m_fd;
  QtPictureBox* m_picture = nullptr;
  QWidget* m_frame = nullptr;
  QLabel* m_name = nullptr;
  QLabel* m_tagline = nullptr;
  QWidget* m_texts = nullptr;
  QLabel* m_textsLabel = nullptr;
  QWidget* m_buttonPanel = nullptr;
};

// ---- progress ----

class QtProgressWindow : public QtDialog {
 public:
  QtProgressWindow(ProgressWindowModel& d, QWidget* parent) : QtDialog(d, parent), m_fd(d) {}

 protected:
  QSize defaultClientSize() const override { return QSize(406, 56); }
  void buildControls() override {
    const QSize s = clientOf(m_fd, defaultClientSize());
    setWindowColour(this, kGreyWindow);
    auto* panel = new QtBevelPanel(this, kPanelColour, QtBevelPanel::Style::Panel);
    panel->setGeometry(0, 0, s.width(), s.height());
    m_label = makeLabel(panel, QRect(10, 6, s.width() - 20, 16), bold(font()));
    m_bar = new QProgressBar(panel);
    m_bar->setObjectName(QStringLiteral("pbProgress"));
    // The bar stops growing at 385 pixels: a window 406 wide gives 385, one 300 wide gives 280.
    m_bar->setGeometry(10, 28, std::min(385, s.width() - 20), 16);
    m_bar->setTextVisible(false);
  }
  void refreshControls() override {
    m_label->setText(qtText(m_fd.labelText));
    // A maximum below the minimum is raised to the minimum. The range is set before the value,
    // because QProgressBar ignores a value outside its current range.
    m_bar->setRange(m_fd.min, std::max(m_fd.min, m_fd.max));
    // Uses the same corrected maximum, since std::clamp needs its lower bound not to exceed the
    // upper one. Position 120 in a range of 0 to 100 shows a full bar.
    m_bar->setValue(std::clamp(m_fd.position, m_fd.min, std::max(m_fd.min, m_fd.max)));
  }

 private:
  ProgressWindowModel& m_fd;
  QLabel* m_label = nullptr;
  QProgressBar* m_bar = nullptr;
};

// ---- name entry ----

class QtNameEntryWindow : public QtDialog {
 public:
  QtNameEntryWindow(NameEntryDialogModel& d, QWidget* parent) : QtDialog(d, parent), m_fd(d) {}

 protected:
  QSize defaultClientSize() const override { return QSize(290, 96); }
  void buildControls() override {
    const QSize s = clientOf(m_fd, defaultClientSize());
    m_label = makeLabel(this, QRect(12, 10, s.width() - 24, 16), bold(font()));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edName"));
    m_edit->setGeometry(12, 30, s.width() - 24, 24);
    // textEdited is emitted for the player's typing and not for setText. The name is just stored,
    // without call, so no refresh runs between keystrokes.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& t) {
      if (!m_refreshing) m_fd.name = fromQtText(t);
    });
    makeButtons(this);
    placeButtonsRow(QRect(12, s.height() - 36, s.width() - 24, 30), false);
    m_edit->setFocus();
  }
  void refreshControls() override {
    m_label->setText(qtText(m_fd.labelText));
    // A limit of 0 or less means none, and 32767 is QLineEdit's own default. The limit is set
    // before the text, so that a longer name is cut to it.
    m_edit->setMaxLength(m_fd.maxLength > 0 ? m_fd.maxLength : 32767);
    // setText moves the cursor to the end and drops the selection, so a text that already matches
    // is left alone.
    if (m_edit->text() != qtText(m_fd.name)) m_edit->setText(qtText(m_fd.name));
  }

 private:
  NameEntryDialogModel& m_fd;
  QLabel* m_label = nullptr;
  QLineEdit* m_edit = nullptr;
};

// ---- high-score list ----

class QtHighScoreWindow : public QtDialog {
 public:
  QtHighScoreWindow(HighScoreListModel& d, QWidget* parent) : QtDialog(d, parent), m_fd(d) {}

 protected:
  QSize defaultClientSize() const override { return QSize(434, 290); }
  void buildControls() override {
    const QSize s = clientOf(m_fd, defaultClientSize());
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvScores"));
    // The list ends 44 pixels above the bottom edge, which leaves 4 pixels before the button row:
    // 246 and 250 at the default height of 290.
    m_list->setGeometry(8, 8, s.width() - 16, s.height() - 52);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row and use its height for the rest, which suits rows that all
    // hold plain text in one font.
    m_list->setUniformRowHeights(true);
    m_list->header()->setSectionsMovable(false);
    makeButtons(this);
    placeButtonsRow(QRect(8, s.height() - 40, s.width() - 16, 36), true);
  }
  void refreshControls() override {
    QStringList headers;
    for (const ListColumn& c : m_fd.columns) headers << qtText(c.caption);
    // setHeaderLabels can add columns but takes none away, so the count is set first to remove
    // those left over from an earlier, wider list.
    m_list->setColumnCount(int(headers.size()));
    m_list->setHeaderLabels(headers);
    for (size_t i = 0; i < m_fd.columns.size(); ++i) {
      m_list->setColumnWidth(int(i), m_fd.columns[i].width);
      m_list->headerItem()->setTextAlignment(int(i), align(m_fd.columns[i].align));
    }
    // Removes the rows but keeps the header set above. The rows are made anew at each refresh, so
    // a selection does not survive it.
    m_list->clear();
    for (const auto& row : m_fd.rows) {
      // Giving the list as parent also appends the item as a row and makes the list its owner.
      auto* item = new QTreeWidgetItem(m_list);
      // Both limits are needed, because i indexes the row and the columns. With three columns a
      // row of two cells leaves the last one blank, and a row of five loses its last two.
      for (size_t i = 0; i < row.size() && i < m_fd.columns.size(); ++i) {
        item->setText(int(i), qtText(row[i]));
        item->setTextAlignment(int(i), align(m_fd.columns[i].align));
      }
    }
  }

 private:
  // AlignCenter already covers both directions, while left and right need the vertical part added.
  // Values other than Center and Right are aligned left.
  static Qt::Alignment align(ColumnAlignment a) {
    switch (a) {
      case ColumnAlignment::Center: return Qt::AlignCenter;
      case ColumnAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
      default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
  }
  HighScoreListModel& m_fd;
  QTreeWidget* m_list = nullptr;
};

// Kinds the toolkit has no window for yet are shown as their caption and buttons.
class QtFallbackWindow : public QtDialog {
 public:
  using QtDialog::QtDialog;

 protected:
  // Needs nothing beyond the common base, so it can also stand in for an object whose type does
  // not fit its kind.
  void buildControls() override {
    const QSize s = clientOf(logic(), defaultClientSize());
    makeButtons(this);
    placeButtonsRow(QRect(8, s.height() - 36, s.width() - 16, 30), true);
  }
  void refreshControls() override {}
};
}  // namespace

// The kind picks the case, and the cast confirms that the object really has the type that window
// needs. If it does not, break leads to the fallback window, as does a kind without a case. The
// windows made here have no controls until build() is called.
std::unique_ptr<QtDialog> createQtDialog(DialogModel& d, QWidget* parent) {
  switch (d.kind()) {
    case DialogKind::Difficulty:
      if (auto* x = dynamic_cast<DifficultyDialogModel*>(&d)) return std::make_unique<QtDifficultyWindow>(*x, parent);
      break;
    case DialogKind::PictureChooser:
      if (auto* x = dynamic_cast<PictureChooserModel*>(&d)) return std::make_unique<QtPictureChooserWindow>(*x, parent);
      break;
    case DialogKind::NextPicture:
    case DialogKind::PlayAgain:
      if (auto* x = dynamic_cast<QuestionDialogModel*>(&d)) return std::make_unique<QtQuestionWindow>(*x, parent);
      break;
    case DialogKind::RoundEnd:
      if (auto* x = dynamic_cast<RoundEndDialogModel*>(&d)) return std::make_unique<QtRoundEndWindow>(*x, parent);
      break;
    case DialogKind::Solution:
      if (auto* x = dynamic_cast<SolutionWindowModel*>(&d)) return std::make_unique<QtSolutionWindow>(*x, parent);
      break;
    case DialogKind::SkinChooser:
      if (auto* x = dynamic_cast<SkinChooserModel*>(&d)) return std::make_unique<QtSkinChooserWindow>(*x, parent);
      break;
    case DialogKind::About:
      if (auto* x = dynamic_cast<AboutWindowModel*>(&d)) return std::make_unique<QtAboutWindow>(*x, parent);
      break;
    case DialogKind::Progress:
      if (auto* x = dynamic_cast<ProgressWindowModel*>(&d)) return std::make_unique<QtProgressWindow>(*x, parent);
      break;
    case DialogKind::NameEntry:
      if (auto* x = dynamic_cast<NameEntryDialogModel*>(&d)) return std::make_unique<QtNameEntryWindow>(*x, parent);
      break;
    case DialogKind::HighScoreList:
      if (auto* x = dynamic_cast<HighScoreListModel*>(&d)) return std::make_unique<QtHighScoreWindow>(*x, parent);
      break;
    case DialogKind::Html:
      if (auto* x = dynamic_cast<HtmlScreenModel*>(&d)) return createQtHtmlWindow(*x, parent);
      break;
    case DialogKind::ResumeRound:
      if (auto* x = dynamic_cast<ResumeRoundModel*>(&d)) return std::make_unique<QtResumeRoundWindow>(*x, parent);
      break;
  }
  return std::make_unique<QtFallbackWindow>(d, parent);
}

}  // namespace jig::qtui
