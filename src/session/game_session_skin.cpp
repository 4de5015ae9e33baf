// SPDX-License-Identifier: GPL-2.0-or-later
// The window's look from the package: the style table, skinned windows with their image buttons
// and clock displays, full screen, banners, the skin chooser and dragging a frameless window.

#include <algorithm>
#include <cstring>

#include "banners/banners.h"
#include "banners/banner_rotator.h"
#include "package/puzzle_project.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/clock_text.h"
#include "scripts/script_actions.h"
#include "session/game_session.h"
#include "session/dialogs/skin_chooser_dialog.h"

namespace {

constexpr int32_t kSkinStyle = 19;
constexpr int32_t kFullScreenStyle = 49;
constexpr int64_t kMaxBannerPixels = 2048 * 2048;
// Clock displays and playing areas are boxes on the skin; larger ones are cut to this side.
constexpr int32_t kMaxSkinSide = 4096;

// Positions on a skin come from the package; beyond this they cannot be on any screen, and the
// sums of position and size stay far from overflowing.
constexpr int32_t kMaxSkinCoord = 32767;
int32_t SkinCoord(int32_t v) { return std::clamp(v, -kMaxSkinCoord, kMaxSkinCoord); }

// The button kinds that act on the press rather than on the click.
bool ActsOnPress(int32_t Kind) {
  return Kind == sidOpenGame || Kind == sidSelectSkin || Kind == sidPlayPicture || Kind == sidNewGame ||
         Kind == sidDifficulty;
}

TBitmap32 DecodeBanner(TTypeData Type, const uint8_t* Data, size_t Size) {
  switch (Type) {
    case tdJPG:
      return DecodeJpeg(Data, Size, kMaxBannerPixels);
    case tdBMP:
      return DecodeBmp(Data, Size, kMaxBannerPixels);
    case tdGIF:
      return DecodeGif(Data, Size, kMaxBannerPixels);
  }
  throw EInvalidGraphic("Unknown banner picture type " + std::to_string(int(Type)));
}

// The size a banner's stored picture decodes to, for the project loader.
TPoint BannerSize(TTypeData Type, const uint8_t* Data, size_t Size) {
  if (Type != tdJPG && Type != tdBMP && Type != tdGIF) return TPoint{0, 0};
  const TBitmap32 b = DecodeBanner(Type, Data, Size);
  return TPoint{b.Width(), b.Height()};
}

}  // namespace

// ---- pure helpers ----

std::vector<TRect> MakeWindowRegion(const TBitmap32& Picture, TColor32 KeyColour) {
  std::vector<TRect> out;
  const TColor32 key = KeyColour & 0x00FFFFFF;
  for (int32_t y = 0; y < Picture.Height(); ++y) {
    const TColor32* row = Picture.ScanLine(y);
    int32_t x = 0;
    const int32_t w = Picture.Width();
    while (x < w) {
      while (x < w && (row[x] & 0x00FFFFFF) == key) ++x;
      if (x >= w) break;
      const int32_t x0 = x;
      while (x < w && (row[x] & 0x00FFFFFF) != key) ++x;
      out.push_back(Rect(x0, y, x, y + 1));
    }
  }
  return out;
}

