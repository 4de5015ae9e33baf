// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up, the package, the quit question and the teardown of the main window.

#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "package/appended_data.h"
#include "package/puzzle_project.h"
#include "package/replacement_pictures.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/files.h"
#include "platform/core/random.h"
#include "scores/high_score_file.h"
#include "scripts/script_actions.h"
#include "scripts/html_screen.h"
#include "session/dialogs/solution_window.h"
#include "session/dialogs/about_dialog.h"
#include "session/game_session.h"
#include "session/dialogs/cut_progress_window.h"

namespace {

constexpr const char* kDefaultTitle = "Tovimar Jigsaw";
constexpr const char* kHighScoreFileName = "highscorefile.dat";

// The one main window, for the script hook.
TfrmMain* gMainWindow = nullptr;

bool FolderWritable(const std::string& folder) { return !folder.empty() && ::access(folder.c_str(), W_OK) == 0; }

// A per-user high-score file of the executable's own: its name, kept to plain characters, and a
// hash of its whole path, so that two puzzles (or one name in two folders) never share a file.
std::string UserHighScoreFileName(const std::string& exePath) {
  const std::string path = ResolveLinks(exePath);
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  std::string name;
  for (char c : ExtractFileName(path).substr(0, 64))
    name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return "highscores-" + name + "-" + hex + ".dat";
}

}  // namespace

TfrmMain::TfrmMain(IWindowSystem& WindowSystem, std::unique_ptr<ISessionSoundPlayers> Sounds)
    : FWS(WindowSystem),
      FView(WindowSystem.MainWindow()),
      FPlayers(Sounds ? std::move(Sounds) : MakeSilentSoundPlayers()),
      FAlive(std::make_shared<bool>(true)) {
  gMainWindow = this;
  FPlayers->SetParent(&FView);
  ScriptExecuteProc = [](TObject* Sender, int32_t ID, TScriptParameter& Parameter) {
    if (gMainWindow) gMainWindow->ExecuteScript(Sender, ID, Parameter);
  };
  FView.OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) { Guarded([&] { FormKeyDown(Key, Shift); }); };
  FView.OnPlayAreaMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    Guarded([&] { Image321MouseDown(Button, Shift, X, Y); });
  };
  FView.OnCloseQuery = [this](TObject* Sender, bool& CanClose) {
    Guarded([&] { FormCloseQuery(Sender, CanClose); });
    if (CanClose) {
      FClosed = true;
      FWS.Terminate();
    }
  };
  FView.OnMenuItemClick = [this](TObject*, int32_t Handle) { Guarded([&] { MenuItemClick(Handle); }); };
  ConnectSkinEvents();
  FView.OnPlayAreaResized = [this](TObject*) { Guarded([&] { FitBoardToPlayArea(); }); };
  FormCreate();
}

TfrmMain::~TfrmMain() {
  FormDestroy();
  *FAlive = false;
  FView.OnKeyDown = nullptr;
  FView.OnPlayAreaMouseDown = nullptr;
  FView.OnPlayAreaPainted = nullptr;
  FView.OnCloseQuery = nullptr;
  FView.OnMenuItemClick = nullptr;
  DisconnectSkinEvents();
  FView.OnPlayAreaResized = nullptr;
  if (gMainWindow == this) gMainWindow = nullptr;
}

