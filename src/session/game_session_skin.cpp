// SPDX-License-Identifier: GPL-2.0-or-later
// The window's look from the package: the style table, skinned windows with their image buttons
// and clock displays, full screen, banners, the skin chooser and dragging a frameless window.

#include <algorithm>
#include <cstring>

#include "banners/banner_rotator.h"
#include "banners/banners.h"
#include "package/puzzle_project.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/clock_text.h"
#include "scripts/script_actions.h"
#include "session/dialogs/skin_chooser_dialog.h"
#include "session/game_session.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

namespace {

constexpr int32_t kSkinStyle = 19;
constexpr int32_t kFullScreenStyle = 49;
constexpr int64_t kMaxBannerPixels = 2048 * 2048;
// Clock displays and playing areas are boxes on the skin; larger ones are cut to this side.
constexpr int32_t kMaxSkinSide = 4096;

// Positions on a skin come from the package; beyond this they cannot be on any screen, and the
// sums of position and size stay far from overflowing.
constexpr int32_t kMaxSkinCoord = 32767;
int32_t skinCoord(int32_t v) { return std::clamp(v, -kMaxSkinCoord, kMaxSkinCoord); }

// The button kinds that act on the press rather than on the click.
bool actsOnPress(int32_t kind) {
  return kind == script_id::kOpenGame || kind == script_id::kSelectSkin || kind == script_id::kPlayPicture || kind == script_id::kNewGame ||
         kind == script_id::kDifficulty;
}

Bitmap32 decodeBanner(BannerKind type, const uint8_t* data, size_t size) {
  switch (type) {
    case BannerKind::Jpeg:
      return decodeJpeg(data, size, kMaxBannerPixels);
    case BannerKind::Bmp:
      return decodeBmp(data, size, kMaxBannerPixels);
    case BannerKind::Gif:
      return decodeGif(data, size, kMaxBannerPixels);
  }
  throw PictureDecodeError(withArgs(translate("GameSession", "Unknown banner picture type %1"), {std::to_string(int(type))}));
}

// The size a banner's stored picture decodes to, for the project loader.
Point bannerSize(BannerKind type, const uint8_t* data, size_t size) {
  if (type != BannerKind::Jpeg && type != BannerKind::Bmp && type != BannerKind::Gif) return Point{0, 0};
  const Bitmap32 b = decodeBanner(type, data, size);
  return Point{b.width(), b.height()};
}

}  // namespace

// ---- pure helpers ----

std::vector<Rect> makeWindowRegion(const Bitmap32& picture, Argb32 keyColour) {
  std::vector<Rect> out;
  const Argb32 key = keyColour & 0x00FFFFFF;
  for (int32_t y = 0; y < picture.height(); ++y) {
    const Argb32* row = picture.scanLine(y);
    int32_t x = 0;
    const int32_t w = picture.width();
    while (x < w) {
      while (x < w && (row[x] & 0x00FFFFFF) == key) ++x;
      if (x >= w) break;
      const int32_t x0 = x;
      while (x < w && (row[x] & 0x00FFFFFF) != key) ++x;
      out.push_back(Rect{x0, y, x, y + 1});
    }
  }
  return out;
}