TColor32 PackageColor(int32_t Color, TColor32 ButtonFace) {
  if (Color < 0) {
    // System colours: the few a skin is likely to name; any other shows as black.
    switch (Color & 0xFF) {
      case 15:
        return ButtonFace | 0xFF000000;  // button face
      case 5:
        return clWhite32;  // window background
      default:
        return clBlack32;
    }
  }
  const uint32_t c = uint32_t(Color);
  return Color32(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
}

void CheckSkinButtonPictures(const TSkinButtonRec& Button) {
  const std::string name = "The skin button " + std::to_string(Button.ID);
  const bool anyPicture = !Button.Normal.empty() || !Button.Up.empty() || !Button.Down.empty();
  if (Button.Width < 0 || Button.Height < 0 || Button.Width > kMaxBitmapSide ||
      Button.Height > kMaxBitmapSide)
    throw Exception(name + " has an impossible size of " + std::to_string(Button.Width) + " x " +
                    std::to_string(Button.Height) + " pixels.");
  if (!anyPicture) return;
  const size_t need = size_t(Button.Width) * size_t(Button.Height) * 4;
  const std::pair<const char*, const std::vector<uint8_t>*> pictures[] = {
      {"normal", &Button.Normal}, {"hover", &Button.Up}, {"pressed", &Button.Down}};
  for (const auto& [what, bytes] : pictures)
    if (!bytes->empty() && bytes->size() != need)
      throw Exception(name + " has a " + what + " picture of " + std::to_string(bytes->size()) +
                      " bytes; a " + std::to_string(Button.Width) + " x " + std::to_string(Button.Height) +
                      " button needs " + std::to_string(need) + ".");
}

TBitmap32 SkinButtonPicture(const std::vector<uint8_t>& Pixels, int32_t Width, int32_t Height) {
  if (Width <= 0 || Height <= 0 || Pixels.size() != size_t(Width) * size_t(Height) * 4) return TBitmap32();
  TBitmap32 b(Width, Height);
  std::memcpy(b.Bits(), Pixels.data(), Pixels.size());
  // The arrays come from screen bitmaps whose fourth byte is not kept as alpha; they are opaque.
  for (int64_t i = 0, n = int64_t(Width) * Height; i < n; ++i) b.Bits()[i] |= 0xFF000000;
  return b;
}

// ---- wiring ----

void TfrmMain::ConnectSkinEvents() {
  if (!BannerPictureSizeProc) {
    BannerPictureSizeProc = BannerSize;
    FInstalledBannerSize = true;
  }
  FView.OnBackMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
    Guarded([&] { ImageBackMouseDown(Button, X, Y); });
  };
  FView.OnBackMouseMove = [this](TObject*, TShiftState Shift, int32_t, int32_t) {
    Guarded([&] { ImageBackMouseMove(Shift); });
  };
  FView.OnSkinButtonMouseDown = [this](TObject*, int32_t Handle, TMouseButton Button) {
    Guarded([&] { SkinButtonMouseDown(Handle, Button); });
  };
  FView.OnSkinButtonClick = [this](TObject*, int32_t Handle) { Guarded([&] { SkinButtonClick(Handle); }); };
  FView.OnBannerClick = [this](TObject*, int32_t Handle) { Guarded([&] { BannerClick(Handle); }); };
}

void TfrmMain::DisconnectSkinEvents() {
  if (FBannerSwitchers) FBannerSwitchers->Clear();
  FView.OnBackMouseDown = nullptr;
  FView.OnBackMouseMove = nullptr;
  FView.OnSkinButtonMouseDown = nullptr;
  FView.OnSkinButtonClick = nullptr;
  FView.OnBannerClick = nullptr;
  if (FInstalledBannerSize) BannerPictureSizeProc = nullptr;
  FInstalledBannerSize = false;
}

void TfrmMain::CheckProjectSkins() const {
  for (const auto& b : FProject->FSkinButtons) CheckSkinButtonPictures(*b);
}

// ---- the style table ----

void TfrmMain::ApplyThemeAndToolbar() {
  switch (FProject->FWindowStyle) {
    case 15:
    case 20:
    case 21:
      if (FProject->FWindowStyle == 15)
        FView.SetTheme("Default", false);
      else
        FView.SetTheme(FProject->FWindowStyle == 20 ? "OfficeXP" : "Stripes", true);
      FView.SetToolbarVisible(true);
      FView.SetStatusBarVisible(true);
      break;
    case kSkinStyle:
      FView.SetBorderless(true);
      FView.SetToolbarVisible(false);
      FView.SetStatusBarVisible(false);
      break;
    default:
      break;  // full screen and the other styles keep what they have
  }
  if (!FProject->FMenuTree.empty()) {
    FToolbarItems = BuildMenuItems(0);
    FView.SetToolbarItems(FToolbarItems);
  }
}

void TfrmMain::ApplyWindowStyle(int32_t SkinIndex) {
  switch (FProject->FWindowStyle) {
    case kSkinStyle:
      if (ApplySkin(SkinIndex)) return;
      // Without a skin to show, a frameless window without toolbar could not be used at all.
      FView.SetToolbarVisible(true);
      FView.SetStatusBarVisible(true);
      ApplyNormalWindow();
      return;
    case kFullScreenStyle:
      EnterFullScreen();
      return;
    default:
      ApplyNormalWindow();
      return;
  }
}

