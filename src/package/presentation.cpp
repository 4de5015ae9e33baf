// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/presentation.h"

#include <cstring>
#include <limits>

#include "package/package_layer.h"
#include "package/presentation_blocks.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"

namespace jig::package {

namespace presentation_io {

// Converts the window's appearance between tagged records and the fields and lists of
// ProjectPresentation. One switch sends a tag to its reader and another to its writer, and both
// sides use the block helpers at the top, where a block is an i32 length followed by that many
// bytes. Readers parse into locals or a fresh entry and store the result last, so an exception
// midway leaves the project as it was. Writers compute each record's size up front, because it
// precedes the content. A change to a record's layout therefore touches its reader, its writer and
// the constant in its size sum.
int32_t readBlockLength(ByteStream& s) {
  const int32_t n = readI32(s);
  // Checked before anything is allocated or copied. With 10 bytes remaining, a length of 10 passes
  // and 11 throws, as does a negative one.
  if (n < 0 || n > s.remaining()) throw ReadError();
  return n;
}

std::vector<uint8_t> readBlock(ByteStream& s) { return readBytes(s, readBlockLength(s)); }

std::string readTextBlock(ByteStream& s) { return readChars(s, readBlockLength(s)); }

void appendBlock(ByteStream& s, MemoryStream& target) {
  const int32_t n = readBlockLength(s);
  // An empty block leaves target untouched, position included. Otherwise the bytes go behind what
  // target already holds, and its position is left for the caller to reset.
  if (n == 0) return;
  target.seek(0, SeekOrigin::End);
  target.copyFrom(s, n);
}

void writeBlock(ByteStream& s, const void* data, uint64_t size) {
  writeI32(s, sizeField(size));
  if (size > 0) s.writeExactly(data, static_cast<int64_t>(size));
}

// Sizes arrive as 64-bit sums, so adding several large blocks cannot wrap before this check.
// 2147483647 is the largest size accepted; one more throws WriteError.
int32_t sizeField(uint64_t size) {
  if (size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) throw WriteError();
  return static_cast<int32_t>(size);
}

// The value is a count of bytes that follow it. They are passed over and only the count is
// returned, so the stream ends up at the next field.
uint32_t readSkippedExtra(ByteStream& s) {
  const uint32_t extra = readU32(s);
  s.skip(extra);
  return extra;
}

// Writes the tag as well as the size, whereas the readers start at the size because their caller
// has already consumed the tag to choose the record.
void writeHead(ByteStream& s, uint16_t tag, uint64_t declaredSize) {
  writeU16(s, tag);
  writeI32(s, sizeField(declaredSize));
}

void loadScriptBlock(ByteStream& s, ScriptCall& script) {
  const int32_t n = readBlockLength(s);
  if (n == 0) return;
  // The script gets a stream of its own, so it cannot read into the fields behind the block, and s
  // advances by exactly n bytes however much of them the script uses. An empty block leaves the
  // script as it was constructed.
  MemoryStream block;
  block.copyFrom(s, n);
  block.setPosition(0);
  script.readFrom(block);
}

// Serializes into memory first because the script's length must be known for the record head. A
// null script gives an empty stream, which is written as a block of length 0.
MemoryStream savedScript(const ScriptCall* script) {
  MemoryStream m;
  if (script) script->writeTo(m);
  return m;
}

}  // namespace presentation_io

using namespace presentation_io;

ProjectPresentation::~ProjectPresentation() = default;

bool ProjectPresentation::readPresentationRecord(uint16_t tag, ByteStream& body) {
  switch (tag) {
    case presentation_tag::kOldMenuList:
      readOldMenuList(body);
      return true;
    case presentation_tag::kWindowStyle:
      readWindowStyle(body);
      return true;
    case presentation_tag::kSkinButton:
      readSkinButton(body);
      return true;
    case presentation_tag::kPuzzleArea:
      readPuzzleArea(body);
      return true;
    case presentation_tag::kAboutPicture:
      readAboutPicture(body);
      return true;
    case presentation_tag::kSkin:
      readSkin(body);
      return true;
    case presentation_tag::kTitle:
      readTitle(body);
      return true;
    case presentation_tag::kIcon:
      readIcon(body);
      return true;
    case presentation_tag::kWindowOptions:
      readWindowOptions(body);
      return true;
    case presentation_tag::kOldMenuTree:
      // Both menu tree tags share one reader and fill the same tree; the flag is the only
      // difference passed on.
      readMenuTree(body, false);
      return true;
    case presentation_tag::kClockDisplay:
      readClockDisplay(body);
      return true;
    case presentation_tag::kMenuTree:
      readMenuTree(body, true);
      return true;
    case presentation_tag::kButtonAction:
      readButtonAction(body);
      return true;
    case presentation_tag::kHighscoreEntry:
      readHighscoreEntry(body);
      return true;
    default:
      return false;
  }
}

void ProjectPresentation::writePresentationRecord(uint16_t tag, ByteStream& body) const {
  switch (tag) {
    case presentation_tag::kWindowStyle:
      writeWindowStyle(body);
      break;
    case presentation_tag::kSkinButton:
      writeSkinButtons(body);
      break;
    case presentation_tag::kPuzzleArea:
      writePuzzleArea(body);
      break;
    case presentation_tag::kAboutPicture:
      writeAboutPicture(body);
      break;
    case presentation_tag::kSkin:
      writeSkins(body);
      break;
    case presentation_tag::kTitle:
      writeTitle(body);
      break;
    case presentation_tag::kIcon:
      writeIcon(body);
      break;
    case presentation_tag::kWindowOptions:
      writeWindowOptions(body);
      break;
    case presentation_tag::kClockDisplay:
      writeClockDisplays(body);
      break;
    case presentation_tag::kMenuTree:
      writeMenuTree(body);
      break;
    case presentation_tag::kButtonAction:
      writeButtonActions(body);
      break;
    case presentation_tag::kHighscoreEntry:
      writeHighscoreEntry(body);
      break;
    default:
      break;  // the old menu records are read only
  }
}

// Only the lists are emptied. Single values such as the title, the puzzle area, the icon and the
// about picture keep their contents.
void ProjectPresentation::clearPresentationLists() {
  menus.clear();
  menuTree.clear();
  skins.clear();
  skinButtons.clear();
  buttonActions.clear();
  clockDisplays.clear();
}

std::unique_ptr<Skin> ProjectPresentation::newSkin() {
  auto skin = std::make_unique<Skin>();
  // The entry is not in a list yet, so presentationIdInUse does not see this id until the caller
  // has added it.
  skin->id = newPresentationId(PresentationIdKind::Skin);
  return skin;
}

std::unique_ptr<SkinButton> ProjectPresentation::newSkinButton() {
  auto button = std::make_unique<SkinButton>();
  button->id = newPresentationId(PresentationIdKind::SkinButton);
  return button;
}

std::unique_ptr<SkinButtonAction> ProjectPresentation::newButtonAction() {
  auto action = std::make_unique<SkinButtonAction>();
  action->id = newPresentationId(PresentationIdKind::ButtonAction);
  // Created here so that readButtonAction can load into the script without a null check.
  action->script = std::make_unique<ScriptCall>(presentationScriptOwner());
  return action;
}

bool ProjectPresentation::presentationIdInUse(PresentationIdKind kind, uint32_t id) const {
  // Generic because the three lists hold different entry types that share only an id member.
  auto inList = [id](const auto& list) {
    for (const auto& e : list)
      if (e->id == id) return true;
    return false;
  };
  switch (kind) {
    case PresentationIdKind::Skin:
      return inList(skins);
    case PresentationIdKind::SkinButton:
      return inList(skinButtons);
    case PresentationIdKind::ButtonAction:
      return inList(buttonActions);
    case PresentationIdKind::MenuItem:
      // Menu items are nested rather than kept in one flat list, so this kind goes on to the tree
      // walk below.
      break;
  }
  // Iterative walk: the tree may have been built by code deeper than any reader allows.
  std::vector<const MenuEntryList*> pending{&menuTree};
  while (!pending.empty()) {
    const MenuEntryList* list = pending.back();
    pending.pop_back();
    for (const auto& item : *list) {
      if (item->id == id) return true;
      // Queued even when empty; an empty list simply adds nothing when its turn comes.
      pending.push_back(&item->children);
    }
  }
  return false;
}

// --- Window style (7870): i16 style, old skin bitmap block, skipped Extra ---

void ProjectPresentation::readWindowStyle(ByteStream& body) {
  // A declared size below 1 means there is no content: only the size field is consumed and the
  // current style stays. Above that, the size is not used as a limit.
  if (readI32(body) < 1) return;
  const int16_t style = readI16(body);
  const std::vector<uint8_t> bitmap = readBlock(body);
  const uint32_t extra = readSkippedExtra(body);
  windowStyle = style;
  if (!bitmap.empty()) {
    // Appended, not replaced: a second record of this tag adds its bytes behind those of the
    // first.
    skinBitmapOld.seek(0, SeekOrigin::End);
    skinBitmapOld.writeExactly(bitmap.data(), static_cast<int64_t>(bitmap.size()));
  }
  skinOldExtra = extra;
}

void ProjectPresentation::writeWindowStyle(ByteStream& body) const {
  // The 10 fixed bytes are the style (2), the block length (4) and the extra count (4). A 100-byte
  // bitmap therefore declares 110.
  writeHead(body, presentation_tag::kWindowStyle, uint64_t{skinBitmapOld.bytes().size()} + 10);
  writeI16(body, windowStyle);
  writeBlock(body, skinBitmapOld);
  writeU32(body, 0);
}

// --- Skin button (7871): declaredSize is 16 more than the content ---

void ProjectPresentation::readSkinButton(ByteStream& body) {
  // The declared size is read only to get past it. It cannot bound the content, being larger than
  // it; the blocks carry their own lengths.
  readI32(body);
  auto b = newSkinButton();
  // Replaces the id that newSkinButton drew, so references from skins and button actions keep
  // matching. Stored ids are not tested for duplicates.
  b->id = readU32(body);
  b->left = readI32(body);
  b->top = readI32(body);
  b->normal = readBlock(body);
  b->up = readBlock(body);
  // The stored order is normal, up, down, other, which differs from the member order in
  // SkinButton. The writer must keep the same sequence.
  b->down = readBlock(body);
  b->other = readBlock(body);
  b->width = readI32(body);
  b->height = readI32(body);
  b->kind = readI32(body);
  b->tail = readU32(body);
  skinButtons.push_back(std::move(b));
}

void ProjectPresentation::writeSkinButtons(ByteStream& body) const {
  for (const auto& b : skinButtons) {
    const uint64_t pixels = uint64_t{b->normal.size()} + b->up.size() + b->down.size() + b->other.size();
    // The fields and the four block lengths take 44 bytes, and the format's surplus of 16 makes
    // 60. A button without pixels thus declares 60 but occupies 44 after the size field.
    writeHead(body, presentation_tag::kSkinButton, pixels + 60);
    writeU32(body, b->id);
    writeI32(body, b->left);
    writeI32(body, b->top);
    writeBlock(body, b->normal);
    writeBlock(body, b->up);
    writeBlock(body, b->down);
    writeBlock(body, b->other);
    writeI32(body, b->width);
    writeI32(body, b->height);
    writeI32(body, b->kind);
    writeU32(body, b->tail);
  }
}

// --- Puzzle area (7873): five i32 copied by declaredSize ---

void ProjectPresentation::readPuzzleArea(ByteStream& body) {
  constexpr int32_t kSize = 20;
  const int32_t declared = readI32(body);
  // The stored bytes overlay the current fields, so a short record changes only what it covers;
  // bytes beyond the five fields are skipped.
  int32_t fields[5] = {puzzleArea.left, puzzleArea.top, puzzleArea.width, puzzleArea.height,
                       puzzleArea.extra};
  uint8_t raw[kSize];
  // Lays the current fields out as little-endian bytes, the stored order, whatever the machine's
  // own order is: a left of 300 becomes 2C 01 00 00.
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 4; ++k)
      raw[i * 4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(fields[i]) >> (8 * k));
  // A declared size of 8 replaces left and top only, 24 copies 20 bytes and skips 4, and a
  // negative size copies nothing.
  const int32_t copied = declared < 0 ? 0 : (declared > kSize ? kSize : declared);
  body.readBuffer(raw, copied);
  if (declared > kSize) body.skip(declared - kSize);
  for (int i = 0; i < 5; ++i) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= uint32_t{raw[i * 4 + k]} << (8 * k);
    fields[i] = static_cast<int32_t>(v);
  }
  // The fifth field is itself a count of further bytes, which must be passed over before the
  // record is complete. The fields are assigned only after that.
  if (fields[4] != 0) body.skip(static_cast<uint32_t>(fields[4]));
  puzzleArea = PuzzleArea{fields[0], fields[1], fields[2], fields[3], fields[4]};
}