Argb32 packageColor(int32_t color, Argb32 buttonFace) {
  if (color < 0) {
    // System colours: the few a skin is likely to name; any other shows as black.
    switch (color & 0xFF) {
      case 15:
        return buttonFace | 0xFF000000;  // button face
      case 5:
        return kWhite32;  // window background
      default:
        return kBlack32;
    }
  }
  const uint32_t c = uint32_t(color);
  return color32(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
}

void checkSkinButtonPictures(const SkinButton& button) {
  const std::string name = withArgs(translate("GameSession", "The skin button %1"), {std::to_string(button.id)});
  const bool anyPicture = !button.normal.empty() || !button.up.empty() || !button.down.empty();
  if (button.width < 0 || button.height < 0 || button.width > kMaxBitmapSide ||
      button.height > kMaxBitmapSide)
    throw Error(withArgs(translate("GameSession", "%1 has an impossible size of %2 x %3 pixels."),
                         {name, std::to_string(button.width), std::to_string(button.height)}));
  if (!anyPicture) return;
  const size_t need = size_t(button.width) * size_t(button.height) * 4;
  const std::pair<const char*, const std::vector<uint8_t>*> pictures[] = {
      {JIG_TRANSLATE_NOOP("GameSession", "normal"), &button.normal}, {JIG_TRANSLATE_NOOP("GameSession", "hover"), &button.up},
      {JIG_TRANSLATE_NOOP("GameSession", "pressed"), &button.down}};
  for (const auto& [what, bytes] : pictures)
    if (!bytes->empty() && bytes->size() != need)
      throw Error(withArgs(translate("GameSession", "%1 has a %2 picture of %3 bytes; a %4 x %5 button needs %6."),
                           {name, translate("GameSession", what), std::to_string(bytes->size()), std::to_string(button.width),
                            std::to_string(button.height), std::to_string(need)}));
}

Bitmap32 skinButtonPicture(const std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height) * 4) return Bitmap32();
  Bitmap32 b(width, height);
  std::memcpy(b.pixels(), pixels.data(), pixels.size());
  // The arrays come from screen bitmaps whose fourth byte is not kept as alpha; they are opaque.
  for (int64_t i = 0, n = int64_t(width) * height; i < n; ++i) b.pixels()[i] |= 0xFF000000;
  return b;
}

// ---- wiring ----

void GameSession::sizeBannersOnReading(PuzzleProject& project) { project.banners.setPictureSizer(bannerSize); }

void GameSession::connectSkinEvents() {
  m_view.onBackMouseDown = [this](EventSender*, MouseButton button, KeyModifiers, int32_t x, int32_t y) {
    guarded([&] { skinBackgroundMouseDown(button, x, y); });
  };
  m_view.onBackMouseMove = [this](EventSender*, KeyModifiers shift, int32_t, int32_t) {
    guarded([&] { skinBackgroundMouseMove(shift); });
  };
  m_view.onSkinButtonMouseDown = [this](EventSender*, int32_t handle, MouseButton button) {
    guarded([&] { skinButtonPressed(handle, button); });
  };
  m_view.onSkinButtonClick = [this](EventSender*, int32_t handle) { guarded([&] { skinButtonClicked(handle); }); };
  m_view.onBannerClick = [this](EventSender*, int32_t handle) { guarded([&] { bannerClicked(handle); }); };
}

void GameSession::disconnectSkinEvents() {
  if (m_bannerSwitchers) m_bannerSwitchers->clear();
  m_view.onBackMouseDown = nullptr;
  m_view.onBackMouseMove = nullptr;
  m_view.onSkinButtonMouseDown = nullptr;
  m_view.onSkinButtonClick = nullptr;
  m_view.onBannerClick = nullptr;
}

void GameSession::checkProjectSkins() const {
  for (const auto& b : m_project->skinButtons) checkSkinButtonPictures(*b);
}

// ---- the style table ----

void GameSession::applyThemeAndToolbar() {
  switch (m_project->windowStyle) {
    case 15:
    case 20:
    case 21:
      if (m_project->windowStyle == 15)
        m_view.setTheme("Default", false);
      else
        m_view.setTheme(m_project->windowStyle == 20 ? "OfficeXP" : "Stripes", true);
      m_view.setToolbarVisible(true);
      m_view.setStatusBarVisible(true);
      break;
    case kSkinStyle:
      m_view.setBorderless(true);
      m_view.setToolbarVisible(false);
      m_view.setStatusBarVisible(false);
      break;
    default:
      break;  // full screen and the other styles keep what they have
  }
  if (!m_project->menuTree.empty()) {
    m_toolbarItems = buildMenuItems(0);
    m_view.setToolbarItems(m_toolbarItems);
  }
}