void TfrmMain::ClearSkin() {
  FSkinButtonItems.clear();
  FView.SetSkinButtons({});
  FClockDisplayItems.clear();
}

void TfrmMain::ApplyNormalWindow() {
  // A skin chosen earlier (script 9 works in any style) leaves no frameless, shaped window behind.
  ClearSkin();
  FSkinClientSize = TPoint{0, 0};
  FView.SetBorderless(false);
  FView.SetWindowRegion({});
  FView.SetBounds(FWS.WorkArea());
  PlaceBanners(0);
  FView.FillPlayArea();
}

void TfrmMain::EnterFullScreen() {
  FView.SetStatusBarVisible(false);
  FView.SetBorderless(true);
  FView.SetWindowRegion({});
  ClearSkin();
  FSkinClientSize = TPoint{0, 0};
  FView.SetBounds(FWS.ScreenRect());
  FView.FillPlayArea();
  if (IHostImage* back = FView.BackImage()) {
    back->Bitmap().SetSize(back->ClientWidth(), back->ClientHeight());
    back->Bitmap().Clear(FWS.WorkspaceColor());
    back->Invalidate();
  }
  IHostImage& area = FView.PlayArea();
  area.Bitmap().SetSize(area.ClientWidth(), area.ClientHeight());
  PlaceBanners(0);
  // One clock item, however many rounds start: the earlier one is taken off the toolbar first.
  if (FClockItem == 0) FClockItem = FNextMenuHandle++;
  std::erase_if(FToolbarItems, [this](const TViewMenuItem& i) { return i.Handle == FClockItem; });
  TViewMenuItem clock;
  clock.Handle = FClockItem;
  FToolbarItems.push_back(clock);
  FView.SetToolbarItems(FToolbarItems);
}

// ---- skins ----

bool TfrmMain::ApplySkin(int32_t SkinIndex) {
  TJigsawProject2& p = *FProject;
  if (p.FSkins.empty()) return false;
  if (SkinIndex < 0 || size_t(SkinIndex) >= p.FSkins.size()) SkinIndex = 0;
  const TSkinRec& skin = *p.FSkins[size_t(SkinIndex)];
  if (skin.WindowStyle != kSkinStyle) return false;

  TBitmap32 picture;
  if (!skin.Bitmap.Bytes().empty()) {
    try {
      picture = DecodePicture(skin.Bitmap.Memory(), skin.Bitmap.Bytes().size(), kMaxSkinPixels);
    } catch (const EInvalidGraphic& e) {
      ReportError("The skin picture cannot be shown: " + e.Message());
      return false;
    }
  }

  FView.SetStatusBarVisible(false);
  PlaceBanners(skin.ID);
  FView.SetBannerPanelVisible(false);
  FView.SetBorderless(true);
  FView.SetToolbarVisible(false);

  const TPoint pictureSize{picture.Width(), picture.Height()};
  const bool hasPicture = !picture.Empty();
  if (hasPicture) {
    // A picture without a single visible pixel gives no region, and so an unshaped window rather
    // than one nobody can see or close.
    FView.SetWindowRegion(MakeWindowRegion(picture, clBlack32));
    if (IHostImage* back = FView.BackImage()) {
      back->Bitmap() = std::move(picture);  // the one copy of the skin is the window's
      back->Invalidate();
    }
    FView.SetClientSize(pictureSize.X, pictureSize.Y);
    if (!(pictureSize == FSkinClientSize)) FView.CenterOnScreen();
    FSkinClientSize = pictureSize;
  }

  // The playing area is kept inside the picture (or to a sane size without one): the board's
  // bitmap is allocated at its size.
  TRect area;
  if (skin.Width > 0 && skin.Height > 0) {
    const int32_t left = SkinCoord(skin.Left), top = SkinCoord(skin.Top);
    area =
        Rect(left, top, left + std::min(skin.Width, kMaxSkinSide), top + std::min(skin.Height, kMaxSkinSide));
    if (hasPicture)
      area = Rect(std::max(area.Left, 0), std::max(area.Top, 0), std::min(area.Right, pictureSize.X),
                  std::min(area.Bottom, pictureSize.Y));
  }
  if (!area.IsEmpty()) {
    FView.PlacePlayArea(area);
    FView.PlayArea().Bitmap().SetSize(area.Width(), area.Height());
  } else {
    FView.FillPlayArea();
  }

  CreateSkinButtons(skin);
  CreateClockDisplays(skin);
  return true;
}

