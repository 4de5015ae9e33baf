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

// One window class per dialog kind. Each lays its controls out at fixed places in the designed
// client size, as the game's windows have always looked, and copies the fields in and out.

namespace {
const QColor kPanelColour(0xE8, 0xE8, 0xE8);
const QColor kButtonBarColour(0xCC, 0xCC, 0xCC);
const QColor kGreyWindow(0x9A, 0x9A, 0x9A);

void SetWindowColour(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

QFont Bold(QFont f) {
  f.setBold(true);
  return f;
}

QFont Serif(int points, bool bold) {
  QFont f(QStringLiteral("Times New Roman"), points);
  f.setStyleHint(QFont::Serif);
  f.setBold(bold);
  return f;
}

// The designed client size, or the kind's own when the object leaves it at 0.
QSize ClientOf(const TDialogLogic& d, QSize fallback) {
  return d.ClientWidth > 0 && d.ClientHeight > 0 ? QSize(d.ClientWidth, d.ClientHeight) : fallback;
}

// A large text on one line where it fits: the face stands in for a narrower one, so the
// size is brought down (to three fifths at most) before the text wraps.
QFont FittingFont(QFont f, const QString& text, int width) {
  const int design = f.pointSize();
  while (f.pointSize() > design * 3 / 5 && QFontMetrics(f).horizontalAdvance(text) > width)
    f.setPointSize(f.pointSize() - 1);
  return f;
}

QLabel* MakeLabel(QWidget* parent, const QRect& r, const QFont& font) {
  auto* l = new QLabel(parent);
  l->setGeometry(r);
  l->setFont(font);
  return l;
}

// A list widget whose rows are the given texts; keeps the current row when the texts match.
void SetRows(QListWidget* list, const std::vector<std::string>& items) {
  QStringList rows;
  for (const std::string& s : items) rows << QtText(s);
  QStringList now;
  for (int i = 0; i < list->count(); ++i) now << list->item(i)->text();
  if (now != rows) {
    list->clear();
    list->addItems(rows);
  }
}

// ---- difficulty ----

class TQtDifficultyWindow : public TQtDialog {
 public:
  TQtDifficultyWindow(TDifficultyDialog& d, QWidget* parent) : TQtDialog(d, parent), FD(d) {}

 protected:
  QSize DefaultClientSize() const override { return QSize(195, 87); }
  void BuildControls() override {
    SetWindowColour(this, Qt::white);
    const QSize s = ClientOf(FD, DefaultClientSize());
    FLabel = MakeLabel(this, QRect(8, 6, s.width() - 16, 16), font());
    FCombo = new QComboBox(this);
    FCombo->setObjectName(QStringLiteral("cbDifficulty"));
    FCombo->setGeometry(8, 24, s.width() - 16, 22);
    FCombo->setEditable(false);
    connect(FCombo, &QComboBox::activated, this, [this](int row) {
      if (FRefreshing) return;
      FD.ItemIndex = row;
      Call([&] { FD.SelectRow(row); });
    });
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, s.height() - 36, s.width(), 2);
    MakeButtons(this);
    PlaceButtonsRow(QRect(8, s.height() - 32, s.width() - 16, 28), false);
  }
  void RefreshControls() override {
    FLabel->setText(QtText(FD.LabelText));
    QStringList rows;
    for (const std::string& s : FD.Items) rows << QtText(s);
    QStringList now;
    for (int i = 0; i < FCombo->count(); ++i) now << FCombo->itemText(i);
    if (now != rows) {
      FCombo->clear();
      FCombo->addItems(rows);
    }
    FCombo->setCurrentIndex(FD.ItemIndex);
  }
 private:
  TDifficultyDialog& FD;
  QLabel* FLabel = nullptr;
  QComboBox* FCombo = nullptr;
};

// ---- picture chooser ----

class TQtChooseBitmapWindow : public TQtDialog {
 public:
  TQtChooseBitmapWindow(TChooseBitmapDialog& d, QWidget* parent) : TQtDialog(d, parent), FD(d) {}