void GameSession::applyWindowStyle(int32_t skinIndex) {
  switch (m_project->windowStyle) {
    case kSkinStyle:
      if (applySkin(skinIndex)) return;
      // Without a skin to show, a frameless window without toolbar could not be used at all.
      m_view.setToolbarVisible(true);
      m_view.setStatusBarVisible(true);
      applyNormalWindow();
      return;
    case kFullScreenStyle:
      enterFullScreen();
      return;
    default:
      applyNormalWindow();
      return;
  }
}

void GameSession::clearSkin() {
  m_skinButtonItems.clear();
  m_view.setSkinButtons({});
  m_clockDisplayItems.clear();
}

void GameSession::applyNormalWindow() {
  // A skin chosen earlier (script 9 works in any style) leaves no frameless, shaped window behind.
  clearSkin();
  m_skinClientSize = Point{0, 0};
  m_view.setBorderless(false);
  m_view.setWindowRegion({});
  m_view.setBounds(m_fws.workArea());
  placeBanners(0);
  m_view.fillPlayArea();
}

void GameSession::enterFullScreen() {
  m_view.setStatusBarVisible(false);
  m_view.setBorderless(true);
  m_view.setWindowRegion({});
  clearSkin();
  m_skinClientSize = Point{0, 0};
  m_view.setBounds(m_fws.screenRect());
  m_view.fillPlayArea();
  if (PlayAreaView* back = m_view.backImage()) {
    back->bitmap().setSize(back->clientWidth(), back->clientHeight());
    back->bitmap().clear(m_fws.workspaceColor());
    back->invalidate();
  }
  PlayAreaView& area = m_view.playArea();
  area.bitmap().setSize(area.clientWidth(), area.clientHeight());
  placeBanners(0);
  // One clock item, however many rounds start: the earlier one is taken off the toolbar first.
  if (m_clockItem == 0) m_clockItem = m_nextMenuHandle++;
  std::erase_if(m_toolbarItems, [this](const MenuItemView& i) { return i.commandId == m_clockItem; });
  MenuItemView clock;
  clock.commandId = m_clockItem;
  m_toolbarItems.push_back(clock);
  m_view.setToolbarItems(m_toolbarItems);
}

// ---- skins ----

bool GameSession::applySkin(int32_t skinIndex) {
  PuzzleProject& p = *m_project;
  if (p.skins.empty()) return false;
  if (skinIndex < 0 || size_t(skinIndex) >= p.skins.size()) skinIndex = 0;
  const Skin& skin = *p.skins[size_t(skinIndex)];
  if (skin.windowStyle != kSkinStyle) return false;

  Bitmap32 picture;
  if (!skin.bitmap.bytes().empty()) {
    try {
      picture = decodePicture(skin.bitmap.memory(), skin.bitmap.bytes().size(), kMaxSkinPixels);
    } catch (const PictureDecodeError& e) {
      reportError(withArgs(translate("GameSession", "The skin picture cannot be shown: %1"), {e.message()}));
      return false;
    }
  }

  m_view.setStatusBarVisible(false);
  placeBanners(skin.id);
  m_view.setBannerPanelVisible(false);
  m_view.setBorderless(true);
  m_view.setToolbarVisible(false);

  const Point pictureSize{picture.width(), picture.height()};
  const bool hasPicture = !picture.empty();
  if (hasPicture) {
    // A picture without a single visible pixel gives no region, and so an unshaped window rather
    // than one nobody can see or close.
    m_view.setWindowRegion(makeWindowRegion(picture, kBlack32));
    if (PlayAreaView* back = m_view.backImage()) {
      back->bitmap() = std::move(picture);  // the one copy of the skin is the window's
      back->invalidate();
    }
    m_view.setClientSize(pictureSize.x, pictureSize.y);
    if (!(pictureSize == m_skinClientSize)) m_view.centerOnScreen();
    m_skinClientSize = pictureSize;
  }

  // The playing area is kept inside the picture (or to a sane size without one): the board's
  // bitmap is allocated at its size.
  Rect area;
  if (skin.width > 0 && skin.height > 0) {
    const int32_t left = skinCoord(skin.left), top = skinCoord(skin.top);
    area =
        Rect{left, top, left + std::min(skin.width, kMaxSkinSide), top + std::min(skin.height, kMaxSkinSide)};
    if (hasPicture)
      area = Rect{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, pictureSize.x),
                  std::min(area.bottom, pictureSize.y)};
  }
  if (!area.isEmpty()) {
    m_view.placePlayArea(area);
    m_view.playArea().bitmap().setSize(area.width(), area.height());
  } else {
    m_view.fillPlayArea();
  }

  createSkinButtons(skin);
  createClockDisplays(skin);
  return true;
}

