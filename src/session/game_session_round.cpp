// SPDX-License-Identifier: GPL-2.0-or-later
// The flow of rounds: choosing a picture, cutting it, the engine's events, winning and losing.

#include <cstring>

#include "engine/saved_game.h"
#include "package/puzzle_project.h"
#include "pieces/piece_cutter.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/clock_text.h"
#include "platform/core/random.h"
#include "session/dialogs/high_score_name_dialog.h"
#include "session/dialogs/play_again_dialog.h"
#include "session/dialogs/picture_chooser_dialog.h"
#include "scripts/script_ids.h"
#include "session/dialogs/high_score_list_dialog.h"
#include "session/dialogs/next_picture_dialog.h"
#include "session/dialogs/solution_window.h"
#include "session/dialogs/round_end_dialog.h"
#include "session/dialogs/about_dialog.h"
#include "session/dialogs/difficulty_dialog.h"
#include "session/game_session.h"
#include "session/dialogs/cut_progress_window.h"

namespace {

constexpr const char* kInvalidData = "Project doesn't contain valid data.";

// Undoes a step when the scope is left, however it is left.
template <typename F>
class TScopeExit {
 public:
  explicit TScopeExit(F f) : FF(std::move(f)) {}
  ~TScopeExit() { FF(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F FF;
};

}  // namespace

void TfrmMain::NewGame() {
  StopRound();
  FPictureIndex = ChoosePicture();
  RestartRound();
}

int32_t TfrmMain::PictureFromPlayable(int32_t Position) const {
  if (!FProject || Position < 0 || size_t(Position) >= FPlayablePictures.size()) return -1;
  const uint32_t id = FProject->FPictures[size_t(FPlayablePictures[size_t(Position)])]->ID;
  for (size_t i = 0; i < FProject->FPictures.size(); ++i)
    if (FProject->FPictures[i]->ID == id) return int32_t(i);
  return -1;
}

int32_t TfrmMain::ChoosePicture() {
  if (!FProject) return -1;
  // Without any picture the round start reports the package as unplayable.
  if (FProject->FPictures.empty()) return 0;
  const int32_t count = int32_t(FPlayablePictures.size());
  switch (FProject->FPictureOrder) {
    case 0: {
      if (count == 1) return PictureFromPlayable(0);
      TfrmChooseBitmap chooser;
      chooser.Setproject(FProject.get());
      FWS.ShowModal(chooser);
      return chooser.BitmapIndex();
    }
    case 1:
      if (FSequenceIndex < 0 || FSequenceIndex >= count) FSequenceIndex = 0;
      return PictureFromPlayable(FSequenceIndex);
    case 2:
      return count > 0 ? PictureFromPlayable(Random(count)) : -1;
    default:
      return -1;
  }
}

void TfrmMain::RestartRound() {
  FView.Hide();
  FWinHandled = false;
  if (FPictureIndex != -1) {
    try {
      if (StartRound(false, nullptr, FPictureIndex)) AfterBuild();
    } catch (const Exception& e) {
      ReportError(e.Message());
    }
  }
  if (FWS.Terminated()) return;
  HideHTMLScreenAfterRound();
  FView.Show();
  FView.BringToFront();
}

void TfrmMain::StopRound() {
  if (FSolution && FWS.WindowVisible(*FSolution)) FWS.HideWindow(*FSolution);
  FWS.SetOnIdle(nullptr);
  StopMusic();
  if (FEngine && !FEngine->GamePaused()) FEngine->TogglePause();
}

void TfrmMain::FailRound(const std::string& Message) {
  IHostImage& area = FView.PlayArea();
  area.Bitmap().SetSize(area.ClientWidth(), area.ClientHeight());
  area.Bitmap().Clear(FWS.WorkspaceColor());
  area.Invalidate();
  FWS.PackageUnreadable(Message);
  FWS.MessageBox(Message, hmError, hbOK);
  FWS.Terminate();
}

bool TfrmMain::StartRound(bool FromFile, TJigsawFile* File, int32_t PictureIndex) {
  if (!FProject) return false;
  ClearRoundMarks();
  if (!ApplyProjectSettings()) return false;
  TJigsawProject2& p = *FProject;
  try {
    // Picture and background.
    FRoundBackground = p.FBackgroundIndex;
    FDrawParam = TSpriteDrawParam();
    TBMPData* picture = nullptr;
    if (p.FPictures.size() == 1) {
      picture = p.FPictures[0].get();
      FDrawParam.BackgroundStyle = p.FBackgroundMode;
    } else {
      if (PictureIndex < 0 || size_t(PictureIndex) >= p.FPictures.size()) return false;
      picture = p.FPictures[size_t(PictureIndex)].get();
      if (FRoundBackground >= 0 && size_t(FRoundBackground) < p.FPictures.size() &&
          IsBackgroundPictureID(p.FPictures[size_t(FRoundBackground)]->ID)) {
        TBMPData& background = *p.FPictures[size_t(FRoundBackground)];
        FDrawParam.BackgroundStream = &background.Data;
        for (const TBackgroundRec& settings : p.FBackgrounds)
          if (settings.PictureID == background.ID) {
            FDrawParam.BackgroundStyle = settings.Mode;
            break;
          }
      }
    }

    IHostImage& area = FView.PlayArea();
    TPictureSize pictureSize;
    try {
      pictureSize = p.PictureSizeOf(*picture);
      FRoundPicture = p.DecodePictureData(*picture, CutNeed(area.ClientWidth(), area.ClientHeight()));
    } catch (const EInvalidGraphic& e) {
      throw Exception("The picture \"" + picture->Name + "\" cannot be shown: " + e.Message());
    }
    FRoundPictureID = picture->ID;

    // The cutter: a fresh cut, the saved game's, or the package's stored cut. It takes the one
    // copy of the picture and gives it back once the pieces are cut.
    TSavedCut savedCut;
    std::unique_ptr<TJigsawSpriteCreator> creator;
    auto fromSaved = [&](const TJigsawFile& saved) {
      savedCut = saved.ToSavedCut();
      savedCut.Picture = std::move(FRoundPicture);
      savedCut.PictureSize = pictureSize;
      creator = std::make_unique<TJigsawSpriteCreator>(savedCut);
    };
    auto fresh = [&] { creator = std::make_unique<TJigsawSpriteCreator>(std::move(FRoundPicture), pictureSize); };
    if (FromFile) {
      File->Picture = TBitmap32();  // the package's picture is the one played
      fromSaved(*File);
    } else if (p.FSavedCols == 0 && p.FSavedRows == 0) {
      fresh();
    } else if (FWS.MessageBox("Project contains saved game data. Play saved game?", hmInformation, hbYesNo) == haYes) {
      TJigsawFile stored;
      stored.PiecesX = p.FSavedCols;
      stored.PiecesY = p.FSavedRows;
      stored.Scale = float(p.FDefaultScale);
      const int64_t count = int64_t(p.FSavedCols) * int64_t(p.FSavedRows);
      p.FSavedPieces.SetPosition(0);
      if (p.FSavedCols < 0 || p.FSavedRows < 0 || count * int64_t(kJigsawArrayDataSize) > p.FSavedPieces.Remaining())
        throw EReadError();
      stored.PieceData.reserve(size_t(count));
      for (int64_t i = 0; i < count; ++i) {
        TJigsawArrayBytes record;
        p.FSavedPieces.ReadBuffer(record.data(), int64_t(record.size()));
        stored.PieceData.push_back(UnpackArrayData(record.data()));
      }
      try {
        fromSaved(stored);
      } catch (const EJigsawFileError&) {
        throw EReadError();  // the package's stored cut is damaged
      }
    } else {
      fresh();
    }
    TScopeExit giveBack([&] {
      FRoundPicture = creator->FromSavedGame() ? std::move(savedCut.Picture) : std::move(creator->SourcePicture());
    });

    p.LoadPieceTemplates(creator->Templates());

    creator->SetBoardWidth(area.ClientWidth());
    creator->SetBoardHeight(area.ClientHeight());
    creator->SetBoardRect(Rect(0, 0, area.ClientWidth(), area.ClientHeight()));

    ApplyDifficulty(FRoundPictureID, pictureSize, FromFile ? File->Level : 0, FromFile, *creator);
    if (FromFile) creator->SetScale(File->Scale);

    creator->SetNoPieceRotation(p.FNoPieceRotation != 0);
    creator->SetNoPieceShadow(p.FNoPieceShadow != 0);
    creator->SetFlatPiece(p.FFlatPiece != 0);
    FMagnet = p.FJigsawMagnet;

    BuildPieces(*creator);
    FLastCreatorLevel = creator->Level();
    FLastCreatorScale = creator->Scale();
    CreateEngine(std::move(*creator), FromFile ? File : nullptr);
    return true;
  } catch (const EStreamError&) {
    FailRound(kInvalidData);
    return false;
  }
}

void TfrmMain::BuildPieces(TJigsawSpriteCreator& Creator) {
  Creator.OnProgress = [this](TObject*, int32_t Current, int32_t Total) {
    if (FProgress) FProgress->Progress(Current, Total);
    FWS.ProcessMessages();
  };
  TScopeExit clearHandler([&Creator] { Creator.OnProgress = nullptr; });
  if (FProject->FSplash.Empty() || !FStarting || !FSplash) {
    TfrmProgressInfo progress;
    FProgress = &progress;
    TScopeExit release([this, &progress] {
      FProgress = nullptr;
      FWS.HideWindow(progress);
      FWS.ReleaseWindow(progress);
    });
    FWS.ShowWindow(progress);
    Creator.Build();
  } else {
    TScopeExit release([this] {
      FWS.HideWindow(*FSplash);
      FWS.ReleaseWindow(*FSplash);
      FSplash.reset();
    });
    Creator.Build();
  }
}

void TfrmMain::SearchScale(int32_t Min, int32_t Max, TPictureSize Picture, TJigsawSpriteCreator& Creator) {
  if (Min >= 0 && Max > 1) {
    const TPieceGrid grid =
        ScaleForPieceCount(Min, Max, Picture.Width, Picture.Height, Creator.BoardWidth(), Creator.BoardHeight());
    Creator.SetScale(grid.Scale);
  } else {
    Creator.SetScale(FPieceScale);
  }
}

void TfrmMain::ApplyDifficulty(uint32_t PictureID, TPictureSize Picture, int32_t SavedLevel, bool FromFile,
                               TJigsawSpriteCreator& Creator) {
  TJigsawProject2& p = *FProject;
  if (FromFile) {
    static constexpr int32_t kSavedRanges[4][2] = {{0, 24}, {25, 50}, {51, 100}, {101, 150}};
    FLevel = uint8_t(SavedLevel);
    if (SavedLevel >= 0 && SavedLevel <= 3) {
      p.FNumPiecesMin = kSavedRanges[SavedLevel][0];
      p.FNumPiecesMax = kSavedRanges[SavedLevel][1];
      if (TPictureLevelRec* level = p.FindLevel(PictureID)) {
        level->NumPiecesMin = p.FNumPiecesMin;
        level->NumPiecesMax = p.FNumPiecesMax;
      }
    }
    SearchScale(p.FNumPiecesMin, p.FNumPiecesMax, Picture, Creator);
    return;
  }

  // One row of the level tables: the piece scale, the high-score level and the cutter's level.
  const auto row = [&](float scale, int level, uint16_t cutterLevel) {
    FPieceScale = scale;
    if (level >= 0) FLevel = uint8_t(level);
    Creator.SetLevel(cutterLevel);
  };
  constexpr int kUnchanged = -1;

  if (p.FPictureLevels.empty()) {
    const int32_t min = p.FNumPiecesMin;
    const int32_t max = p.FNumPiecesMax;
    if (min >= 0 && max < 25)
      row(5.0f, hlVeryEasy, 0);
    else if (min >= 25 && max < 50)
      row(4.0f, hlEasy, 1);
    else if (min >= 50 && max <= 100)
      row(3.0f, hlNormal, 2);
    else if (min <= 100)
      row(float(p.FDefaultScale), kUnchanged, 4);
    else
      row(2.0f, hlHard, 3);
    SearchScale(min, max, Picture, Creator);
    return;
  }

  const TPictureLevelRec* level = p.FindLevel(PictureID);
  if (!level) return;
  const int32_t min = level->NumPiecesMin;
  const int32_t max = level->NumPiecesMax;
  if (min == 0 && max == 24)
    row(5.0f, hlVeryEasy, 0);
  else if (min == 25 && max == 50)
    row(4.0f, hlEasy, 1);
  else if (min == 51 && max == 100)
    row(3.0f, hlNormal, 2);
  else if (min > 100 && max <= 150)
    row(2.0f, hlHard, 3);
  else if (min > 150 && max <= 200)
    row(float(p.FDefaultScale), kUnchanged, 4);
  else if (min > 200)
    Creator.SetLevel(5);
  else
    Creator.SetLevel(0);
  SearchScale(min, max, Picture, Creator);
  FPieceScale = Creator.Scale();
}

void TfrmMain::CreateEngine(TJigsawSpriteCreator&& Creator, TJigsawFile* File) {
  FEngine.reset();
  ++FEngineGeneration;
  FEngine = std::make_unique<TSpriteDraw>(&FView.PlayArea(), FDrawParam, std::move(Creator), FWS);
  TSpriteDraw& e = *FEngine;
  const TJigsawProject2& p = *FProject;
  e.SetPiecesVisible(true);
  e.DoAbout = [this](TObject* s) { tbxAboutClick(s); };
  e.DoSaveGame = [this](TObject* s) { tbxSaveClick(s); };
  e.DoOpenGame = [this](TObject* s) { tbxOpenFromProjectClick(s); };
  e.DoHelpGame = [this](TObject* s) { tbxHelpContentClick(s); };
  e.DoExitGame = [this](TObject* s) { tbxExitClick(s); };
  e.DoShowPicture = [this](TObject* s) { TBXShowClick(s); };
  e.SetDrawContinue(false);
  e.SetJigsawMagnet(FMagnet);
  e.SetNoPieceRotation(p.FNoPieceRotation != 0);
  e.SetNoPieceShadow(p.FNoPieceShadow != 0);
  e.SetFlatPiece(p.FFlatPiece != 0);

  e.OnPiecesInRightPlace = [this](TObject*, int32_t, int32_t) {
    PlayEventSound(7);
    ShowPiecesCount();
  };
  e.OnPiecesRotate = [this](TObject*, int32_t, int32_t) { PlayEventSound(8); };
  e.OnPiecesClick = [this](TObject*, int32_t, int32_t) { PlayEventSound(9); };
  e.OnWin = [this](TObject* s) { EngineWin(s); };
  e.OnLose = [this](TObject* s) { EngineLose(s); };
  e.SetOnTicks([this](TObject*, int32_t& TickCounter) { ClockTick(TickCounter); });

  e.SetTimeTrialMode(p.FTimeTrial != 0);
  if (File)
    FTimeLimit = File->Ticks;
  else if (p.FTimeTrial != 0)
    FTimeLimit = p.FTimeTrialTicks;
  else
    FTimeLimit = 0;
  e.SetTicks(FTimeLimit);

  FHasSounds = !p.FSounds.empty();
  ResumeMusic();
  ShowPiecesCount();
}

void TfrmMain::AfterBuild() {
  if (FProject && FProject->FWindowStyle == 19 && FEngine && FEngine->EnabledTimer())
    DrawClockDisplays("00:00:00", "00:00:00");
  if (FEngine) FEngine->Redraw(true);
}

void TfrmMain::ClearRoundMarks() {
  // A new round runs with its clock on: the pause and clock marks of the last one would lie.
  for (auto& [handle, ref] : FMenuByHandle) {
    const TMenuExRec* entry = ref->Entry;
    if (!ref->Checked || !entry || !entry->Action) continue;
    if (entry->Action->ID() != sidPause && entry->Action->ID() != sidTimer) continue;
    ref->Checked = false;
    FView.SetMenuItemChecked(handle, false);
  }
}

void TfrmMain::FitBoardToPlayArea() {
  if (!FEngine) return;
  IHostImage& area = FView.PlayArea();
  const int32_t w = area.ClientWidth(), h = area.ClientHeight();
  // A window on its way out or not yet shown may report nothing; the board waits for a real size.
  if (w <= 0 || h <= 0) return;
  if (w == FEngine->BoardWidth() && h == FEngine->BoardHeight()) return;
  FEngine->LayoutBoard(FDrawParam, w, h);
  FEngine->KeepPiecesOnBoard();
  if (FEngine->GamePaused())
    FEngine->DrawPauseScreen();
  else
    FEngine->Redraw(true);
}

void TfrmMain::ShowPiecesCount() {
  if (!FEngine) return;
  FView.SetStatusPanelText(0, std::to_string(FEngine->PiecesLeft()));
  FView.SetStatusPanelText(1, std::to_string(FEngine->PiecesTotal()));
}

void TfrmMain::ClockTick(int32_t Seconds) {
  if (FEngine && !FEngine->EnabledTimer()) return;
  const std::string text = FormatClockText(Seconds);
  DrawClockDisplays(text, "88:88:88");
  FView.SetStatusPanelText(2, text);
  if (FProject && FProject->FWindowStyle == 49 && FClockItem != 0) FView.SetMenuItemCaption(FClockItem, text);
}

// The engine reports the end of a round from inside its own mouse, key and timer handling;
// what follows may free the engine, so it runs once that handling has returned.
void TfrmMain::EngineWin(TObject*) {
  if (FWinHandled) return;
  FWinHandled = true;
  // An auto solve places its pieces without a placed event; its win is the only news of them.
  ShowPiecesCount();
  PostForRound([this] { WinSequence(); });
}

void TfrmMain::EngineLose(TObject*) {
  PostForRound([this] { LoseSequence(); });
}

void TfrmMain::WinSequence() {
  TJigsawProject2& p = *FProject;
  FPlayers->StopWaveSounds();
  StopMusic();
  PlayEventSound(6);
  FView.SetStatusPanelText(2, "");
  if (FCheatCount == 0) CheckHighScore();

  const TActionItem& actions = p.FWinActions;
  const int32_t firstID = actions.ScriptCount() > 0 ? actions.Scripts(0).ID() : sidNone;
  bool byActions = false;
  if (actions.ScriptCount() > 0 && firstID != sidNone && firstID != sidPlayAgainPrompt) {
    RunWinActions();
    byActions = true;
  } else {
    ShowWinDialog(FLevel);
  }
  FCheatCount = 0;
  if (byActions) return;

  if (p.FPictureOrder == 1) {
    if (FSequenceIndex + 1 < int32_t(FPlayablePictures.size())) {
      TfrmNextBitmap next;
      const int32_t result = FWS.ShowModal(next);
      if (result == mrOK) {
        ++FSequenceIndex;
        NewGame();
      } else if (result == mrYes) {
        NewGame();
      } else {
        FSequenceIndex = 0;
        StopAndClose();
      }
    } else {
      AskPlayAgain("No more image to play. Play again from first image?");
    }
  } else if (firstID == sidPlayAgainPrompt) {
    AskPlayAgain("Play again?");
  }
}

void TfrmMain::ShowWinDialog(uint8_t Level) {
  TfrmWin win;
  TfmHighScore list;
  const bool clockOn = FEngine && FEngine->EnabledTimer();
  const std::string clock = clockOn ? FormatClockText(FEngine->Ticks()) : std::string();
  if (FCheatCount == 0) {
    win.SetCaption("Win");
    win.Headline = "You Win!";
    win.HeadlineFontSize = 36;
  } else if (FEngine && FCheatCount == FEngine->PiecesTotal()) {
    win.SetCaption("Auto solve complete");
    win.Headline = "Auto solve complete";
    win.HeadlineFontSize = 20;
  } else {
    win.SetCaption("Win with cheat");
    win.Headline = "You win but you cheat " + std::to_string(FCheatCount) + "X";
    win.HeadlineFontSize = 16;
  }
  win.TimeLabel = "Time to complete puzzle: ";
  win.ClockText = clock;
  FWS.ShowModal(win);
  list.Fill(FHighScore, Level);
  if ((FProject->FNoHighScores & 1) == 0) FWS.ShowModal(list);
}

void TfrmMain::CheckHighScore() {
  TJigsawProject2& p = *FProject;
  int32_t min = p.FNumPiecesMin;
  int32_t max = p.FNumPiecesMin;  // the lower bound stands for both
  if (min == -1 && FPictureIndex >= 0 && size_t(FPictureIndex) < p.FPictures.size())
    if (const TPictureLevelRec* level = p.FindLevel(p.FPictures[size_t(FPictureIndex)]->ID)) {
      min = level->NumPiecesMin;
      max = level->NumPiecesMax;
    }
  const int32_t time = FEngine ? FEngine->Ticks() : 0;
  uint8_t level = hlEasy;
  bool ranked = false;
  bool qualifies = false;
  if (min >= 0 && max < 25) {
    level = hlVeryEasy, ranked = true;
  } else if (min >= 25 && max < 50) {
    level = hlEasy, ranked = true;
  } else if (min >= 50 && max <= 100) {
    level = hlNormal, ranked = true;
  } else if (min > 100) {
    level = hlHard, ranked = true;
  }
  if (ranked) {
    int position = -1;
    qualifies = FHighScore.IsHighScore(level, time, position);
  }
  FLevel = level;
  if (!qualifies || (p.FNoHighScores & 1) != 0) return;
  EnterHighScore(level, time);
  if (p.FHighscoreEntry.ShowListAfter) {
    TfmHighScore list;
    list.Fill(FHighScore, FLevel);
    FWS.ShowModal(list);
  }
}

void TfrmMain::EnterHighScore(uint8_t Level, int32_t Time) {
  std::string name;
  if (FProject->FHighscoreEntry.Enabled) {
    if (!EnterHighScoreHTML(name)) return;
  } else {
    TfmBestTopTen entry;
    FWS.ShowModal(entry);
    name = entry.edName();
  }
  FHighScore.AddScore({name, Time, Level});
  SaveHighScores(false);
}

void TfrmMain::LoseSequence() {
  StopMusic();
  PlayEventSound(5);
  TfrmWin win;
  TfrmPlayAgain again;
  win.SetCaption("Lose");
  win.Headline = "You Lose!";
  win.TimeLabel = "Your estimated time to solve:";
  win.ClockText = FormatClockText(FTimeLimit);
  FWS.ShowModal(win);
  FPlayers->StopWaveSounds();
  FView.SetStatusPanelText(2, "");
  if (FWS.ShowModal(again) == mrOK)
    NewGame();
  else
    StopAndClose();
}

void TfrmMain::AskPlayAgain(const std::string& Question) {
  const bool again = FWS.MessageBox(Question, hmConfirmation, hbYesNo) == haYes;
  FSequenceIndex = 0;
  if (again)
    NewGame();
  else
    StopAndClose();
}

void TfrmMain::StopAndClose() {
  ClearPlayingArea();
  FCloseWithoutAsking = true;
  Close();
}

void TfrmMain::ClearPlayingArea() {
  IHostImage& area = FView.PlayArea();
  area.Bitmap().Clear(FWS.ButtonFaceColor());
  area.Invalidate();
  FView.SetStatusPanelText(0, "");
  FView.SetStatusPanelText(1, "");
  StopMusic();
}

void TfrmMain::AutoSolve(bool Confirm) {
  if (!FEngine) return;
  FEngine->SolveAll(Confirm ? 1 : 0);
  FCheatCount = FEngine->PiecesTotal();
}

void TfrmMain::OnePieceSolve() {
  if (!FEngine) return;
  FEngine->SolveOnePiece();
  ++FCheatCount;
}

TfrmMain::TLevelRange TfrmMain::CurrentRange() const {
  TLevelRange range;
  range.Min = FProject->FNumPiecesMin;
  range.Max = FProject->FNumPiecesMax;
  if (FPictureIndex >= 0 && size_t(FPictureIndex) < FProject->FPictures.size()) {
    range.PictureID = FProject->FPictures[size_t(FPictureIndex)]->ID;
    if (const TPictureLevelRec* level = FProject->FindLevel(range.PictureID)) {
      range.Min = level->NumPiecesMin;
      range.Max = level->NumPiecesMax;
      range.PerPicture = true;
    }
  }
  return range;
}

void TfrmMain::ChangeDifficulty() {
  if (!FProject) return;
  bool wasPaused = true;
  const uint32_t generation = FEngineGeneration;
  if (FEngine) {
    wasPaused = FEngine->GamePaused();
    if (!wasPaused) FEngine->TogglePause();
  }
  const TLevelRange range = CurrentRange();
  TfrmDifficulty dialog;
  dialog.SetNumPiecesMin(range.Min);
  dialog.SetNumPiecesMax(range.Max);
  if (FWS.ShowModal(dialog) == mrOK) {
    FProject->FNumPiecesMin = dialog.NumPiecesMin();
    FProject->FNumPiecesMax = dialog.NumPiecesMax();
    if (range.PerPicture)
      if (TPictureLevelRec* level = FProject->FindLevel(range.PictureID)) {
        level->NumPiecesMin = dialog.NumPiecesMin();
        level->NumPiecesMax = dialog.NumPiecesMax();
      }
    StopRound();
    RestartRound();
  } else if (FEngine && !wasPaused && generation == FEngineGeneration && FEngine->GamePaused()) {
    FEngine->TogglePause();
  }
}