 protected:
  QSize DefaultClientSize() const override { return QSize(427, 286); }
  void BuildControls() override {
    SetWindowColour(this, kGreyWindow);
    const QSize s = ClientOf(FD, DefaultClientSize());
    auto* panel = new TQtBevelPanel(this, kPanelColour, TQtBevelPanel::bsPanel);
    panel->setGeometry(0, 0, s.width(), s.height());
    const int pw = FD.PreviewWidth, ph = FD.PreviewHeight;
    const int listW = 144;
    FListLabel = MakeLabel(panel, QRect(8, 6, listW, 16), Bold(font()));
    FList = new QListWidget(panel);
    FList->setObjectName(QStringLiteral("lbBitmaps"));
    FList->setGeometry(8, 24, listW, 226);
    connect(FList, &QListWidget::currentRowChanged, this, [this](int row) {
      if (FRefreshing || row < 0) return;
      FD.ItemIndex = row;
      Call([&] { FD.RowClick(row); });
    });
    const int px = 8 + listW + 10;
    FPreviewLabel = MakeLabel(panel, QRect(px, 6, pw, 16), Bold(font()));
    auto* frame = new TQtBevelPanel(panel, Qt::white, TQtBevelPanel::bsLowered);
    frame->setGeometry(px, 24, pw + 2, ph + 2);
    FPreview = new TQtPictureBox(frame, true);
    FPreview->setObjectName(QStringLiteral("imgPreview"));
    FPreview->setGeometry(1, 1, pw, ph);
    MakeButtons(panel);
    PlaceButtonsRow(QRect(8, 254, listW, 28), true);
  }
  void RefreshControls() override {
    FListLabel->setText(QtText(FD.ListLabel));
    FPreviewLabel->setText(QtText(FD.PreviewLabel));
    SetRows(FList, FD.Items);
    FList->setCurrentRow(FD.ItemIndex);
    FPreview->SetPicture(FD.Preview);
  }

 private:
  TChooseBitmapDialog& FD;
  QLabel* FListLabel = nullptr;
  QLabel* FPreviewLabel = nullptr;
  QListWidget* FList = nullptr;
  TQtPictureBox* FPreview = nullptr;
};

// ---- next-picture and play-again questions ----

class TQtQuestionWindow : public TQtDialog {
 public:
  TQtQuestionWindow(TQuestionDialog& d, QWidget* parent) : TQtDialog(d, parent), FD(d) {}

 protected:
  QSize DefaultClientSize() const override {
    return FD.Kind() == TDialogKind::dkPlayAgain ? QSize(392, 153) : QSize(414, 148);
  }
  void BuildControls() override {
    const QSize s = ClientOf(FD, DefaultClientSize());
    SetWindowColour(this, FD.Kind() == TDialogKind::dkPlayAgain ? kGreyWindow : kPanelColour);
    constexpr int kBar = 41;
    auto* panel = new TQtBevelPanel(this, kPanelColour, TQtBevelPanel::bsPanel);
    panel->setGeometry(0, 0, s.width(), s.height() - kBar);
    FText = new QLabel(panel);
    FText->setObjectName(QStringLiteral("lblQuestion"));
    FText->setGeometry(4, 4, s.width() - 8, s.height() - kBar - 8);
    FText->setAlignment(Qt::AlignCenter);
    FText->setWordWrap(true);
    auto* bar = new TQtBevelPanel(this, kButtonBarColour, TQtBevelPanel::bsLowered);
    bar->setGeometry(0, s.height() - kBar, s.width(), kBar);
    MakeButtons(bar);
    PlaceButtonsRow(QRect(8, 0, s.width() - 16, kBar), true);
  }
  void RefreshControls() override {
    FText->setFont(FittingFont(Serif(FD.TextFontSize, FD.TextBold), QtText(FD.Text), FText->width() - 8));
    FText->setText(QtText(FD.Text));
  }

