// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/presentation.h"

#include <cstring>
#include <limits>

#include "package/presentation_blocks.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"

namespace presentation_io {

int32_t ReadBlockLength(TStream& s) {
  const int32_t n = ReadInt(s);
  if (n < 0 || n > s.Remaining()) throw EReadError();
  return n;
}

std::vector<uint8_t> ReadBlock(TStream& s) { return ReadBytes(s, ReadBlockLength(s)); }

std::string ReadTextBlock(TStream& s) { return ReadChars(s, ReadBlockLength(s)); }

void AppendBlock(TStream& s, TMemoryStream& target) {
  const int32_t n = ReadBlockLength(s);
  if (n == 0) return;
  target.Seek(0, TSeekOrigin::soEnd);
  target.CopyFrom(s, n);
}

void WriteBlock(TStream& s, const void* data, uint64_t size) {
  WriteInt(s, SizeField(size));
  if (size > 0) s.WriteBuffer(data, static_cast<int64_t>(size));
}

int32_t SizeField(uint64_t size) {
  if (size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) throw EWriteError();
  return static_cast<int32_t>(size);
}

uint32_t ReadSkippedExtra(TStream& s) {
  const uint32_t extra = ReadDWord(s);
  s.Skip(extra);
  return extra;
}

void WriteHead(TStream& s, uint16_t tag, uint64_t declaredSize) {
  WriteUWord(s, tag);
  WriteInt(s, SizeField(declaredSize));
}

void LoadScriptBlock(TStream& s, TScriptItem& script) {
  const int32_t n = ReadBlockLength(s);
  if (n == 0) return;
  TMemoryStream block;
  block.CopyFrom(s, n);
  block.SetPosition(0);
  script.LoadFromStream(block);
}

TMemoryStream SavedScript(const TScriptItem* script) {
  TMemoryStream m;
  if (script) script->SaveToStream(m);
  return m;
}

}  // namespace presentation_io

using namespace presentation_io;

TProjectPresentation::~TProjectPresentation() = default;

bool TProjectPresentation::ReadPresentationRecord(uint16_t tag, TStream& body) {
  switch (tag) {
    case PresentationTag::OldMenuList:
      ReadOldMenuList(body);
      return true;
    case PresentationTag::WindowStyle:
      ReadWindowStyle(body);
      return true;
    case PresentationTag::SkinButton:
      ReadSkinButton(body);
      return true;
    case PresentationTag::PuzzleArea:
      ReadPuzzleArea(body);
      return true;
    case PresentationTag::AboutPicture:
      ReadAboutPicture(body);
      return true;
    case PresentationTag::Skin:
      ReadSkin(body);
      return true;
    case PresentationTag::Title:
      ReadTitle(body);
      return true;
    case PresentationTag::Icon:
      ReadIcon(body);
      return true;
    case PresentationTag::WindowOptions:
      ReadWindowOptions(body);
      return true;
    case PresentationTag::OldMenuTree:
      ReadMenuTree(body, false);
      return true;
    case PresentationTag::ClockDisplay:
      ReadClockDisplay(body);
      return true;
    case PresentationTag::MenuTree:
      ReadMenuTree(body, true);
      return true;
    case PresentationTag::ButtonAction:
      ReadButtonAction(body);
      return true;
    case PresentationTag::HighscoreEntry:
      ReadHighscoreEntry(body);
      return true;
    default:
      return false;
  }
}

void TProjectPresentation::WritePresentationRecord(uint16_t tag, TStream& body) const {
  switch (tag) {
    case PresentationTag::WindowStyle:
      WriteWindowStyle(body);
      break;
    case PresentationTag::SkinButton:
      WriteSkinButtons(body);
      break;
    case PresentationTag::PuzzleArea:
      WritePuzzleArea(body);
      break;
    case PresentationTag::AboutPicture:
      WriteAboutPicture(body);
      break;
    case PresentationTag::Skin:
      WriteSkins(body);
      break;
    case PresentationTag::Title:
      WriteTitle(body);
      break;
    case PresentationTag::Icon:
      WriteIcon(body);
      break;
    case PresentationTag::WindowOptions:
      WriteWindowOptions(body);
      break;
    case PresentationTag::ClockDisplay:
      WriteClockDisplays(body);
      break;
    case PresentationTag::MenuTree:
      WriteMenuTree(body);
      break;
    case PresentationTag::ButtonAction:
      WriteButtonActions(body);
      break;
    case PresentationTag::HighscoreEntry:
      WriteHighscoreEntry(body);
      break;
    default:
      break;  // the old menu records are read only
  }
}

void TProjectPresentation::ClearPresentationLists() {
  FMenus.clear();
  FMenuTree.clear();
  FSkins.clear();
  FSkinButtons.clear();
  FButtonActions.clear();
  FClockDisplays.clear();
}

