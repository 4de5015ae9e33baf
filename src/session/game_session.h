// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "banners/banner_rotator.h"
#include "engine/puzzle_board.h"
#include "platform/core/bitmap32.h"
#include "platform/core/files.h"
#include "platform/desktop/window_system.h"
#include "scores/high_score_table.h"
#include "session/skin_items.h"
#include "scripts/script_ids.h"
#include "session/session_sounds.h"

class TJigsawProject2;
class TJigsawFile;
class TJigsawSpriteCreator;
class TScriptParameter;
class TActionItem;
struct TMenuExRec;
struct TSkinRec;
class TfrmSolution;
class TfrmAbout;
class TfrmProgressInfo;
class TfrmHTML;

// The command a key runs on the main window, after the engine has seen the key.
enum class TKeyCommand : uint8_t { kcNone, kcClose, kcSelectAll, kcDeselectAll, kcToggleToolbar };
TKeyCommand KeyCommandFor(uint16_t Key, TShiftState Shift);
// The desktop's standard key for a toolbar item that runs this script ID.
TMenuShortcut ShortcutFor(int32_t ScriptID);

// One row of the dispatcher's table: what a script ID does in this build.
struct TScriptCommand {
  int32_t ID;
  const char* Name;     // the constant's name
  const char* Command;  // the handler it reaches, or "" when the ID does nothing
  bool Implemented;     // false: the command belongs to a subsystem this build does not have yet
};
const std::vector<TScriptCommand>& ScriptCommandTable();

// A comma text split as the form library's string lists split it: blanks and commas separate,
// double quotes group.
std::vector<std::string> SplitCommaText(const std::string& Text);
// A whole decimal number; anything else raises an Exception naming the text.
int32_t StrToInt(const std::string& Text);

// A toolbar or popup item of the main window as a sender: top-level items are their action's
// ActualSender, so toggle commands can set their check mark.
class TMenuItemRef : public TObject {
 public:
  int32_t Handle = 0;
  bool Checked = false;
  const TMenuExRec* Entry = nullptr;  // the project's entry; the project outlives the window
};

// The main window's logic: start-up, the package, the rounds, the commands and the dispatcher
// of script IDs, written against IWindowSystem. Constructing it runs the start-up sequence;
// destroying it runs the teardown (close actions, high-score save, "-T" deletion).
//
// Only one main window exists at a time; it installs itself as the script hook.
class TfrmMain : public TObject {
 public:
  explicit TfrmMain(IWindowSystem& WindowSystem, std::unique_ptr<ISessionSoundPlayers> Sounds = nullptr);
  ~TfrmMain() override;
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  // ---- start-up and session ----
  void LoadPackage();
  void OpenProject(TStream& Package, TStream* ExtraImages);
  void BuildPlayableList();
  void ShowStartSplash();
  // False for a package without pictures (the application is ending).
  bool ApplyProjectSettings();
  void RunStartActions();
  void RunCloseActions();
  void RunWinActions();
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void ExitApplication(bool Confirm);
  void tbxExitClick(TObject* Sender);
  void ExitApplicationNoConfirm(TObject* Sender);
  // Closing the main window: the quit question, then the end of the application.
  void Close();

  // ---- rounds ----
  void NewGame();
  int32_t ChoosePicture();
  void RestartRound();
  void StopRound();
  // True when a round was built.
  bool StartRound(bool FromFile, TJigsawFile* File, int32_t PictureIndex);
  void AfterBuild();
  // Lays the board out again when the playing area's size is not the board's (a resized window,
  // the toolbar shown or hidden): the engine's re-layout for the round's background, pieces left
  // outside brought back in, and the board or its pause screen drawn again.
  void FitBoardToPlayArea();
  // Unchecks the items whose mark tells the state of one round (pause, clock off).
  void ClearRoundMarks();
  void ChangeDifficulty();
  void AutoSolve(bool Confirm);
  void OnePieceSolve();
  void tbxAutoSolveClick(TObject*) { AutoSolve(true); }
  void tbxAutoSolveNoConfirmClick(TObject*) { AutoSolve(false); }
  void tbxOnePieceSolveClick(TObject*) { OnePieceSolve(); }
  void ClearPlayingArea();