 private:
  TQuestionDialog& FD;
  QLabel* FText = nullptr;
};

// ---- win and lose ----

class TQtWinWindow : public TQtDialog {
 public:
  TQtWinWindow(TWinDialog& d, QWidget* parent) : TQtDialog(d, parent), FD(d) {}

 protected:
  QSize DefaultClientSize() const override { return QSize(384, 148); }
  void BuildControls() override {
    const QSize s = ClientOf(FD, DefaultClientSize());
    SetWindowColour(this, kPanelColour);
    auto* panel = new TQtBevelPanel(this, kPanelColour, TQtBevelPanel::bsPanel);
    panel->setGeometry(0, 0, s.width(), s.height());
    FPanel = panel;
    FHeadline = new QLabel(panel);
    FHeadline->setObjectName(QStringLiteral("lblHeadline"));
    FTimeLabel = MakeLabel(panel, QRect(12, 78, s.width() - 24 - 108, 21), Bold(font()));
    FTimeLabel->setObjectName(QStringLiteral("lblTime"));
    FTimeLabel->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    auto* clockPanel = new TQtBevelPanel(panel, Qt::white, TQtBevelPanel::bsLowered);
    clockPanel->setGeometry(s.width() - 12 - 100, 78, 100, 21);
    FClock = new QLabel(clockPanel);
    FClock->setObjectName(QStringLiteral("lblClock"));
    FClock->setGeometry(1, 1, 98, 19);
    FClock->setAlignment(Qt::AlignCenter);
    MakeButtons(panel);
    PlaceButtonsRow(QRect(8, s.height() - 36, s.width() - 16, 30), true);
  }
  void RefreshControls() override {
    FHeadline->setFont(FittingFont(Serif(FD.HeadlineFontSize, true), QtText(FD.Headline), FPanel->width() - 8));
    FHeadline->setText(QtText(FD.Headline));
    FHeadline->adjustSize();
    // Centred horizontally in its panel, whatever its font size.
    const int w = std::min(FHeadline->width(), FPanel->width() - 4);
    FHeadline->setGeometry((FPanel->width() - w) / 2, std::max(2, (74 - FHeadline->height()) / 2), w,
                           FHeadline->height());
    FTimeLabel->setText(QtText(FD.TimeLabel));
    FClock->setText(QtText(FD.ClockText));
  }

 private:
  TWinDialog& FD;
  QWidget* FPanel = nullptr;
  QLabel* FHeadline = nullptr;
  QLabel* FTimeLabel = nullptr;
  QLabel* FClock = nullptr;
};

// ---- solution preview ----

class TQtSolutionWindow : public TQtDialog {
 public:
  TQtSolutionWindow(TSolutionWindow& d, QWidget* parent) : TQtDialog(d, parent), FD(d) {}

 protected:
  QSize DefaultClientSize() const override { return QSize(436, 307); }
  void BuildControls() override {
    FPicture = new TQtPictureBox(this, false);
    FPicture->setObjectName(QStringLiteral("imgSolution"));
    FPicture->SetBackground(kPanelColour);
  }
  void RefreshControls() override {
    FPicture->setGeometry(0, 0, std::max(width(), FD.Picture.Width()), std::max(height(), FD.Picture.Height()));
    FPicture->SetPicture(FD.Picture);
  }
  void resizeEvent(QResizeEvent* e) override {
    TQtDialog::resizeEvent(e);
    if (FPicture) FPicture->setGeometry(0, 0, std::max(width(), FD.Picture.Width()), std::max(height(), FD.Picture.Height()));
  }

 private:
  TSolutionWindow& FD;
  TQtPictureBox* FPicture = nullptr;
};

// ---- skin chooser ----

class TQtSelectSkinWindow : public TQtDialog {
 public:
  TQtSelectSkinWindow(TSelectSkinDialog& d, QWidget* parent) : TQtDialog(d, parent), FD(d) {}