std::unique_ptr<TSkinRec> TProjectPresentation::NewSkin() {
  auto skin = std::make_unique<TSkinRec>();
  skin->ID = NewPresentationID(TPresentationIDKind::pkSkin);
  return skin;
}

std::unique_ptr<TSkinButtonRec> TProjectPresentation::NewSkinButton() {
  auto button = std::make_unique<TSkinButtonRec>();
  button->ID = NewPresentationID(TPresentationIDKind::pkSkinButton);
  return button;
}

std::unique_ptr<TButtonActionRec> TProjectPresentation::NewButtonAction() {
  auto action = std::make_unique<TButtonActionRec>();
  action->ID = NewPresentationID(TPresentationIDKind::pkButtonAction);
  action->Script = std::make_unique<TScriptItem>(PresentationScriptOwner());
  return action;
}

bool TProjectPresentation::PresentationIDInUse(TPresentationIDKind kind, uint32_t id) const {
  auto inList = [id](const auto& list) {
    for (const auto& e : list)
      if (e->ID == id) return true;
    return false;
  };
  switch (kind) {
    case TPresentationIDKind::pkSkin:
      return inList(FSkins);
    case TPresentationIDKind::pkSkinButton:
      return inList(FSkinButtons);
    case TPresentationIDKind::pkButtonAction:
      return inList(FButtonActions);
    case TPresentationIDKind::pkMenuItem:
      break;
  }
  // Iterative walk: the tree may have been built by code deeper than any reader allows.
  std::vector<const TMenuExList*> pending{&FMenuTree};
  while (!pending.empty()) {
    const TMenuExList* list = pending.back();
    pending.pop_back();
    for (const auto& item : *list) {
      if (item->ID == id) return true;
      pending.push_back(&item->Children);
    }
  }
  return false;
}

// --- Window style (7870): i16 style, old skin bitmap block, skipped Extra ---

void TProjectPresentation::ReadWindowStyle(TStream& body) {
  if (ReadInt(body) < 1) return;
  const int16_t style = ReadWord(body);
  const std::vector<uint8_t> bitmap = ReadBlock(body);
  const uint32_t extra = ReadSkippedExtra(body);
  FWindowStyle = style;
  if (!bitmap.empty()) {
    FSkinBitmapOld.Seek(0, TSeekOrigin::soEnd);
    FSkinBitmapOld.WriteBuffer(bitmap.data(), static_cast<int64_t>(bitmap.size()));
  }
  FSkinOldExtra = extra;
}

void TProjectPresentation::WriteWindowStyle(TStream& body) const {
  WriteHead(body, PresentationTag::WindowStyle, uint64_t{FSkinBitmapOld.Bytes().size()} + 10);
  WriteWord(body, FWindowStyle);
  WriteBlock(body, FSkinBitmapOld);
  WriteDWord(body, 0);
}

// --- Skin button (7871): DeclaredSize is 16 more than the content ---

void TProjectPresentation::ReadSkinButton(TStream& body) {
  ReadInt(body);
  auto b = NewSkinButton();
  b->ID = ReadDWord(body);
  b->Left = ReadInt(body);
  b->Top = ReadInt(body);
  b->Normal = ReadBlock(body);
  b->Up = ReadBlock(body);
  b->Down = ReadBlock(body);
  b->Other = ReadBlock(body);
  b->Width = ReadInt(body);
  b->Height = ReadInt(body);
  b->Kind = ReadInt(body);
  b->Tail = ReadDWord(body);
  FSkinButtons.push_back(std::move(b));
}

void TProjectPresentation::WriteSkinButtons(TStream& body) const {
  for (const auto& b : FSkinButtons) {
    const uint64_t pixels = uint64_t{b->Normal.size()} + b->Up.size() + b->Down.size() + b->Other.size();
    WriteHead(body, PresentationTag::SkinButton, pixels + 60);
    WriteDWord(body, b->ID);
    WriteInt(body, b->Left);
    WriteInt(body, b->Top);
    WriteBlock(body, b->Normal);
    WriteBlock(body, b->Up);
    WriteBlock(body, b->Down);
    WriteBlock(body, b->Other);
    WriteInt(body, b->Width);
    WriteInt(body, b->Height);
    WriteInt(body, b->Kind);
    WriteDWord(body, b->Tail);
  }
}

// --- Puzzle area (7873): five i32 copied by DeclaredSize ---