void ProjectPresentation::writePuzzleArea(ByteStream& body) const {
  // Must come before the head, since a record without content would leave a bare tag and size in
  // the stream.
  if (puzzleArea.width == 0 || puzzleArea.height == 0) return;
  writeHead(body, presentation_tag::kPuzzleArea, 20);
  writeI32(body, puzzleArea.left);
  writeI32(body, puzzleArea.top);
  writeI32(body, puzzleArea.width);
  writeI32(body, puzzleArea.height);
  writeI32(body, 0);  // a skipped Extra: its bytes were not kept
}

// --- About picture (7874) ---

void ProjectPresentation::readAboutPicture(ByteStream& body) {
  readI32(body);
  const std::vector<uint8_t> picture = readBlock(body);
  const uint32_t extra = readSkippedExtra(body);
  if (!picture.empty()) {
    // Like the old skin bitmap, the picture grows with each record of this tag. It is then rewound
    // so that the next reader of the stream starts at its first byte.
    aboutPicture.seek(0, SeekOrigin::End);
    aboutPicture.writeExactly(picture.data(), static_cast<int64_t>(picture.size()));
    aboutPicture.setPosition(0);
  }
  aboutPictureExtra = extra;
}

void ProjectPresentation::writeAboutPicture(ByteStream& body) const {
  writeHead(body, presentation_tag::kAboutPicture, uint64_t{aboutPicture.bytes().size()} + 8);
  writeBlock(body, aboutPicture);
  writeU32(body, 0);
}