 protected:
  QSize DefaultClientSize() const override { return QSize(327, 197); }
  void BuildControls() override {
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("lbSkins"));
    FList->setGeometry(8, 8, 111, 161);
    connect(FList, &QListWidget::currentRowChanged, this, [this](int row) {
      if (FRefreshing || row < 0) return;
      FD.ItemIndex = row;
      Call([&] { FD.RowClick(row); });
    });
    auto* frame = new TQtBevelPanel(this, palette().color(QPalette::Window), TQtBevelPanel::bsLowered);
    frame->setGeometry(128, 8, 130, 130);
    FPreview = new TQtPictureBox(frame, false);
    FPreview->setObjectName(QStringLiteral("imgSkinPreview"));
    FPreview->setGeometry(1, 1, 128, 128);
    MakeButtons(this);
    for (size_t i = 0; i < FButtons.size(); ++i) FButtons[i]->setGeometry(264, 8 + int(i) * 31, 55, 25);
  }
  void RefreshControls() override {
    SetRows(FList, FD.Items);
    FList->setCurrentRow(FD.ItemIndex);
    FPreview->SetPicture(FD.Preview);
  }

 private:
  TSelectSkinDialog& FD;
  QListWidget* FList = nullptr;
  TQtPictureBox* FPreview = nullptr;
};

// ---- about box and splash ----

// The rounded grey frame that holds the product name and the tagline.
class TQtRoundFrame : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  }
};

class TQtAboutWindow : public TQtDialog {
 public:
  TQtAboutWindow(TAboutWindow& d, QWidget* parent) : TQtDialog(d, parent), FD(d) {}

 protected:
  QSize DefaultClientSize() const override { return QSize(300, 236); }
  void BuildControls() override {
    SetWindowColour(this, Qt::white);
    const QSize s = ClientOf(FD, DefaultClientSize());
    FPicture = new TQtPictureBox(this, false);
    FPicture->setObjectName(QStringLiteral("imgAbout"));
    FPicture->OnClick = [this] { Call([&] { FD.PictureClick(); }); };

    FFrame = new TQtRoundFrame(this);
    FFrame->setGeometry(10, 8, s.width() - 20, 62);
    FName = MakeLabel(FFrame, QRect(6, 4, s.width() - 32, 32), Serif(18, true));
    FName->setAlignment(Qt::AlignCenter);
    FTagline = MakeLabel(FFrame, QRect(6, 38, s.width() - 32, 18), font());
    FTagline->setAlignment(Qt::AlignCenter);

    FTexts = new QWidget(this);
    FTexts->setGeometry(10, 76, s.width() - 20, 124);
    FTextsLabel = new QLabel(FTexts);
    FTextsLabel->setGeometry(0, 0, s.width() - 20, 124);
    FTextsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FTextsLabel->setWordWrap(true);

    FButtonPanel = new QWidget(this);
    FButtonPanel->setGeometry(0, s.height() - 35, s.width(), 35);
    auto* line = new QFrame(FButtonPanel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, 0, s.width(), 2);
    MakeButtons(FButtonPanel);
    PlaceButtonsRow(QRect(0, 4, s.width(), 30), true);
  }
  void RefreshControls() override {
    FPicture->setVisible(FD.ShowPicture);
    FPicture->setGeometry(0, 0, FD.PictureWidth, FD.PictureHeight);
    FPicture->SetPicture(FD.Picture);
    FFrame->setVisible(FD.ShowFrame);
    FName->setText(QtText(FD.ProductName));
    FTagline->setText(QtText(FD.Tagline));
    FTexts->setVisible(FD.ShowTexts);
    QString html = QStringLiteral("<b>") + QtText(FD.ProductName).toHtmlEscaped() + QStringLiteral("</b>");
    for (const std::string& l : FD.NoticeLines) html += QStringLiteral("<br>") + QtText(l).toHtmlEscaped();
    html += QStringLiteral("<br><br>") + QtText(FD.SystemsLabel).toHtmlEscaped();
    html += QStringLiteral("<br><b>") + QtText(FD.SystemsText).toHtmlEscaped() + QStringLiteral("</b>");
    FTextsLabel->setText(html);
    FButtonPanel->setVisible(FD.ShowButtonPanel);
    FPicture->lower();
  }