void TProjectPresentation::ReadPuzzleArea(TStream& body) {
  constexpr int32_t kSize = 20;
  const int32_t declared = ReadInt(body);
  // The stored bytes overlay the current fields, so a short record changes only what it covers;
  // bytes beyond the five fields are skipped.
  int32_t fields[5] = {FPuzzleArea.Left, FPuzzleArea.Top, FPuzzleArea.Width, FPuzzleArea.Height,
                       FPuzzleArea.Extra};
  uint8_t raw[kSize];
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 4; ++k)
      raw[i * 4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(fields[i]) >> (8 * k));
  const int32_t copied = declared < 0 ? 0 : (declared > kSize ? kSize : declared);
  body.ReadBuffer(raw, copied);
  if (declared > kSize) body.Skip(declared - kSize);
  for (int i = 0; i < 5; ++i) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= uint32_t{raw[i * 4 + k]} << (8 * k);
    fields[i] = static_cast<int32_t>(v);
  }
  if (fields[4] != 0) body.Skip(static_cast<uint32_t>(fields[4]));
  FPuzzleArea = TPuzzleArea{fields[0], fields[1], fields[2], fields[3], fields[4]};
}

void TProjectPresentation::WritePuzzleArea(TStream& body) const {
  if (FPuzzleArea.Width == 0 || FPuzzleArea.Height == 0) return;
  WriteHead(body, PresentationTag::PuzzleArea, 20);
  WriteInt(body, FPuzzleArea.Left);
  WriteInt(body, FPuzzleArea.Top);
  WriteInt(body, FPuzzleArea.Width);
  WriteInt(body, FPuzzleArea.Height);
  WriteInt(body, 0);  // a skipped Extra: its bytes were not kept
}

// --- About picture (7874) ---

void TProjectPresentation::ReadAboutPicture(TStream& body) {
  ReadInt(body);
  const std::vector<uint8_t> picture = ReadBlock(body);
  const uint32_t extra = ReadSkippedExtra(body);
  if (!picture.empty()) {
    FAboutPicture.Seek(0, TSeekOrigin::soEnd);
    FAboutPicture.WriteBuffer(picture.data(), static_cast<int64_t>(picture.size()));
    FAboutPicture.SetPosition(0);
  }
  FAboutPictureExtra = extra;
}

void TProjectPresentation::WriteAboutPicture(TStream& body) const {
  WriteHead(body, PresentationTag::AboutPicture, uint64_t{FAboutPicture.Bytes().size()} + 8);
  WriteBlock(body, FAboutPicture);
  WriteDWord(body, 0);
}

// --- Skin (7876) ---

void TProjectPresentation::ReadSkin(TStream& body) {
  ReadInt(body);
  auto skin = NewSkin();
  skin->ID = ReadDWord(body);
  skin->WindowStyle = ReadUWord(body);
  AppendBlock(body, skin->Bitmap);
  skin->Bitmap.SetPosition(0);
  skin->Extra = ReadDWord(body);
  const int32_t n = ReadInt(body);
  if (n < 0 || int64_t{n} * 4 > body.Remaining()) throw EReadError();
  skin->ButtonIDs.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) skin->ButtonIDs.push_back(ReadDWord(body));
  skin->Left = ReadInt(body);
  skin->Top = ReadInt(body);
  skin->Width = ReadInt(body);
  skin->Height = ReadInt(body);
  skin->AreaExtra = ReadInt(body);
  skin->Tail = ReadDWord(body);
  FSkins.push_back(std::move(skin));
}

void TProjectPresentation::WriteSkins(TStream& body) const {
  for (const auto& skin : FSkins) {
    const uint64_t n = skin->ButtonIDs.size();
    WriteHead(body, PresentationTag::Skin, uint64_t{skin->Bitmap.Bytes().size()} + 4 * n + 42);
    WriteDWord(body, skin->ID);
    WriteUWord(body, skin->WindowStyle);
    WriteBlock(body, skin->Bitmap);
    WriteDWord(body, skin->Extra);
    WriteInt(body, SizeField(n));
    for (uint32_t id : skin->ButtonIDs) WriteDWord(body, id);
    WriteInt(body, skin->Left);
    WriteInt(body, skin->Top);
    WriteInt(body, skin->Width);
    WriteInt(body, skin->Height);
    WriteInt(body, skin->AreaExtra);
    WriteDWord(body, skin->Tail);
  }
}

// --- Title (7877) and icon (7878): a block of length 0 keeps what was there ---

void TProjectPresentation::ReadTitle(TStream& body) {
  ReadInt(body);
  std::string title = ReadTextBlock(body);
  const uint32_t extra = ReadSkippedExtra(body);
  if (!title.empty()) FTitle.Title = std::move(title);
  FTitle.Extra = extra;
}

void TProjectPresentation::WriteTitle(TStream& body) const {
  WriteHead(body, PresentationTag::Title, uint64_t{FTitle.Title.size()} + 8);
  WriteBlock(body, FTitle.Title);
  WriteDWord(body, 0);
}