  // ---- menus, toolbar and keys (ordinary window) ----
  // The items built from the menu tree for the toolbar (0) or the popup (1).
  std::vector<TViewMenuItem> BuildMenuItems(uint8_t InPopup);
  void BuildPopupMenu();
  void ApplyThemeAndToolbar();
  void ApplyWindowStyle(int32_t SkinIndex);
  void FormKeyDown(uint16_t& Key, TShiftState Shift);
  void Image321MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void MenuItemClick(int32_t Handle);

  // ---- skins, full screen and banners ----
  // False when the skin could not be applied (no skin of style 19, or its picture is damaged).
  bool ApplySkin(int32_t SkinIndex);
  void EnterFullScreen();
  void CreateSkinButtons(const TSkinRec& Skin);
  void CreateClockDisplays(const TSkinRec& Skin);
  void PlaceBanners(uint32_t SkinID);
  void BannerSwitched(TObject* Sender);
  void SelectSkin();
  void ImageBackMouseDown(TMouseButton Button, int32_t X, int32_t Y);
  void ImageBackMouseMove(TShiftState Shift);
  void SkinButtonMouseDown(int32_t Handle, TMouseButton Button);
  void SkinButtonClick(int32_t Handle);
  void BannerClick(int32_t Handle);
  // Draws Text into every clock display of the skin.
  void DrawClockDisplays(const std::string& Text, const std::string& Measure);
  const std::vector<std::unique_ptr<TSkinButtonItem>>& SkinButtonItems() const { return FSkinButtonItems; }
  const std::vector<std::unique_ptr<TClockDisplayItem>>& ClockDisplayItems() const {
    return FClockDisplayItems;
  }
  const std::vector<std::unique_ptr<TBannerImage>>& BannerImages() const { return FBannerImages; }
  TBannerSwitcherManager& BannerSwitchers();
  // The toolbar's clock item in full-screen style, 0 without one.
  int32_t ClockItem() const { return FClockItem; }

  // ---- commands ----
  void tbxSaveClick(TObject* Sender);
  void tbxOpenFromProjectClick(TObject* Sender);
  bool OpenSavedGame(const std::string& FileName);
  void SavePicture();
  // "Create New EXE": a copy of the running executable carrying the project and one picture the
  // player picks.
  void MakeExecutable();
  void TBXShowClick(TObject* Sender);
  void tbxHelpContentClick(TObject* Sender);
  void tbxAboutClick(TObject* Sender);
  void TogglePause(TObject* Sender);
  void ToggleTimer(TObject* Sender);
  void SelectAllPieces();
  void DeselectAllPieces();

  // ---- dispatcher and sounds ----
  void ExecuteScript(TObject* Sender, int32_t ID, TScriptParameter& Parameter);
  void PlayPictureNumber(TScriptParameter& Parameter);
  void OpenDocument(TScriptParameter& Parameter, bool Hidden);
  void ShowHTMLScreen(TScriptParameter& Parameter);
  void ShowHighScores();
  void tbxSoundClick(TObject* Sender);
  void LoadSounds();
  void PlayEventSound(int32_t Event);
  void ResumeMusic();
  void StopMusic();
  std::string HTMLBaseDir(bool PackageInExe) const;
  // A page name of the package as a path: beside the package unless it is absolute.
  std::string HTMLPagePath(const std::string& Page) const;
  // The shared HTML screen, once a script has shown one.
  TfrmHTML* HTMLScreen() const;

