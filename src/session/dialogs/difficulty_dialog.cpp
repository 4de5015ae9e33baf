// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/difficulty_dialog.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

// Offers a list of piece-count ranges and translates between the chosen row and a minimum and
// maximum. This table drives it: the constructor turns its texts into list items, selectRow copies
// a row's limits into the dialog, and doShow goes the other way, finding the row for limits
// already set. The row order therefore has to match the row numbers written out in doShow.
const DifficultyRow kDifficultyRows[kDifficultyRowCount] = {
    {JIG_TRANSLATE_NOOP("DifficultyDialog", "< 25 pieces"), 0, 24},         {JIG_TRANSLATE_NOOP("DifficultyDialog", "25 - 50 pieces"), 25, 50},
    {JIG_TRANSLATE_NOOP("DifficultyDialog", "50 -100 pieces"), 51, 100},     {JIG_TRANSLATE_NOOP("DifficultyDialog", "100 - 150 pieces"), 101, 150},
    {JIG_TRANSLATE_NOOP("DifficultyDialog", "150 - 200 pieces"), 151, 200}, {JIG_TRANSLATE_NOOP("DifficultyDialog", "> 200 pieces"), 201, 65535},
    // Levels 6 to 9, cut from the photo at up to its full resolution.
    {JIG_TRANSLATE_NOOP("DifficultyDialog", "400 - 600 pieces"), 400, 600},
    {JIG_TRANSLATE_NOOP("DifficultyDialog", "800 - 1200 pieces"), 800, 1200},
    {JIG_TRANSLATE_NOOP("DifficultyDialog", "1600 - 2400 pieces"), 1600, 2400},
    {JIG_TRANSLATE_NOOP("DifficultyDialog", "4000 - 6000 pieces"), 4000, 6000},
};

DifficultyDialog::DifficultyDialog() {
  setCaption(translate("DifficultyDialog", "Change Difficulty"));
  clientWidth = 195;
  clientHeight = 87;
  labelText = translate("DifficultyDialog", "Change Your Pieces :");
  // Items are added in table order, so a row number of the list is also an index into
  // kDifficultyRows.
  for (const DifficultyRow& row : kDifficultyRows) items.emplace_back(translate("DifficultyDialog", row.text));
  buttons = {{translate("DifficultyDialog", "Ok"), modal_result::kOk, ""}, {translate("DifficultyDialog", "Cancel"), modal_result::kCancel, ""}};
  selectedRow = 0;
}

void DifficultyDialog::selectRow(int32_t row) {
  // A row outside the table, such as -1, changes nothing: the earlier row and limits stay.
  if (row < 0 || row >= kDifficultyRowCount) return;
  selectedRow = row;
  m_numPiecesMin = kDifficultyRows[row].numPiecesMin;
  m_numPiecesMax = kDifficultyRows[row].numPiecesMax;
}

void DifficultyDialog::doShow() {
  // The large rows are compared first, on both limits, because the last test below accepts any
  // minimum above 100: 400 to 600 has to select its own row before that test is reached.
  for (int32_t row = kFirstLargeLevelRow; row < kDifficultyRowCount; ++row)
    if (m_numPiecesMin == kDifficultyRows[row].numPiecesMin && m_numPiecesMax == kDifficultyRows[row].numPiecesMax) {
      selectedRow = row;
      return;
    }
  // Limits that meet none of these tests, such as 10 to 20, leave selectedRow as it was.
  if (m_numPiecesMin == 0 && m_numPiecesMax == 24)
    selectedRow = 0;
  else if (m_numPiecesMin == 25 && m_numPiecesMax == 50)
    selectedRow = 1;
  else if (m_numPiecesMin == 51 && m_numPiecesMax == 100)
    selectedRow = 2;
  else if (m_numPiecesMin > 100)
    selectedRow = 3;
}

}  // namespace jig::session