void TfrmMain::FormCreate() {
  // What the program entry and the window's design give: title, caption, theme.
  FWS.SetApplicationTitle(kDefaultTitle);
  FView.SetCaption(kDefaultTitle);
  FView.SetTheme("OfficeXP", true);
  // The designed window is centred on the screen; a round's window style moves it later, and a
  // start without a round leaves it there.
  FView.CenterOnScreen();

  FStarting = true;
  Randomize();
  FSoundsAfterFirstFrame = FView.ReportsPlayAreaPaints();
  FView.OnPlayAreaPainted = [this, alive = std::weak_ptr<bool>(FAlive)](TObject*) {
    if (!FSoundsAfterFirstFrame || !FEngine) return;
    // After the paint has returned: the device may take a while to open.
    FWS.PostCall([this, alive] {
      if (alive.expired() || !*alive.lock()) return;
      Guarded([this] { StartDeferredSounds(); });
    });
  };

  FAppDir = ExtractFilePath(FWS.ExecutablePath());
  ChooseHighScoreFile();
  LoadHighScores();

  FCurrentSkin = 0;
  FCheatCount = 0;
  FCloseWithoutAsking = false;
  FExitRequested = false;

  IHostImage& area = FView.PlayArea();
  area.Bitmap().SetSize(area.ClientWidth(), area.ClientHeight());
  area.Bitmap().Clear(FWS.WorkspaceColor());
  area.Invalidate();

  FSolution = std::make_unique<TfrmSolution>();
  FPieceScale = 3.0f;
  FTimeLimit = 0;
  FSoundEnabled = true;
  FSequenceIndex = 0;

  bool loaded = false;
  try {
    LoadPackage();
    loaded = true;
  } catch (const Exception& e) {
    FProject.reset();
    FPlayablePictures.clear();
    FWS.PackageUnreadable(e.Message());
    ReportError(e.Message());
  } catch (const std::exception& e) {
    FProject.reset();
    FPlayablePictures.clear();
    FWS.PackageUnreadable(e.what());
    ReportError(e.what());
  }

  if (loaded) {
    Guarded([this] { ShowStartSplash(); });
    Guarded([this] { NewGame(); });
    if (FSplash) {  // no round was built under it
      FWS.HideWindow(*FSplash);
      FWS.ReleaseWindow(*FSplash);
      FSplash.reset();
    }
  }
  FStarting = false;
  if (loaded && !FWS.Terminated()) {
    if (FProject && FProject->FStartActions.ScriptCount() > 0) FView.Hide();
    Guarded([this] { RunStartActions(); });
  }
  if (!FWS.Terminated()) FView.Show();
}

void TfrmMain::LoadPackage() {
  TMemoryStream package;
  TMemoryStream extra;
  const std::string exe = FWS.ExecutablePath();
  if (FileExists(exe) && ReadAppendedData(exe, package, extra)) {
    package.SetPosition(0);
    OpenProject(package, &extra);
    FPackageInExe = true;
    return;
  }
  const std::vector<std::string> args = FWS.CommandLineArgs();
  if (args.empty()) {
    FWS.Terminate();
    return;
  }
  TFileStream file(args[0], fmOpenRead);
  OpenProject(file, nullptr);
  FPackageInExe = false;
  FPackageFile = file.Identity();
  FPackageFileRead = true;
}

void TfrmMain::OpenProject(TStream& Package, TStream* ExtraImages) {
  StopRound();
  if (FProject) return;
  FProject = std::make_unique<TJigsawProject2>(this);
  Package.SetPosition(0);
  FProject->LoadFromStream(Package);
  CheckProjectSkins();
  if (ExtraImages && ExtraImages->Size() > 0) {
    ExtraImages->SetPosition(0);
    ApplyExtraPictures(*ExtraImages, *FProject);
  }
  BuildPlayableList();
}

void TfrmMain::BuildPlayableList() {
  FPlayablePictures.clear();
  if (!FProject) return;
  for (size_t i = 0; i < FProject->FPictures.size(); ++i)
    if (IsPuzzlePictureID(FProject->FPictures[i]->ID)) FPlayablePictures.push_back(int32_t(i));
}

void TfrmMain::ShowStartSplash() {
  if (!FProject || FProject->FSplash.Empty()) return;
  const std::vector<uint8_t>& jpeg = FProject->FSplash.JpegData();
  TBitmap32 picture;
  try {
    picture = DecodeJpeg(jpeg.data(), jpeg.size());
  } catch (const Exception&) {
    return;  // a splash that does not decode is left out; the game itself does not need it
  }
  FSplash = std::make_unique<TfrmAbout>();
  FSplash->SetupSplash(picture);
  FSplash->CenterOnScreen = true;
  FWS.ShowWindow(*FSplash);
  FWS.ProcessMessages();
}