void GameSession::createSkinButtons(const Skin& skin) {
  m_skinButtonItems.clear();
  std::vector<SkinButtonView> views;
  for (const auto& rec : m_project->skinButtons)
    for (const uint32_t id : skin.buttonIDs) {
      if (id != rec->id) continue;
      auto item = std::make_unique<SkinButtonItem>();
      item->id = rec->id;
      item->kind = rec->kind;
      item->commandId = m_nextSkinHandle++;
      for (const auto& action : m_project->buttonActions)
        if (action->buttonId == rec->id && action->script) {
          action->script->setId(rec->kind);
          item->script = action->script.get();
          break;
        }
      SkinButtonView view;
      view.commandId = item->commandId;
      // checkSkinButtonPictures holds the size to 0 .. kMaxBitmapSide.
      const int32_t left = skinCoord(rec->left), top = skinCoord(rec->top);
      view.bounds = Rect{left, top, left + std::max(0, rec->width), top + std::max(0, rec->height)};
      view.normal = skinButtonPicture(rec->normal, rec->width, rec->height);
      view.up = skinButtonPicture(rec->up, rec->width, rec->height);
      view.down = skinButtonPicture(rec->down, rec->width, rec->height);
      views.push_back(std::move(view));
      m_skinButtonItems.push_back(std::move(item));
    }
  m_view.setSkinButtons(views);
}

void GameSession::createClockDisplays(const Skin& skin) {
  m_clockDisplayItems.clear();
  PlayAreaView* back = m_view.backImage();
  const Argb32 face = m_fws.buttonFaceColor();
  for (const auto& rec : m_project->clockDisplays) {
    if (rec->skinId != skin.id) continue;
    auto item = std::make_unique<ClockDisplayItem>();
    item->id = rec->id;
    item->left = skinCoord(rec->left);
    item->top = skinCoord(rec->top);
    item->color = packageColor(rec->color, face);
    item->font.name = rec->font.name;
    item->font.height = rec->font.height;
    item->font.size = rec->font.size;
    item->font.style = rec->font.style;
    item->font.color = packageColor(rec->font.color, face);
    const int32_t w = std::clamp(rec->width, 0, kMaxSkinSide);
    const int32_t h = std::clamp(rec->height, 0, kMaxSkinSide);
    if (rec->transparent && back) {
      // The part of the skin picture behind the display; where the display reaches past the
      // picture, its colour.
      item->background = Bitmap32(w, h, item->color);
      item->background.draw(0, 0, Rect{item->left, item->top, item->left + w, item->top + h}, back->bitmap());
    } else {
      item->background = Bitmap32(w, h, item->color);
    }
    m_clockDisplayItems.push_back(std::move(item));
  }
}

void GameSession::drawClockDisplays(const std::string& text, const std::string& measure) {
  PlayAreaView* back = m_view.backImage();
  if (!back || m_clockDisplayItems.empty()) return;
  Bitmap32& canvas = back->bitmap();
  for (const auto& item : m_clockDisplayItems) {
    const int32_t w = item->background.width();
    const int32_t h = item->background.height();
    canvas.draw(item->left, item->top, item->background);
    const Point extent = m_view.textExtent(item->font, measure);
    m_view.drawText(canvas, item->left + (w - extent.x) / 2, item->top + (h - extent.y) / 2, text, item->font);
    back->invalidateRect(Rect{item->left, item->top, item->left + w, item->top + h});
  }
}