// --- Skin (7876) ---

void ProjectPresentation::readSkin(ByteStream& body) {
  readI32(body);
  auto skin = newSkin();
  skin->id = readU32(body);
  skin->windowStyle = readU16(body);
  appendBlock(body, skin->bitmap);
  skin->bitmap.setPosition(0);
  // Stored only: no bytes follow on its account, unlike the extras read through readSkippedExtra.
  // The next field starts right here.
  skin->extra = readU32(body);
  const int32_t n = readI32(body);
  // Bounds the count before reserve allocates for it. The product is 64-bit because a count of
  // 1073741824 times 4 would not fit in 32 bits. Five ids need 20 remaining bytes.
  if (n < 0 || int64_t{n} * 4 > body.remaining()) throw ReadError();
  skin->buttonIDs.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) skin->buttonIDs.push_back(readU32(body));
  skin->left = readI32(body);
  skin->top = readI32(body);
  skin->width = readI32(body);
  skin->height = readI32(body);
  skin->areaExtra = readI32(body);
  skin->tail = readU32(body);
  skins.push_back(std::move(skin));
}

void ProjectPresentation::writeSkins(ByteStream& body) const {
  for (const auto& skin : skins) {
    const uint64_t n = skin->buttonIDs.size();
    // The 42 fixed bytes are id 4, style 2, bitmap length 4, extra 4, button count 4, five area
    // fields 20 and tail 4. With 3 buttons and a 1000-byte bitmap the size is 1000 + 12 + 42 =
    // 1054.
    writeHead(body, presentation_tag::kSkin, uint64_t{skin->bitmap.bytes().size()} + 4 * n + 42);
    writeU32(body, skin->id);
    writeU16(body, skin->windowStyle);
    writeBlock(body, skin->bitmap);
    writeU32(body, skin->extra);
    writeI32(body, sizeField(n));
    for (uint32_t id : skin->buttonIDs) writeU32(body, id);
    writeI32(body, skin->left);
    writeI32(body, skin->top);
    writeI32(body, skin->width);
    writeI32(body, skin->height);
    writeI32(body, skin->areaExtra);
    writeU32(body, skin->tail);
  }
}

