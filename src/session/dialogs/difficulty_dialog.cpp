// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/difficulty_dialog.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

const DifficultyRow kDifficultyRows[kDifficultyRowCount] = {
    {JIG_TRANSLATE_NOOP("DifficultyDialog", "< 25 pieces"), 0, 24},         {JIG_TRANSLATE_NOOP("DifficultyDialog", "25 - 50 pieces"), 25, 50},
    {JIG_TRANSLATE_NOOP("DifficultyDialog", "50 -100 pieces"), 51, 100},     {JIG_TRANSLATE_NOOP("DifficultyDialog", "100 - 150 pieces"), 101, 150},
    {JIG_TRANSLATE_NOOP("DifficultyDialog", "150 - 200 pieces"), 151, 200}, {JIG_TRANSLATE_NOOP("DifficultyDialog", "> 200 pieces"), 201, 65535},
};

DifficultyDialog::DifficultyDialog() {
  setCaption(translate("DifficultyDialog", "Change Difficulty"));
  clientWidth = 195;
  clientHeight = 87;
  labelText = translate("DifficultyDialog", "Change Your Pieces :");
  for (const DifficultyRow& row : kDifficultyRows) items.emplace_back(translate("DifficultyDialog", row.text));
  buttons = {{translate("DifficultyDialog", "Ok"), modal_result::kOk, ""}, {translate("DifficultyDialog", "Cancel"), modal_result::kCancel, ""}};
  selectedRow = 0;
}

void DifficultyDialog::selectRow(int32_t row) {
  if (row < 0 || row >= kDifficultyRowCount) return;
  selectedRow = row;
  m_numPiecesMin = kDifficultyRows[row].numPiecesMin;
  m_numPiecesMax = kDifficultyRows[row].numPiecesMax;
}

void DifficultyDialog::doShow() {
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
