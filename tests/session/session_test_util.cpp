// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/session_test_util.h"

#include <gtest/gtest.h>

#include "package/appended_data.h"
#include "support/simple_templates.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/files.h"

Bytes TestJpeg(int32_t W, int32_t H, uint32_t Seed) {
  TBitmap32 bmp(W, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x)
      bmp.SetPixel(x, y, Color32(uint8_t(x * 255 / std::max(1, W - 1)), uint8_t(y * 255 / std::max(1, H - 1)),
                                 uint8_t(40 * Seed + 60)));
  return EncodeJpeg(bmp);
}

TBMPData& AddTestPicture(TJigsawProject2& p, const std::string& Name, int32_t W, int32_t H, uint32_t Seed) {
  TBMPData& picture = p.AddPicture(kPictureKindPuzzle);
  const Bytes jpeg = TestJpeg(W, H, Seed);
  picture.Data.WriteBuffer(jpeg.data(), int64_t(jpeg.size()));
  picture.Data.SetPosition(0);
  picture.Name = Name;
  return picture;
}

namespace {
const std::string& LibraryPath() {
  static TempDir dir;
  static const std::string path = [] {
    const std::string file = dir.File("all.qvjc");
    WriteFileBytes(file, SimpleLibraryBytes(TypicalLibrarySizes()));
    return file;
  }();
  return path;
}
}  // namespace

Bytes MakePackage(int Pictures, const std::function<void(TJigsawProject2&)>& Edit) {
  TJigsawProject2 p;
  p.SetTemplateLibraryPath(LibraryPath());
  for (int i = 0; i < Pictures; ++i) AddTestPicture(p, "picture " + std::to_string(i + 1), 120, 90, uint32_t(i));
  p.FPictureLevels.clear();
  p.FNumPiecesMin = 0;
  p.FNumPiecesMax = 24;
  p.FTitle.Title = "Test Puzzle";
  if (Edit) Edit(p);
  TMemoryStream s;
  p.SaveToStream(s);
  return s.Bytes();
}

Bytes Repack(const Bytes& Package, const std::function<void(TJigsawProject2&)>& Edit) {
  TJigsawProject2 p;
  p.SetTemplateLibraryPath("");
  TMemoryStream in(Package);
  p.LoadFromStream(in);
  Edit(p);
  TMemoryStream out;
  p.SaveToStream(out);
  return out.Bytes();
}

void AddScript(TActionItem& Action, int32_t ID) { Action.AddScript().SetID(ID); }

void AddTextScript(TActionItem& Action, int32_t ID, const std::string& Text) {
  TScriptItem& s = Action.AddScript();
  s.SetID(ID);
  s.AddTextParameter(Text);
}

std::unique_ptr<TScriptParameter> IntParam(int32_t V) {
  auto p = std::make_unique<TScriptParameter>();
  p->Add(spkInteger, 4, &V);
  return p;
}

std::unique_ptr<TScriptParameter> TextParam(const std::string& S) {
  auto p = std::make_unique<TScriptParameter>();
  p->Add(spkText, int32_t(S.size()), S.data());
  return p;
}

SessionRig::SessionRig() { WS.ExePath = Dir.File("game"); }

SessionRig::~SessionRig() { Main.reset(); }

void SessionRig::WriteExe(const Bytes& Package) {
  const Bytes stub = {0x7F, 'E', 'L', 'F', 1, 2, 3, 4, 5, 6, 7, 8};
  if (Package.empty()) {
    WriteFileBytes(WS.ExePath, stub);
    return;
  }
  TMemoryStream source(stub), target, package(Package), extra;
  ASSERT_TRUE(WriteExecutable(source, target, package, extra));
  WriteFileBytes(WS.ExePath, target.Bytes());
}

std::string SessionRig::WritePackageFile(const Bytes& Package, const std::vector<std::string>& Extra,
                                         const std::string& Name) {
  const std::string file = Dir.File(Name);
  WriteFileBytes(file, Package);
  WS.Args = {file};
  WS.Args.insert(WS.Args.end(), Extra.begin(), Extra.end());
  return file;
}

TfrmMain& SessionRig::Start() { return Start(std::make_unique<TRecordingSounds>(SoundLog)); }

TfrmMain& SessionRig::Start(std::unique_ptr<ISessionSoundPlayers> Players) {
  if (!FileExists(WS.ExePath) && WS.ExePath.rfind(Dir.Path(), 0) == 0) WriteExe();
  Main = std::make_unique<TfrmMain>(WS, std::move(Players));
  return *Main;
}

void SessionRig::Stop() { Main.reset(); }

TSpriteDraw& SessionRig::Engine() {
  if (!Main || !Main->Engine()) throw std::runtime_error("no round is running");
  return *Main->Engine();
}

void SessionRig::SolveAllBut(int32_t Row, int32_t Col, int32_t Offset) {
  TSpriteDraw& e = Engine();
  for (int32_t r = 0; r < e.PiecesY(); ++r)
    for (int32_t c = 0; c < e.PiecesX(); ++c) {
      TPieceRec& p = e.Piece(r, c);
      p.Rotation = 0;
      p.X = p.HomeX + 100;
      p.Y = p.HomeY + 50;
      p.State = 1;
      if (r == Row && c == Col) {
        p.X += Offset;
        p.Y += Offset;
        p.State = 0;
      }
    }
  // The neighbours of the loose piece are not joined to it, so it has no group yet.
  e.Redraw(true);
}

bool SessionRig::DropPiece(int32_t Row, int32_t Col) {
  TSpriteDraw& e = Engine();
  const TPieceRec& p = e.Piece(Row, Col);
  for (int32_t y = p.Y; y < p.Y + p.Height; ++y)
    for (int32_t x = p.X; x < p.X + p.Width; ++x) {
      const TPoint hit = e.HitTest(x, y);
      if (hit.X != Col || hit.Y != Row) continue;
      WS.View.MouseDown(x, y, mbLeft, ssLeft);
      WS.View.Area.MouseMove(x + 1, y + 1, ssLeft);
      WS.View.Area.MouseUp(x + 1, y + 1, mbLeft, 0);
      return true;
    }
  return false;
}

void SessionRig::WinByDrop() {
  SolveAllBut(0, 0);
  ASSERT_TRUE(DropPiece(0, 0));
  WS.RunPosted();
}