// The toolkit reports presses and clicks once they have returned (the command may rebuild the
// buttons); the item is looked up by handle, so a press on a button already replaced does nothing.
void GameSession::skinButtonPressed(int32_t handle, MouseButton button) {
  const auto found = std::find_if(m_skinButtonItems.begin(), m_skinButtonItems.end(),
                                  [handle](const auto& i) { return i->commandId == handle; });
  if (found == m_skinButtonItems.end() || !(*found)->script || !actsOnPress((*found)->kind)) return;
  switch ((*found)->kind) {
    case script_id::kOpenGame:
      if (button == MouseButton::Left) chooseAndOpenSavedGame();
      break;
    case script_id::kSelectSkin:
      selectSkin();
      break;
    case script_id::kPlayPicture: {
      // A copy: the round it starts rebuilds the buttons and their items.
      ScriptArguments parameter;
      parameter.assign((*found)->script->arguments());
      playPictureNumber(parameter);
      break;
    }
    case script_id::kNewGame:
      newGame();
      break;
    case script_id::kDifficulty:
      changeDifficulty();
      break;
    default:
      break;
  }
}

void GameSession::skinButtonClicked(int32_t handle) {
  const auto found = std::find_if(m_skinButtonItems.begin(), m_skinButtonItems.end(),
                                  [handle](const auto& i) { return i->commandId == handle; });
  if (found == m_skinButtonItems.end() || !(*found)->script || actsOnPress((*found)->kind)) return;
  (*found)->script->execute(m_scriptExecutor);
}

// ---- dragging the frameless window ----

void GameSession::skinBackgroundMouseDown(MouseButton, int32_t x, int32_t y) { m_dragOrigin = Point{x, y}; }

void GameSession::skinBackgroundMouseMove(KeyModifiers shift) {
  if ((shift & key_modifier::kLeftButton) == 0) return;
  const Point cursor = m_fws.cursorPos();
  const Rect b = m_view.bounds();
  const int32_t left = cursor.x - m_dragOrigin.x;
  const int32_t top = cursor.y - m_dragOrigin.y;
  if (left == b.left && top == b.top) return;
  m_view.setBounds(Rect{left, top, left + b.width(), top + b.height()});
}

// ---- the skin chooser ----

void GameSession::selectSkin() {
  if (!m_project) return;
  const uint32_t generation = m_engineGeneration;
  SkinChooserDialog chooser;
  chooser.project = m_project.get();
  chooser.skinIndex = m_project->skinIndex;
  // Over the window it changes, not at the screen's corner.
  const Rect main = m_view.bounds();
  chooser.left = main.left + (main.width() - chooser.clientWidth) / 2;
  chooser.top = main.top + (main.height() - chooser.clientHeight) / 2;
  if (m_fws.showModal(chooser) != modal_result::kOk) return;
  // "Ok" without a row chosen changes nothing.
  if (chooser.skinIndex < 0 || chooser.skinIndex == m_currentSkin) return;
  m_currentSkin = chooser.skinIndex;
  m_project->activeSkin = m_currentSkin;
  m_project->skinIndex = m_currentSkin;
  if (!applySkin(m_currentSkin)) return;
  if (!m_board || generation != m_engineGeneration) return;

  PuzzleProject& p = *m_project;
  m_roundBackground = p.backgroundIndex;
  BoardBackground param;
  if (p.pictures.size() == 1) {
    param.backgroundStyle = p.backgroundMode;
  } else if (m_roundBackground >= 0 && size_t(m_roundBackground) < p.pictures.size() &&
             isBackgroundPictureId(p.pictures[size_t(m_roundBackground)]->id)) {
    ProjectPicture& background = *p.pictures[size_t(m_roundBackground)];
    param.backgroundStream = &background.data;
    for (const BackgroundSettings& settings : p.backgrounds)
      if (settings.pictureId == background.id) {
        param.backgroundStyle = settings.mode;
        break;
      }
  }
  // The round's own re-layout for a new playing-area size: pieces left outside come back in.
  m_drawParam = param;
  fitBoardToPlayArea();
  if (m_board->hasOwnPlayArea()) m_board->fitView();  // the whole area again, in the new puzzle area
  if (m_board->enabledTimer()) drawClockDisplays(formatClockText(m_board->ticks()), "88:88:88");
}