// --- Title (7877) and icon (7878): a block of length 0 keeps what was there ---

void ProjectPresentation::readTitle(ByteStream& body) {
  readI32(body);
  std::string text = readTextBlock(body);
  const uint32_t extra = readSkippedExtra(body);
  if (!text.empty()) title.title = std::move(text);
  // Taken over even when the text is empty, so the extra always belongs to the last record read.
  title.extra = extra;
}

void ProjectPresentation::writeTitle(ByteStream& body) const {
  writeHead(body, presentation_tag::kTitle, uint64_t{title.title.size()} + 8);
  writeBlock(body, title.title);
  writeU32(body, 0);
}

void ProjectPresentation::readIcon(ByteStream& body) {
  readI32(body);
  std::vector<uint8_t> bytes = readBlock(body);
  const uint32_t extra = readSkippedExtra(body);
  // Replaces the whole stream, so with several icon records the last nonempty one wins, unlike the
  // appended pictures.
  if (!bytes.empty()) icon = MemoryStream(std::move(bytes));
  iconExtra = extra;
}

void ProjectPresentation::writeIcon(ByteStream& body) const {
  writeHead(body, presentation_tag::kIcon, uint64_t{icon.bytes().size()} + 8);
  writeBlock(body, icon);
  writeU32(body, 0);
}

// --- Window options (7879) ---