bool TfrmMain::ApplyProjectSettings() {
  TJigsawProject2& p = *FProject;
  BuildPopupMenu();
  const std::string title = p.FTitle.Title.empty() ? std::string(kDefaultTitle) : p.FTitle.Title;
  FWS.SetApplicationTitle(title);
  FView.SetCaption(title);
  FSoundEnabled = p.FSoundOn != 0;
  if (!p.FIcon.Bytes().empty()) {
    FWS.SetApplicationIcon(p.FIcon.Bytes());
    FView.SetIcon(p.FIcon.Bytes());
  }
  if (p.FPictures.empty()) {
    FWS.PackageUnreadable("Project doesn't contain any bitmap.");
    FWS.MessageBox("Project doesn't contain any bitmap.", hmError, hbOK);
    FWS.Terminate();
    return false;
  }
  LoadSounds();
  ApplyThemeAndToolbar();
  FCurrentSkin = p.FSkinIndex;
  ApplyWindowStyle(FCurrentSkin);
  return true;
}

void TfrmMain::RunActions(TActionItem& Action) {
  for (int32_t i = 0; i < Action.ScriptCount(); ++i) Action.Scripts(i).Execute();
}

void TfrmMain::RunStartActions() {
  FInStartActions = true;
  if (FProject) RunActions(FProject->FStartActions);
  if (FExitRequested && !FClosed) {
    FClosed = true;
    FWS.Terminate();
    FView.Close();
  }
  FInStartActions = false;
}

void TfrmMain::RunCloseActions() {
  if (FProject) RunActions(FProject->FCloseActions);
}

void TfrmMain::RunWinActions() {
  if (FProject) RunActions(FProject->FWinActions);
}

void TfrmMain::FormCloseQuery(TObject*, bool& CanClose) {
  bool wasPaused = true;
  if (FEngine) {
    StopMusic();
    wasPaused = FEngine->GamePaused();
    if (!wasPaused) {
      FEngine->SetSilentPause(true);
      FEngine->TogglePause();
    }
  }
  PlayEventSound(4);
  FCloseHTMLAfterAction = true;
  if (FCloseWithoutAsking)
    CanClose = true;
  else
    CanClose = FWS.MessageBox("Quit " + FWS.ApplicationTitle() + "?", hmConfirmation, hbYesNo) == haYes;
  if (!CanClose && FEngine) {
    ResumeMusic();
    FExitRequested = false;
    FCloseHTMLAfterAction = false;
  }
  if (FEngine && !wasPaused && FEngine->GamePaused()) FEngine->TogglePause();
}

void TfrmMain::Close() {
  if (FClosed) return;
  bool canClose = true;
  FormCloseQuery(this, canClose);
  if (!canClose) return;
  // While the start actions run the window is still being built; RunStartActions ends the
  // application when an exit was asked for.
  if (FInStartActions) return;
  FClosed = true;
  FWS.Terminate();
  FView.Close();
}

void TfrmMain::ExitApplication(bool Confirm) {
  FCloseWithoutAsking = !Confirm;
  FExitRequested = true;
  Close();
}

void TfrmMain::tbxExitClick(TObject*) { ExitApplication(true); }

void TfrmMain::ExitApplicationNoConfirm(TObject*) { ExitApplication(false); }