// ---- banners ----

BannerRotatorList& GameSession::bannerSwitchers() {
  if (!m_bannerSwitchers) m_bannerSwitchers = std::make_unique<BannerRotatorList>(m_fws, this);
  return *m_bannerSwitchers;
}

void GameSession::placeBanners(uint32_t skinId) {
  PuzzleProject& p = *m_project;
  // Switchers point at the images and the container: they go first.
  bannerSwitchers().clear();
  m_bannerImages.clear();
  m_view.clearBannerImages();
  const auto addSwitcher = [this](BannerSlot* container, bool onPanel) {
    auto image = std::make_unique<BannerImageItem>();
    image->view.commandId = m_nextSkinHandle++;
    image->view.onPanel = onPanel;
    BannerRotator& switcher = bannerSwitchers().append();
    switcher.setBanners(container);
    switcher.setImage(image.get());
    switcher.onSwitchBanner = [this](EventSender* sender) { bannerSwitched(sender); };
    m_bannerImages.push_back(std::move(image));
    switcher.start();
  };
  if (p.bannerContainers.count() > 0 && p.windowStyle == kSkinStyle) {
    m_bannerContainer.reset();
    m_view.setBannerPanelVisible(false);
    for (int32_t i = 0; i < p.bannerContainers.count(); ++i) {
      BannerSlot* container = p.bannerContainers.at(i);
      if (container->skinId() == skinId) addSwitcher(container, false);
    }
  } else if (p.banners.count() > 0) {
    m_view.setBannerPanelVisible(true);
    m_bannerContainer = std::make_unique<BannerSlot>(this);
    for (int32_t i = 0; i < p.banners.count(); ++i) m_bannerContainer->addBanner(p.banners.at(i));
    addSwitcher(m_bannerContainer.get(), true);
  } else {
    m_view.setBannerPanelVisible(false);
    m_bannerContainer.reset();
  }
}

void GameSession::bannerSwitched(EventSender* sender) {
  auto* switcher = dynamic_cast<BannerRotator*>(sender);
  if (!switcher) return;
  Banner* banner = switcher->currentBanner();
  auto* image = dynamic_cast<BannerImageItem*>(switcher->target());
  if (!banner || !image) return;
  banner->data().setPosition(0);
  try {
    image->view.picture =
        decodeBanner(banner->typeData(), banner->data().memory(), banner->data().bytes().size());
    image->hasPicture = true;
  } catch (const Error&) {
    // The picture keeps what it showed; a banner that does not decode only costs its turn.
  }
  banner->data().setPosition(0);
  const Bitmap32& pic = image->view.picture;
  const BannerSlot& container = *switcher->banners();
  if (m_project->windowStyle == kSkinStyle) {
    image->view.topLeft = Point{container.left(), container.top()};
  } else {
    m_view.setBannerPanelClientHeight(container.height() + 4);
    image->view.topLeft =
        Point{(m_view.bannerPanelWidth() - pic.width()) / 2, (m_view.bannerPanelHeight() - pic.height()) / 2};
  }
  banner->script().setActualSender(image);
  image->view.hint = banner->url().empty() ? std::string() : withArgs(translate("GameSession", "Visit %1"), {banner->url()});
  image->view.handCursor = banner->script().id() != 0;
  if (image->hasPicture) m_view.showBannerImage(image->view);
}

BannerImageItem* GameSession::bannerImageOf(int32_t handle) const {
  for (const auto& i : m_bannerImages)
    if (i->view.commandId == handle) return i.get();
  return nullptr;
}

void GameSession::bannerClicked(int32_t handle) {
  BannerImageItem* image = bannerImageOf(handle);
  if (!image) return;
  for (int32_t i = 0; i < bannerSwitchers().count(); ++i) {
    BannerRotator* s = bannerSwitchers().at(i);
    if (s->target() != image) continue;
    if (Banner* banner = s->currentBanner()) banner->script().execute(m_scriptExecutor);
    return;
  }
}

}  // namespace jig::session