 private:
  TAboutWindow& FD;
  TQtPictureBox* FPicture = nullptr;
  QWidget* FFrame = nullptr;
  QLabel* FName = nullptr;
  QLabel* FTagline = nullptr;
  QWidget* FTexts = nullptr;
  QLabel* FTextsLabel = nullptr;
  QWidget* FButtonPanel = nullptr;
};

// ---- progress ----

class TQtProgressWindow : public TQtDialog {
 public:
  TQtProgressWindow(TProgressWindow& d, QWidget* parent) : TQtDialog(d, parent), FD(d) {}

 protected:
  QSize DefaultClientSize() const override { return QSize(406, 56); }
  void BuildControls() override {
    const QSize s = ClientOf(FD, DefaultClientSize());
    SetWindowColour(this, kGreyWindow);
    auto* panel = new TQtBevelPanel(this, kPanelColour, TQtBevelPanel::bsPanel);
    panel->setGeometry(0, 0, s.width(), s.height());
    FLabel = MakeLabel(panel, QRect(10, 6, s.width() - 20, 16), Bold(font()));
    FBar = new QProgressBar(panel);
    FBar->setObjectName(QStringLiteral("pbProgress"));
    FBar->setGeometry(10, 28, std::min(385, s.width() - 20), 16);
    FBar->setTextVisible(false);
  }
  void RefreshControls() override {
    FLabel->setText(QtText(FD.LabelText));
    FBar->setRange(FD.Min, std::max(FD.Min, FD.Max));
    FBar->setValue(std::clamp(FD.Position, FD.Min, std::max(FD.Min, FD.Max)));
  }

 private:
  TProgressWindow& FD;
  QLabel* FLabel = nullptr;
  QProgressBar* FBar = nullptr;
};

// ---- name entry ----

class TQtNameEntryWindow : public TQtDialog {
 public:
  TQtNameEntryWindow(TNameEntryDialog& d, QWidget* parent) : TQtDialog(d, parent), FD(d) {}

 protected:
  QSize DefaultClientSize() const override { return QSize(290, 96); }
  void BuildControls() override {
    const QSize s = ClientOf(FD, DefaultClientSize());
    FLabel = MakeLabel(this, QRect(12, 10, s.width() - 24, 16), Bold(font()));
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("edName"));
    FEdit->setGeometry(12, 30, s.width() - 24, 24);
    connect(FEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
      if (!FRefreshing) FD.Name = FromQtText(t);
    });
    MakeButtons(this);
    PlaceButtonsRow(QRect(12, s.height() - 36, s.width() - 24, 30), false);
    FEdit->setFocus();
  }
  void RefreshControls() override {
    FLabel->setText(QtText(FD.LabelText));
    FEdit->setMaxLength(FD.MaxLength > 0 ? FD.MaxLength : 32767);
    if (FEdit->text() != QtText(FD.Name)) FEdit->setText(QtText(FD.Name));
  }

 private:
  TNameEntryDialog& FD;
  QLabel* FLabel = nullptr;
  QLineEdit* FEdit = nullptr;
};

// ---- high-score list ----

class TQtHighScoreWindow : public TQtDialog {
 public:
  TQtHighScoreWindow(THighScoreListDialog& d, QWidget* parent) : TQtDialog(d, parent), FD(d) {}

