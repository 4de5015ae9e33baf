// SPDX-License-Identifier: GPL-2.0-or-later
// The dispatcher that gives every script ID its meaning, the commands only it reaches, and the
// main window's sound cues.

#include <cstring>

#include "package/puzzle_project.h"
#include "platform/core/files.h"
#include "scripts/script_actions.h"
#include "session/dialogs/high_score_list_dialog.h"
#include "session/game_session.h"

const std::vector<TScriptCommand>& ScriptCommandTable() {
  static const std::vector<TScriptCommand> table = {
      {sidClose, "sidClose", "", true},
      {sidNone, "sidNone", "", true},
      {sidOpenGame, "sidOpenGame", "tbxOpenFromProjectClick", true},
      {sidSaveGame, "sidSaveGame", "tbxSaveClick", true},
      {sidExit, "sidExit", "tbxExitClick", true},
      {sidHelp, "sidHelp", "tbxHelpContentClick", true},
      {sidAbout, "sidAbout", "tbxAboutClick", true},
      {sidShowPicture, "sidShowPicture", "TBXShowClick", true},
      {sidAutoSolve, "sidAutoSolve", "tbxAutoSolveClick", true},
      {sidSound, "sidSound", "tbxSoundClick", true},
      {sidSelectSkin, "sidSelectSkin", "SelectSkin", true},
      {sidOnePieceSolve, "sidOnePieceSolve", "tbxOnePieceSolveClick", true},
      {sidOpenHidden, "sidOpenHidden", "OpenDocument", true},
      {sidHighScores, "sidHighScores", "ShowHighScores", true},
      {sidShowHTML, "sidShowHTML", "ShowHTMLScreen", true},
      {sidPlayPicture, "sidPlayPicture", "PlayPictureNumber", true},
      {sidNewGame, "sidNewGame", "NewGame", true},
      {sidExitNoConfirm, "sidExitNoConfirm", "ExitApplicationNoConfirm", true},
      {sidOpenDocument, "sidOpenDocument", "OpenDocument", true},
      {sidPlayAgainPrompt, "sidPlayAgainPrompt", "", true},
      {sidAutoSolveNoConfirm, "sidAutoSolveNoConfirm", "tbxAutoSolveNoConfirmClick", true},
      {sidTimer, "sidTimer", "ToggleTimer", true},
      {sidSavePicture, "sidSavePicture", "SavePicture", true},
      {sidMakeExecutable, "sidMakeExecutable", "MakeExecutable", true},
      {sidDifficulty, "sidDifficulty", "ChangeDifficulty", true},
      {sidPause, "sidPause", "TogglePause", true},
      {sidSelectAll, "sidSelectAll", "SelectAllPieces", true},
      {sidDeselectAll, "sidDeselectAll", "DeselectAllPieces", true},
  };
  return table;
}

void TfrmMain::ExecuteScript(TObject* Sender, int32_t ID, TScriptParameter& Parameter) {
  switch (ID) {
    case sidOpenGame: tbxOpenFromProjectClick(Sender); break;
    case sidSaveGame: tbxSaveClick(Sender); break;
    case sidExit: tbxExitClick(Sender); break;
    case sidHelp: tbxHelpContentClick(Sender); break;
    case sidAbout: tbxAboutClick(Sender); break;
    case sidShowPicture: TBXShowClick(Sender); break;
    case sidAutoSolve: tbxAutoSolveClick(Sender); break;
    case sidSound: tbxSoundClick(Sender); break;
    case sidOnePieceSolve: tbxOnePieceSolveClick(Sender); break;
    case sidOpenHidden: OpenDocument(Parameter, true); break;
    case sidHighScores: ShowHighScores(); break;
    case sidShowHTML: ShowHTMLScreen(Parameter); break;
    case sidPlayPicture: PlayPictureNumber(Parameter); break;
    case sidNewGame: NewGame(); break;
    case sidExitNoConfirm: ExitApplicationNoConfirm(Sender); break;
    case sidOpenDocument: OpenDocument(Parameter, false); break;
    case sidAutoSolveNoConfirm: tbxAutoSolveNoConfirmClick(Sender); break;
    case sidTimer: ToggleTimer(Sender); break;
    case sidSavePicture: SavePicture(); break;
    case sidMakeExecutable: MakeExecutable(); break;
    case sidDifficulty: ChangeDifficulty(); break;
    case sidPause: TogglePause(Sender); break;
    case sidSelectAll: SelectAllPieces(); break;
    case sidDeselectAll: DeselectAllPieces(); break;
    case sidSelectSkin: SelectSkin(); break;
    // sidClose, sidNone and sidPlayAgainPrompt do nothing here.
    default: break;
  }
  CloseHTMLAfterAction();
}