void TfrmMain::CreateSkinButtons(const TSkinRec& Skin) {
  FSkinButtonItems.clear();
  std::vector<TSkinButtonView> views;
  for (const auto& rec : FProject->FSkinButtons)
    for (const uint32_t id : Skin.ButtonIDs) {
      if (id != rec->ID) continue;
      auto item = std::make_unique<TSkinButtonItem>();
      item->ID = rec->ID;
      item->Kind = rec->Kind;
      item->Handle = FNextSkinHandle++;
      for (const auto& action : FProject->FButtonActions)
        if (action->ButtonID == rec->ID && action->Script) {
          action->Script->SetID(rec->Kind);
          item->Script = action->Script.get();
          break;
        }
      TSkinButtonView view;
      view.Handle = item->Handle;
      // CheckSkinButtonPictures holds the size to 0 .. kMaxBitmapSide.
      const int32_t left = SkinCoord(rec->Left), top = SkinCoord(rec->Top);
      view.Bounds = Rect(left, top, left + std::max(0, rec->Width), top + std::max(0, rec->Height));
      view.Normal = SkinButtonPicture(rec->Normal, rec->Width, rec->Height);
      view.Up = SkinButtonPicture(rec->Up, rec->Width, rec->Height);
      view.Down = SkinButtonPicture(rec->Down, rec->Width, rec->Height);
      views.push_back(std::move(view));
      FSkinButtonItems.push_back(std::move(item));
    }
  FView.SetSkinButtons(views);
}

void TfrmMain::CreateClockDisplays(const TSkinRec& Skin) {
  FClockDisplayItems.clear();
  IHostImage* back = FView.BackImage();
  const TColor32 face = FWS.ButtonFaceColor();
  for (const auto& rec : FProject->FClockDisplays) {
    if (rec->SkinID != Skin.ID) continue;
    auto item = std::make_unique<TClockDisplayItem>();
    item->ID = rec->ID;
    item->Left = SkinCoord(rec->Left);
    item->Top = SkinCoord(rec->Top);
    item->Color = PackageColor(rec->Color, face);
    item->Font.Name = rec->Font.Name;
    item->Font.Height = rec->Font.Height;
    item->Font.Size = rec->Font.Size;
    item->Font.Style = rec->Font.Style;
    item->Font.Color = PackageColor(rec->Font.Color, face);
    const int32_t w = std::clamp(rec->Width, 0, kMaxSkinSide);
    const int32_t h = std::clamp(rec->Height, 0, kMaxSkinSide);
    if (rec->Transparent && back) {
      // The part of the skin picture behind the display; where the display reaches past the
      // picture, its colour.
      item->Background = TBitmap32(w, h, item->Color);
      item->Background.Draw(0, 0, Rect(item->Left, item->Top, item->Left + w, item->Top + h), back->Bitmap());
    } else {
      item->Background = TBitmap32(w, h, item->Color);
    }
    FClockDisplayItems.push_back(std::move(item));
  }
}

void TfrmMain::DrawClockDisplays(const std::string& Text, const std::string& Measure) {
  IHostImage* back = FView.BackImage();
  if (!back || FClockDisplayItems.empty()) return;
  TBitmap32& canvas = back->Bitmap();
  for (const auto& item : FClockDisplayItems) {
    const int32_t w = item->Background.Width();
    const int32_t h = item->Background.Height();
    canvas.Draw(item->Left, item->Top, item->Background);
    const TPoint extent = FView.TextExtent(item->Font, Measure);
    FView.DrawText(canvas, item->Left + (w - extent.X) / 2, item->Top + (h - extent.Y) / 2, Text, item->Font);
    back->InvalidateRect(Rect(item->Left, item->Top, item->Left + w, item->Top + h));
  }
}