void TfrmMain::FormDestroy() {
  Guarded([this] { RunCloseActions(); });

  FRoundPicture = TBitmap32();
  FHTMLScreen.reset();
  if (FSolution) {
    FWS.ReleaseWindow(*FSolution);
    FSolution.reset();
  }
  if (FSplash) {
    FWS.ReleaseWindow(*FSplash);
    FSplash.reset();
  }
  FEngine.reset();
  FPlayablePictures.clear();
  if (FBannerSwitchers) FBannerSwitchers->Clear();  // their banners go with the project

  if (FProject && (FProject->FNoHighScores & 1) == 0) SaveHighScores(true);
  FProject.reset();
  FWS.SetOnIdle(nullptr);
  DeleteTemporaryPackage();
}

// ---- high scores ----

void TfrmMain::ChooseHighScoreFile() {
  const std::string beside = FAppDir + kHighScoreFileName;
  FHighScoreFile = beside;
  FHighScoreSource = beside;
  if (FolderWritable(FAppDir)) return;
  // A read-only install keeps the scores per user, in a file of this executable's own, so that
  // the puzzles of one install never share a table; one shipped beside the executable is the
  // starting table until the player's own file exists. The per-user file every puzzle once
  // shared is not read: whose scores it holds cannot be told.
  std::string userDir;
  try {
    userDir = FWS.UserDataDir();
  } catch (const Exception&) {
    return;
  }
  if (userDir.empty()) return;
  if (userDir.back() != '/') userDir += '/';
  FHighScoreFile = userDir + UserHighScoreFileName(FWS.ExecutablePath());
  if (PathExists(FHighScoreFile)) FHighScoreSource = FHighScoreFile;
}

void TfrmMain::LoadHighScores() {
  if (!PathExists(FHighScoreSource)) return;
  try {
    FHighScore.LoadFromFile(FHighScoreSource);
  } catch (const Exception& e) {
    FHighScore.Clear();
    FWS.MessageBox(e.Message() + " The high scores start empty; the file " + FHighScoreSource +
                       " is kept until a new score is entered.",
                   hmWarning, hbOK);
  }
  FHighScoreSynced = FHighScore;
}

bool TfrmMain::SaveHighScores(bool AtExit) {
  try {
    // Entries made meanwhile by other games or tools stay: the file is merged, not overwritten.
    FHighScore = MergeIntoHighScoreFile(FHighScoreFile, FHighScore.EntriesNotIn(FHighScoreSynced), FHighScoreSynced,
                                        true);
    FHighScoreSynced = FHighScore;
    return true;
  } catch (const Exception& e) {
    const std::string message = "Unable to save the high scores into file " + FHighScoreFile + ". " + e.Message();
    if (AtExit)
      FWS.ReportExitFailure(message);  // message boxes are gone by now
    else
      FWS.MessageBox(message, hmError, hbOK);
    return false;
  }
}

void TfrmMain::DeleteTemporaryPackage() {
  const std::vector<std::string> args = FWS.CommandLineArgs();
  if (args.size() != 2 || args[1] != "-T") return;
  // Only the package this session read goes, and only while the name still stands for that
  // file; never the executable itself, however it is spelt. unlink removes exactly the name
  // given: never a folder, never what a link points to.
  if (FPackageInExe || !FPackageFileRead) return;
  TFileIdentity named, exe;
  if (!FileIdentityOf(args[0], named) || !(named == FPackageFile)) return;
  if (FileIdentityOf(FWS.ExecutablePath(), exe) && named == exe) return;
  ::unlink(args[0].c_str());
}

// ---- errors ----

void TfrmMain::ReportError(const std::string& Message) { FWS.MessageBox(Message, hmError, hbOK); }

void TfrmMain::Guarded(const std::function<void()>& Body) {
  try {
    Body();
  } catch (const Exception& e) {
    ReportError(e.Message());
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
}

void TfrmMain::PostForRound(std::function<void()> Body) {
  std::weak_ptr<bool> alive = FAlive;
  const uint32_t generation = FEngineGeneration;
  FWS.PostCall([this, alive, generation, body = std::move(Body)] {
    if (alive.expired() || !*alive.lock()) return;
    if (generation != FEngineGeneration || !FEngine) return;
    Guarded(body);
  });
}