void TfrmMain::PlayPictureNumber(TScriptParameter& Parameter) {
  if (Parameter.Count() == 0) return;
  const TScriptParamItem& item = Parameter.Items(0);
  if (item.Kind != spkInteger || item.Data.size() < 4) return;
  int32_t position = 0;
  std::memcpy(&position, item.Data.data(), 4);
  FSequenceIndex = position;
  StopRound();
  const int32_t index = PictureFromPlayable(FSequenceIndex);
  if (!FProject || index < 0 || size_t(index) >= FProject->FPictures.size()) {
    FWS.MessageBox("Invalid picture index.", hmError, hbOK);
    return;
  }
  FView.Hide();
  FPictureIndex = index;
  FWinHandled = false;
  try {
    if (StartRound(false, nullptr, index)) AfterBuild();
  } catch (const Exception& e) {
    ReportError(e.Message());
  }
  HideHTMLScreenAfterRound();
  FCloseHTMLAfterAction = true;
  if (!FWS.Terminated()) FView.Show();
}

void TfrmMain::OpenDocument(TScriptParameter& Parameter, bool Hidden) {
  if (Parameter.Count() != 1) return;
  const TScriptParamItem& item = Parameter.Items(0);
  if (item.Kind != spkText) return;
  FWS.ShellOpen(std::string(item.Data.begin(), item.Data.end()), Hidden);
}

void TfrmMain::ShowHighScores() {
  const TSilentPause pause = EnterSilentPause();
  TfmHighScore list;
  list.Fill(FHighScore, FLevel);
  FWS.ShowModal(list);
  LeaveSilentPause(pause);
}

void TfrmMain::tbxSoundClick(TObject* Sender) {
  const bool wasEnabled = FSoundEnabled;
  FSoundEnabled = !FSoundEnabled;
  SetChecked(Sender, wasEnabled);
  if (FSoundEnabled) {
    ResumeMusic();
  } else {
    StopMusic();
    FPlayers->StopWaveSounds();
  }
}

void TfrmMain::StartDeferredSounds() {
  if (!FSoundsAfterFirstFrame) return;
  FSoundsAfterFirstFrame = false;
  if (FSoundsPending) {
    FSoundsPending = false;
    LoadSounds();
  }
  if (FMusicPending) {
    FMusicPending = false;
    ResumeMusic();
  }
}

void TfrmMain::LoadSounds() {
  if (FSoundsAfterFirstFrame) {
    FSoundsPending = true;
    return;
  }
  FPlayers->Clear();
  if (!FProject) return;
  for (const auto& sound : FProject->FSounds) {
    const TSoundFormat format = SoundFormatFromCode(FProject->FSoundFormats.FormatOf(sound->ID));
    sound->Data.SetPosition(0);
    FPlayers->Add(format, sound->Data);
  }
}

int32_t TfrmMain::PlayerOfEvent(int32_t Event) const {
  if (!FProject || Event < 0 || size_t(Event) >= FProject->FEventSounds.size()) return -1;
  const std::vector<uint32_t>& ids = FProject->FEventSounds[size_t(Event)].SoundIDs;
  if (ids.empty()) return -1;
  for (size_t i = 0; i < FProject->FSounds.size(); ++i)
    if (FProject->FSounds[i]->ID == ids[0]) return int32_t(i);
  return -1;
}

void TfrmMain::PlayEventSound(int32_t Event) {
  if (!FHasSounds) return;
  StartDeferredSounds();
  const int32_t player = PlayerOfEvent(Event);
  if (player < 0 || !FSoundEnabled || player >= FPlayers->Count()) return;
  FPlayers->OpenIfNeeded(player);
  FPlayers->Play(player);
}

void TfrmMain::ResumeMusic() {
  if (!FHasSounds) return;
  if (FSoundsAfterFirstFrame) {
    FMusicPending = true;
    return;
  }
  const int32_t player = PlayerOfEvent(0);
  if (player < 0 || player >= FPlayers->Count()) return;
  FPlayers->SetContinue(player, true);
  FPlayers->OpenIfNeeded(player);
  if (FSoundEnabled) FPlayers->Play(player);
}

void TfrmMain::StopMusic() {
  FMusicPending = false;
  if (FHasSounds) {
    const int32_t player = PlayerOfEvent(0);
    if (player >= 0 && player < FPlayers->Count()) FPlayers->Stop(player);
  }
  FPlayers->UnloadMidi();
}

std::string TfrmMain::HTMLBaseDir(bool PackageInExe) const {
  if (PackageInExe) return FAppDir;
  const std::vector<std::string> args = FWS.CommandLineArgs();
  if (args.size() == 3) return ExtractFilePath(args[2]);
  if (!args.empty()) return ExtractFilePath(args[0]);
  return FAppDir;
}