// The toolkit reports presses and clicks once they have returned (the command may rebuild the
// buttons); the item is looked up by handle, so a press on a button already replaced does nothing.
void TfrmMain::SkinButtonMouseDown(int32_t Handle, TMouseButton Button) {
  const auto found = std::find_if(FSkinButtonItems.begin(), FSkinButtonItems.end(),
                                  [Handle](const auto& i) { return i->Handle == Handle; });
  if (found == FSkinButtonItems.end() || !(*found)->Script || !ActsOnPress((*found)->Kind)) return;
  switch ((*found)->Kind) {
    case sidOpenGame:
      if (Button == mbLeft) tbxOpenFromProjectClick(nullptr);
      break;
    case sidSelectSkin:
      SelectSkin();
      break;
    case sidPlayPicture: {
      // A copy: the round it starts rebuilds the buttons and their items.
      TScriptParameter parameter;
      parameter.Assign((*found)->Script->Parameter());
      PlayPictureNumber(parameter);
      break;
    }
    case sidNewGame:
      NewGame();
      break;
    case sidDifficulty:
      ChangeDifficulty();
      break;
    default:
      break;
  }
}

void TfrmMain::SkinButtonClick(int32_t Handle) {
  const auto found = std::find_if(FSkinButtonItems.begin(), FSkinButtonItems.end(),
                                  [Handle](const auto& i) { return i->Handle == Handle; });
  if (found == FSkinButtonItems.end() || !(*found)->Script || ActsOnPress((*found)->Kind)) return;
  (*found)->Script->Execute(found->get());
}

// ---- dragging the frameless window ----

void TfrmMain::ImageBackMouseDown(TMouseButton, int32_t X, int32_t Y) { FDragOrigin = TPoint{X, Y}; }

void TfrmMain::ImageBackMouseMove(TShiftState Shift) {
  if ((Shift & ssLeft) == 0) return;
  const TPoint cursor = FWS.CursorPos();
  const TRect b = FView.Bounds();
  const int32_t left = cursor.X - FDragOrigin.X;
  const int32_t top = cursor.Y - FDragOrigin.Y;
  if (left == b.Left && top == b.Top) return;
  FView.SetBounds(Rect(left, top, left + b.Width(), top + b.Height()));
}

// ---- the skin chooser ----

void TfrmMain::SelectSkin() {
  if (!FProject) return;
  const uint32_t generation = FEngineGeneration;
  TfrmSelectSkin chooser;
  chooser.Project = FProject.get();
  chooser.SkinIndex = FProject->FSkinIndex;
  if (FWS.ShowModal(chooser) != mrOK) return;
  // "Ok" without a row chosen changes nothing.
  if (chooser.SkinIndex < 0 || chooser.SkinIndex == FCurrentSkin) return;
  FCurrentSkin = chooser.SkinIndex;
  FProject->FActiveSkin = FCurrentSkin;
  FProject->FSkinIndex = FCurrentSkin;
  if (!ApplySkin(FCurrentSkin)) return;
  if (!FEngine || generation != FEngineGeneration) return;

  TJigsawProject2& p = *FProject;
  FRoundBackground = p.FBackgroundIndex;
  TSpriteDrawParam param;
  if (p.FPictures.size() == 1) {
    param.BackgroundStyle = p.FBackgroundMode;
  } else if (FRoundBackground >= 0 && size_t(FRoundBackground) < p.FPictures.size() &&
             IsBackgroundPictureID(p.FPictures[size_t(FRoundBackground)]->ID)) {
    TBMPData& background = *p.FPictures[size_t(FRoundBackground)];
    param.BackgroundStream = &background.Data;
    for (const TBackgroundRec& settings : p.FBackgrounds)
      if (settings.PictureID == background.ID) {
        param.BackgroundStyle = settings.Mode;
        break;
      }
  }
  // The round's own re-layout for a new playing-area size: pieces left outside come back in.
  FDrawParam = param;
  FitBoardToPlayArea();
  if (FEngine->EnabledTimer()) DrawClockDisplays(FormatClockText(FEngine->Ticks()), "88:88:88");
}