void TProjectPresentation::ReadIcon(TStream& body) {
  ReadInt(body);
  std::vector<uint8_t> icon = ReadBlock(body);
  const uint32_t extra = ReadSkippedExtra(body);
  if (!icon.empty()) FIcon = TMemoryStream(std::move(icon));
  FIconExtra = extra;
}

void TProjectPresentation::WriteIcon(TStream& body) const {
  WriteHead(body, PresentationTag::Icon, uint64_t{FIcon.Bytes().size()} + 8);
  WriteBlock(body, FIcon);
  WriteDWord(body, 0);
}

// --- Window options (7879) ---

void TProjectPresentation::ReadWindowOptions(TStream& body) {
  ReadInt(body);
  const uint8_t soundOn = ReadByte(body);
  const uint8_t position = ReadByte(body);
  FWindowExtra = ReadSkippedExtra(body);
  FSoundOn = soundOn;
  FPosition = position;
}

void TProjectPresentation::WriteWindowOptions(TStream& body) const {
  WriteHead(body, PresentationTag::WindowOptions, 6);
  WriteByte(body, FSoundOn);
  WriteByte(body, FPosition);
  WriteDWord(body, 0);
}

// --- Clock display (7883) ---

void TProjectPresentation::ReadClockDisplay(TStream& body) {
  ReadInt(body);
  auto c = std::make_unique<TClockDisplayRec>();
  c->ID = ReadDWord(body);
  c->SkinID = ReadDWord(body);
  c->Left = ReadInt(body);
  c->Top = ReadInt(body);
  c->Width = ReadInt(body);
  c->Height = ReadInt(body);
  c->Transparent = ReadByte(body);
  c->Flag = ReadByte(body);
  c->Color = ReadInt(body);
  c->Font.Color = ReadInt(body);
  c->Font.Name = ReadTextBlock(body);
  c->Font.Height = ReadInt(body);
  c->Font.Size = ReadInt(body);
  c->Font.Style = ReadByte(body);
  AppendBlock(body, c->Data);
  c->Data.SetPosition(0);
  FClockDisplays.push_back(std::move(c));
}

void TProjectPresentation::WriteClockDisplays(TStream& body) const {
  for (const auto& c : FClockDisplays) {
    WriteHead(body, PresentationTag::ClockDisplay,
              uint64_t{c->Data.Bytes().size()} + c->Font.Name.size() + 51);
    WriteDWord(body, c->ID);
    WriteDWord(body, c->SkinID);
    WriteInt(body, c->Left);
    WriteInt(body, c->Top);
    WriteInt(body, c->Width);
    WriteInt(body, c->Height);
    WriteByte(body, c->Transparent);
    WriteByte(body, c->Flag);
    WriteInt(body, c->Color);
    WriteInt(body, c->Font.Color);
    WriteBlock(body, c->Font.Name);
    WriteInt(body, c->Font.Height);
    WriteInt(body, c->Font.Size);
    WriteByte(body, c->Font.Style);
    WriteBlock(body, c->Data);
  }
}

// --- Button action (7893) ---

void TProjectPresentation::ReadButtonAction(TStream& body) {
  ReadInt(body);
  auto a = NewButtonAction();
  a->ID = ReadDWord(body);
  a->ButtonID = ReadDWord(body);
  LoadScriptBlock(body, *a->Script);
  a->Extra = ReadDWord(body);
  FButtonActions.push_back(std::move(a));
}

void TProjectPresentation::WriteButtonActions(TStream& body) const {
  for (const auto& a : FButtonActions) {
    const TMemoryStream script = SavedScript(a->Script.get());
    WriteHead(body, PresentationTag::ButtonAction, uint64_t{script.Bytes().size()} + 16);
    WriteDWord(body, a->ID);
    WriteDWord(body, a->ButtonID);
    WriteBlock(body, script);
    WriteDWord(body, a->Extra);
  }
}

// --- High-score entry dialog (7897) ---

void TProjectPresentation::ReadHighscoreEntry(TStream& body) {
  ReadInt(body);
  TCustomHighscoreEntryDlg d = FHighscoreEntry;
  d.Enabled = ReadByte(body);
  d.ShowListAfter = ReadByte(body);
  std::string html = ReadTextBlock(body);
  if (!html.empty()) d.Html = std::move(html);
  d.Width = ReadInt(body);
  d.Height = ReadInt(body);
  FHighscoreEntry = std::move(d);
}

void TProjectPresentation::WriteHighscoreEntry(TStream& body) const {
  WriteHead(body, PresentationTag::HighscoreEntry, uint64_t{FHighscoreEntry.Html.size()} + 14);
  WriteByte(body, FHighscoreEntry.Enabled);
  WriteByte(body, FHighscoreEntry.ShowListAfter);
  WriteBlock(body, FHighscoreEntry.Html);
  WriteInt(body, FHighscoreEntry.Width);
  WriteInt(body, FHighscoreEntry.Height);
}