  // ---- state, for the program and for tests ----
  TJigsawProject2* Project() const { return FProject.get(); }
  TSpriteDraw* Engine() const { return FEngine.get(); }
  // Counts the engines created: each round built adds one.
  uint32_t RoundNumber() const { return FEngineGeneration; }
  THighScore& HighScore() { return FHighScore; }
  const std::string& AppDir() const { return FAppDir; }
  // Where the high scores are written to (and read from, once it exists).
  const std::string& HighScoreFileName() const { return FHighScoreFile; }
  bool PackageInExe() const { return FPackageInExe; }
  const std::vector<int32_t>& PlayablePictures() const { return FPlayablePictures; }
  int32_t PictureIndex() const { return FPictureIndex; }
  int32_t SequenceIndex() const { return FSequenceIndex; }
  void SetSequenceIndex(int32_t v) { FSequenceIndex = v; }
  uint32_t RoundPictureID() const { return FRoundPictureID; }
  const TBitmap32& RoundPicture() const { return FRoundPicture; }
  float PieceScale() const { return FPieceScale; }
  uint8_t Level() const { return FLevel; }
  int32_t CheatCount() const { return FCheatCount; }
  int32_t TimeLimit() const { return FTimeLimit; }
  bool SoundEnabled() const { return FSoundEnabled; }
  bool ExitRequested() const { return FExitRequested; }
  bool CloseWithoutAsking() const { return FCloseWithoutAsking; }
  bool Starting() const { return FStarting; }
  bool PopupHasItems() const { return FPopupHasItems; }
  int32_t CurrentSkin() const { return FCurrentSkin; }
  TfrmSolution& SolutionWindow() { return *FSolution; }
  // The creator level and scale the last round was cut with.
  uint16_t LastCreatorLevel() const { return FLastCreatorLevel; }
  float LastCreatorScale() const { return FLastCreatorScale; }

 private:
  // start-up
  void FormCreate();
  void FormDestroy();
  void ChooseHighScoreFile();
  void LoadHighScores();
  // Adds this session's new entries to the file as it is now; false when that failed, which is
  // shown in a message box during play and reported as the exit's failure at the end.
  bool SaveHighScores(bool AtExit);
  void RunActions(TActionItem& Action);
  void DeleteTemporaryPackage();

  // rounds
  void ApplyDifficulty(uint32_t PictureID, TPictureSize Picture, int32_t SavedLevel, bool FromFile,
                       TJigsawSpriteCreator& Creator);
  void SearchScale(int32_t Min, int32_t Max, TPictureSize Picture, TJigsawSpriteCreator& Creator);
  void BuildPieces(TJigsawSpriteCreator& Creator);
  // Hands the creator's pieces and solution over to the new engine.
  void CreateEngine(TJigsawSpriteCreator&& Creator, TJigsawFile* File);
  void ShowPiecesCount();
  void ClockTick(int32_t Seconds);
  void EngineWin(TObject* Sender);
  void EngineLose(TObject* Sender);
  void WinSequence();
  void ShowWinDialog(uint8_t Level);
  void CheckHighScore();
  void EnterHighScore(uint8_t Level, int32_t Time);
  void LoseSequence();
  void AskPlayAgain(const std::string& Question);
  void StopAndClose();
  void FailRound(const std::string& Message);
  int32_t PictureFromPlayable(int32_t Position) const;
  // The range that applies to the current picture: its own entry when it has one.
  struct TLevelRange {
    int32_t Min = 0;
    int32_t Max = 0;
    uint32_t PictureID = 0;
    bool PerPicture = false;
  };
  TLevelRange CurrentRange() const;

  // silent pause around a dialog
  struct TSilentPause {
    bool WasPaused = true;
    uint32_t Generation = 0;
  };
  TSilentPause EnterSilentPause();
  void LeaveSilentPause(const TSilentPause& Pause);
  // Runs Body from the message loop, unless the round it was posted for has been replaced.
  void PostForRound(std::function<void()> Body);

  // skins
  void ConnectSkinEvents();
  void DisconnectSkinEvents();
  // Refuses a package whose skin button pictures do not fit their buttons.
  void CheckProjectSkins() const;
  void ClearSkin();
  void ApplyNormalWindow();
  TBannerImage* BannerImageOf(int32_t Handle) const;

  // menus
  void BuildItems(const std::vector<std::unique_ptr<TMenuExRec>>& List, uint8_t InPopup, bool TopLevel,
                  std::vector<TViewMenuItem>& Out);
  TMenuItemRef& RefFor(const TMenuExRec& Entry);
  void SetChecked(TObject* Sender, bool Checked);

  // sounds
  int32_t PlayerOfEvent(int32_t Event) const;