void ProjectPresentation::readWindowOptions(ByteStream& body) {
  readI32(body);
  // Both bytes wait in locals until the extra has been skipped, since a failure there must not
  // leave half of the options changed.
  const uint8_t storedSoundOn = readU8(body);
  const uint8_t storedPosition = readU8(body);
  windowExtra = readSkippedExtra(body);
  soundOn = storedSoundOn;
  position = storedPosition;
}

void ProjectPresentation::writeWindowOptions(ByteStream& body) const {
  writeHead(body, presentation_tag::kWindowOptions, 6);
  writeU8(body, soundOn);
  writeU8(body, position);
  writeU32(body, 0);
}

// --- Clock display (7883) ---

void ProjectPresentation::readClockDisplay(ByteStream& body) {
  readI32(body);
  auto c = std::make_unique<ClockDisplay>();
  // Clock displays have no PresentationIdKind, so the id comes straight from the record and none
  // is drawn beforehand.
  c->id = readU32(body);
  c->skinId = readU32(body);
  c->left = readI32(body);
  c->top = readI32(body);
  c->width = readI32(body);
  c->height = readI32(body);
  c->transparent = readU8(body);
  c->flag = readU8(body);
  c->color = readI32(body);
  // The font's color is stored ahead of its name, apart from the other font fields. Moving this
  // line down to them would shift every field after it.
  c->font.color = readI32(body);
  c->font.name = readTextBlock(body);
  c->font.height = readI32(body);
  c->font.size = readI32(body);
  c->font.style = readU8(body);
  appendBlock(body, c->data);
  c->data.setPosition(0);
  clockDisplays.push_back(std::move(c));
}

void ProjectPresentation::writeClockDisplays(ByteStream& body) const {
  for (const auto& c : clockDisplays) {
    // The 51 fixed bytes are six 4-byte fields (24), two flags (2), two colors (8), the name
    // length (4), font height and size (8), the style (1) and the data length (4).
    writeHead(body, presentation_tag::kClockDisplay,
              uint64_t{c->data.bytes().size()} + c->font.name.size() + 51);
    writeU32(body, c->id);
    writeU32(body, c->skinId);
    writeI32(body, c->left);
    writeI32(body, c->top);
    writeI32(body, c->width);
    writeI32(body, c->height);
    writeU8(body, c->transparent);
    writeU8(body, c->flag);
    writeI32(body, c->color);
    writeI32(body, c->font.color);
    writeBlock(body, c->font.name);
    writeI32(body, c->font.height);
    writeI32(body, c->font.size);
    writeU8(body, c->font.style);
    writeBlock(body, c->data);
  }
}

// --- Button action (7893) ---

void ProjectPresentation::readButtonAction(ByteStream& body) {
  readI32(body);
  auto a = newButtonAction();
  a->id = readU32(body);
  a->buttonId = readU32(body);
  loadScriptBlock(body, *a->script);
  a->extra = readU32(body);
  buttonActions.push_back(std::move(a));
}

void ProjectPresentation::writeButtonActions(ByteStream& body) const {
  for (const auto& a : buttonActions) {
    const MemoryStream script = savedScript(a->script.get());
    // Ids, script length and extra make up the 16 fixed bytes, so an action with no script bytes
    // declares exactly 16.
    writeHead(body, presentation_tag::kButtonAction, uint64_t{script.bytes().size()} + 16);
    writeU32(body, a->id);
    writeU32(body, a->buttonId);
    writeBlock(body, script);
    writeU32(body, a->extra);
  }
}

// --- High-score entry dialog (7897) ---

void ProjectPresentation::readHighscoreEntry(ByteStream& body) {
  readI32(body);
  // Works on a copy so that an empty html block keeps the current page while the other four fields
  // are still replaced, and so that a failed read changes nothing.
  HighScoreEntryLayout d = highscoreEntry;
  d.enabled = readU8(body);
  d.showListAfter = readU8(body);
  std::string html = readTextBlock(body);
  if (!html.empty()) d.html = std::move(html);
  d.width = readI32(body);
  d.height = readI32(body);
  highscoreEntry = std::move(d);
}

void ProjectPresentation::writeHighscoreEntry(ByteStream& body) const {
  // Two flag bytes, the html length, width and height make 14. A 200-byte page declares 214.
  writeHead(body, presentation_tag::kHighscoreEntry, uint64_t{highscoreEntry.html.size()} + 14);
  writeU8(body, highscoreEntry.enabled);
  writeU8(body, highscoreEntry.showListAfter);
  writeBlock(body, highscoreEntry.html);
  writeI32(body, highscoreEntry.width);
  writeI32(body, highscoreEntry.height);
}

}  // namespace jig::package