 protected:
  QSize DefaultClientSize() const override { return QSize(434, 290); }
  void BuildControls() override {
    const QSize s = ClientOf(FD, DefaultClientSize());
    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("lvScores"));
    FList->setGeometry(8, 8, s.width() - 16, s.height() - 52);
    FList->setRootIsDecorated(false);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setUniformRowHeights(true);
    FList->header()->setSectionsMovable(false);
    MakeButtons(this);
    PlaceButtonsRow(QRect(8, s.height() - 40, s.width() - 16, 36), true);
  }
  void RefreshControls() override {
    QStringList headers;
    for (const TListColumn& c : FD.Columns) headers << QtText(c.Caption);
    FList->setColumnCount(int(headers.size()));
    FList->setHeaderLabels(headers);
    for (size_t i = 0; i < FD.Columns.size(); ++i) {
      FList->setColumnWidth(int(i), FD.Columns[i].Width);
      FList->headerItem()->setTextAlignment(int(i), Align(FD.Columns[i].Align));
    }
    FList->clear();
    for (const auto& row : FD.Rows) {
      auto* item = new QTreeWidgetItem(FList);
      for (size_t i = 0; i < row.size() && i < FD.Columns.size(); ++i) {
        item->setText(int(i), QtText(row[i]));
        item->setTextAlignment(int(i), Align(FD.Columns[i].Align));
      }
    }
  }

 private:
  static Qt::Alignment Align(TColumnAlign a) {
    switch (a) {
      case TColumnAlign::caCenter: return Qt::AlignCenter;
      case TColumnAlign::caRight: return Qt::AlignRight | Qt::AlignVCenter;
      default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
  }
  THighScoreListDialog& FD;
  QTreeWidget* FList = nullptr;
};

// Kinds the toolkit has no window for yet are shown as their caption and buttons.
class TQtGenericWindow : public TQtDialog {
 public:
  using TQtDialog::TQtDialog;

 protected:
  void BuildControls() override {
    const QSize s = ClientOf(Logic(), DefaultClientSize());
    MakeButtons(this);
    PlaceButtonsRow(QRect(8, s.height() - 36, s.width() - 16, 30), true);
  }
  void RefreshControls() override {}
};
}  // namespace

std::unique_ptr<TQtDialog> CreateQtDialog(TDialogLogic& d, QWidget* parent) {
  switch (d.Kind()) {
    case TDialogKind::dkDifficulty:
      if (auto* x = dynamic_cast<TDifficultyDialog*>(&d)) return std::make_unique<TQtDifficultyWindow>(*x, parent);
      break;
    case TDialogKind::dkChooseBitmap:
      if (auto* x = dynamic_cast<TChooseBitmapDialog*>(&d)) return std::make_unique<TQtChooseBitmapWindow>(*x, parent);
      break;
    case TDialogKind::dkNextBitmap:
    case TDialogKind::dkPlayAgain:
      if (auto* x = dynamic_cast<TQuestionDialog*>(&d)) return std::make_unique<TQtQuestionWindow>(*x, parent);
      break;
    case TDialogKind::dkWin:
      if (auto* x = dynamic_cast<TWinDialog*>(&d)) return std::make_unique<TQtWinWindow>(*x, parent);
      break;
    case TDialogKind::dkSolution:
      if (auto* x = dynamic_cast<TSolutionWindow*>(&d)) return std::make_unique<TQtSolutionWindow>(*x, parent);
      break;
    case TDialogKind::dkSelectSkin:
      if (auto* x = dynamic_cast<TSelectSkinDialog*>(&d)) return std::make_unique<TQtSelectSkinWindow>(*x, parent);
      break;
    case TDialogKind::dkAbout:
      if (auto* x = dynamic_cast<TAboutWindow*>(&d)) return std::make_unique<TQtAboutWindow>(*x, parent);
      break;
    case TDialogKind::dkProgress:
      if (auto* x = dynamic_cast<TProgressWindow*>(&d)) return std::make_unique<TQtProgressWindow>(*x, parent);
      break;
    case TDialogKind::dkBestTopTen:
      if (auto* x = dynamic_cast<TNameEntryDialog*>(&d)) return std::make_unique<TQtNameEntryWindow>(*x, parent);
      break;
    case TDialogKind::dkHighScore:
      if (auto* x = dynamic_cast<THighScoreListDialog*>(&d)) return std::make_unique<TQtHighScoreWindow>(*x, parent);
      break;
    case TDialogKind::dkHTML:
      if (auto* x = dynamic_cast<THTMLScreen*>(&d)) return CreateQtHTMLWindow(*x, parent);
      break;
  }
  return std::make_unique<TQtGenericWindow>(d, parent);
}