  // HTML screens
  bool HTMLScreenVisible() const;
  // A new round hides a visible screen, except one the start actions show.
  void HideHTMLScreenAfterRound();
  // After a dispatched action: ends a modal screen with OK when FCloseHTMLAfterAction is set.
  void CloseHTMLAfterAction();
  // The package's name-entry page; false when the player did not confirm it.
  bool EnterHighScoreHTML(std::string& Name);

  // Runs an entry point called by the toolkit; errors are shown as the application's report.
  void Guarded(const std::function<void()>& Body);
  void ReportError(const std::string& Message);

  IWindowSystem& FWS;
  IMainWindowView& FView;
  std::unique_ptr<ISessionSoundPlayers> FPlayers;
  std::shared_ptr<bool> FAlive;  // posted calls run only while the window lives

  std::unique_ptr<TJigsawProject2> FProject;
  std::unique_ptr<TSpriteDraw> FEngine;
  uint32_t FEngineGeneration = 0;
  THighScore FHighScore;
  // What the file held when it was last read or written: entries of FHighScore beyond it are the
  // ones this session still has to add to the file.
  THighScore FHighScoreSynced;
  std::string FAppDir;
  std::string FHighScoreFile;
  std::string FHighScoreSource;  // the file read at start (beside the executable, or per user)
  TFileIdentity FPackageFile;    // the package file read from the command line, if any
  bool FPackageFileRead = false;
  bool FPackageInExe = false;
  std::vector<int32_t> FPlayablePictures;  // indexes of FPictures, in package order
  int32_t FPictureIndex = 0;
  int32_t FSequenceIndex = 0;
  TBitmap32 FRoundPicture;
  uint32_t FRoundPictureID = 0;
  int32_t FRoundBackground = 0;
  TSpriteDrawParam FDrawParam;
  float FPieceScale = 3.0f;
  uint8_t FMagnet = 0;
  uint8_t FLevel = 0;
  int32_t FCheatCount = 0;
  int32_t FTimeLimit = 0;
  bool FWinHandled = false;
  bool FHasSounds = false;
  // The sounds and the music wait for the first board frame, so that opening the sound device
  // does not delay it; the first sound asked for before then opens them at once.
  bool FSoundsAfterFirstFrame = false;
  bool FSoundsPending = false;
  bool FMusicPending = false;
  void StartDeferredSounds();
  bool FSoundEnabled = true;
  int32_t FCurrentSkin = 0;
  bool FPopupHasItems = false;
  bool FStarting = false;
  bool FInStartActions = false;
  bool FExitRequested = false;
  bool FCloseWithoutAsking = false;
  bool FCloseHTMLAfterAction = false;
  bool FClosed = false;
  uint16_t FLastCreatorLevel = 0;
  float FLastCreatorScale = 0;

  std::unique_ptr<TfrmSolution> FSolution;
  std::unique_ptr<TfrmAbout> FSplash;
  std::unique_ptr<TfrmHTML> FHTMLScreen;  // the shared screen, made on first use
  TfrmProgressInfo* FProgress = nullptr;  // only while pieces are cut

  std::vector<std::unique_ptr<TSkinButtonItem>> FSkinButtonItems;
  std::vector<std::unique_ptr<TClockDisplayItem>> FClockDisplayItems;
  std::unique_ptr<TBannerSwitcherManager> FBannerSwitchers;
  std::vector<std::unique_ptr<TBannerImage>> FBannerImages;
  std::unique_ptr<TBannerContainer> FBannerContainer;
  std::vector<TViewMenuItem> FToolbarItems;  // what the toolbar holds, as last set
  int32_t FClockItem = 0;
  bool FInstalledBannerSize = false;
  int32_t FNextSkinHandle = 1;
  TPoint FDragOrigin{0, 0};
  TPoint FSkinClientSize{0, 0};  // the skin picture's size last applied (X width, Y height)

  std::map<const TMenuExRec*, std::unique_ptr<TMenuItemRef>> FMenuRefs;
  std::map<int32_t, TMenuItemRef*> FMenuByHandle;
  int32_t FNextMenuHandle = 1;
};