// ---- banners ----

TBannerSwitcherManager& TfrmMain::BannerSwitchers() {
  if (!FBannerSwitchers) FBannerSwitchers = std::make_unique<TBannerSwitcherManager>(FWS, this);
  return *FBannerSwitchers;
}

void TfrmMain::PlaceBanners(uint32_t SkinID) {
  TJigsawProject2& p = *FProject;
  // Switchers point at the images and the container: they go first.
  BannerSwitchers().Clear();
  FBannerImages.clear();
  FView.ClearBannerImages();
  const auto addSwitcher = [this](TBannerContainer* container, bool onPanel) {
    auto image = std::make_unique<TBannerImage>();
    image->View.Handle = FNextSkinHandle++;
    image->View.OnPanel = onPanel;
    TBannerSwitcher& switcher = BannerSwitchers().Add();
    switcher.SetBanners(container);
    switcher.SetImage(image.get());
    switcher.OnSwitchBanner = [this](TObject* Sender) { BannerSwitched(Sender); };
    FBannerImages.push_back(std::move(image));
    switcher.Start();
  };
  if (p.FBannerContainers.Count() > 0 && p.FWindowStyle == kSkinStyle) {
    FBannerContainer.reset();
    FView.SetBannerPanelVisible(false);
    for (int32_t i = 0; i < p.FBannerContainers.Count(); ++i) {
      TBannerContainer* container = p.FBannerContainers.Items(i);
      if (container->SkinID() == SkinID) addSwitcher(container, false);
    }
  } else if (p.FBanners.Count() > 0) {
    FView.SetBannerPanelVisible(true);
    FBannerContainer = std::make_unique<TBannerContainer>(this);
    for (int32_t i = 0; i < p.FBanners.Count(); ++i) FBannerContainer->AddBanner(p.FBanners.Items(i));
    addSwitcher(FBannerContainer.get(), true);
  } else {
    FView.SetBannerPanelVisible(false);
    FBannerContainer.reset();
  }
}

void TfrmMain::BannerSwitched(TObject* Sender) {
  auto* switcher = dynamic_cast<TBannerSwitcher*>(Sender);
  if (!switcher) return;
  TBanner* banner = switcher->CurrentBanner();
  auto* image = dynamic_cast<TBannerImage*>(switcher->Image());
  if (!banner || !image) return;
  banner->Data().SetPosition(0);
  try {
    image->View.Picture =
        DecodeBanner(banner->TypeData(), banner->Data().Memory(), banner->Data().Bytes().size());
    image->HasPicture = true;
  } catch (const Exception&) {
    // The picture keeps what it showed; a banner that does not decode only costs its turn.
  }
  banner->Data().SetPosition(0);
  const TBitmap32& pic = image->View.Picture;
  const TBannerContainer& container = *switcher->Banners();
  if (FProject->FWindowStyle == kSkinStyle) {
    image->View.TopLeft = TPoint{container.Left(), container.Top()};
  } else {
    FView.SetBannerPanelClientHeight(container.Height() + 4);
    image->View.TopLeft =
        TPoint{(FView.BannerPanelWidth() - pic.Width()) / 2, (FView.BannerPanelHeight() - pic.Height()) / 2};
  }
  banner->Script().SetActualSender(image);
  image->View.Hint = banner->URL().empty() ? std::string() : "Visit " + banner->URL();
  image->View.HandCursor = banner->Script().ID() != 0;
  if (image->HasPicture) FView.ShowBannerImage(image->View);
}

TBannerImage* TfrmMain::BannerImageOf(int32_t Handle) const {
  for (const auto& i : FBannerImages)
    if (i->View.Handle == Handle) return i.get();
  return nullptr;
}

void TfrmMain::BannerClick(int32_t Handle) {
  TBannerImage* image = BannerImageOf(Handle);
  if (!image) return;
  for (int32_t i = 0; i < BannerSwitchers().Count(); ++i) {
    TBannerSwitcher* s = BannerSwitchers().Items(i);
    if (s->Image() != image) continue;
    if (TBanner* banner = s->CurrentBanner()) banner->Script().Execute(image);
    return;
  }
}
