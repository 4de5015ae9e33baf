// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/session_test_util.h"

#include <gtest/gtest.h>

#include "app/all_layers.h"
#include "package/appended_data.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/paths.h"
#include "support/simple_templates.h"

// Builds the packages, executables and player input that the session tests run on. Pictures are
// encoded as JPEG, put into a PuzzleProject and written to bytes, which SessionRig stores in its
// temporary folder as an executable or a package file before start() constructs the GameSession.
// The board helpers then edit pieces directly and send mouse events through the fake window
// system, so a win passes through the real drop handling. Files, arguments and dialog answers have
// to be in place before the step that uses them.
Bytes testJpeg(int32_t w, int32_t h, uint32_t seed) {
  Bitmap32 bmp(w, h);
  // The divisors are at least 1, so a picture one pixel wide or high does not divide by zero. At
  // width 120, x = 119 gives red 255. Blue is 60 for seed 0 and 100 for seed 1, and wraps from
  // seed 5 on (260 becomes 4).
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      bmp.setPixel(x, y, color32(uint8_t(x * 255 / std::max(1, w - 1)), uint8_t(y * 255 / std::max(1, h - 1)),
                                 uint8_t(40 * seed + 60)));
  return encodeJpeg(bmp);
}

ProjectPicture& addTestPicture(PuzzleProject& p, const std::string& name, int32_t w, int32_t h, uint32_t seed) {
  ProjectPicture& picture = p.addPicture(kPictureKindPuzzle);
  const Bytes jpeg = testJpeg(w, h, seed);
  picture.data.writeExactly(jpeg.data(), int64_t(jpeg.size()));
  picture.data.setPosition(0);
  picture.name = name;
  return picture;
}

namespace {
// Writes the library on the first call and hands out the same path afterwards. The folder is
// static too, so the file outlives each package built from it.
const std::string& libraryPath() {
  static TempDir dir;
  static const std::string kPath = [] {
    const std::string file = dir.file("all.qvjc");
    writeFileBytes(file, simpleLibraryBytes(typicalLibrarySizes()));
    return file;
  }();
  return kPath;
}
}  // namespace

Bytes makePackage(int pictures, const std::function<void(PuzzleProject&)>& edit) {
  PuzzleProject p;
  p.setTemplateLibraryPath(libraryPath());
  for (int i = 0; i < pictures; ++i) addTestPicture(p, "picture " + std::to_string(i + 1), 120, 90, uint32_t(i));
  p.pictureLevels.clear();
  p.numPiecesMin = 0;
  p.numPiecesMax = 24;
  p.title.title = "Test Puzzle";
  // Runs last, so a test can override every default set above.
  if (edit) edit(p);
  MemoryStream s;
  p.writeTo(s);
  return s.bytes();
}

// Unlike in makePackage, edit must be callable: an empty function would throw here.
Bytes repack(const Bytes& package, const std::function<void(PuzzleProject&)>& edit) {
  PuzzleProject p;
  p.setTemplateLibraryPath("");
  MemoryStream in(package);
  p.readFrom(in);
  edit(p);
  MemoryStream out;
  p.writeTo(out);
  return out.bytes();
}

void addScript(ScriptAction& action, int32_t id) { action.addScript().setId(id); }

void addTextScript(ScriptAction& action, int32_t id, const std::string& text) {
  ScriptCall& s = action.addScript();
  s.setId(id);
  s.addTextParameter(text);
}

std::unique_ptr<ScriptArguments> intParam(int32_t v) {
  auto p = std::make_unique<ScriptArguments>();
  p->append(argument_kind::kInteger, 4, &v);
  return p;
}

std::unique_ptr<ScriptArguments> textParam(const std::string& s) {
  auto p = std::make_unique<ScriptArguments>();
  // The length comes from the string, without a terminating zero: "ab" is stored with size 2.
  p->append(argument_kind::kText, int32_t(s.size()), s.data());
  return p;
}

void expectRankedWin(FakeWindowSystem& ws, const std::string& name) {
  // The name is captured by value because the handler runs after this function has returned.
  ws.onDialog(DialogKind::NameEntry, [name](DialogModel& d) {
    static_cast<NameEntryDialogModel&>(d).name = name;
    d.buttonClick(0);
  });
  ws.onDialog(DialogKind::RoundEnd);
  ws.onDialog(DialogKind::HighScoreList);
}

SessionRig::SessionRig() { ws.exePath = dir.file("game"); }

// Ends the session while the window system it refers to and the sound log still exist.
SessionRig::~SessionRig() { main.reset(); }

void SessionRig::writeExe(const Bytes& packageBytes) {
  const Bytes stub = {0x7F, 'E', 'L', 'F', 1, 2, 3, 4, 5, 6, 7, 8};
  if (packageBytes.empty()) {
    writeFileBytes(ws.exePath, stub);
    return;
  }
  MemoryStream source(stub), target, package(packageBytes), extra;
  // A failed assertion returns from this function, leaving no new executable behind.
  ASSERT_TRUE(writeExecutable(source, target, package, extra));
  writeFileBytes(ws.exePath, target.bytes());
}

std::string SessionRig::writePackageFile(const Bytes& package, const std::vector<std::string>& extra,
                                         const std::string& name) {
  const std::string file = dir.file(name);
  writeFileBytes(file, package);
  // Replaces the arguments of an earlier call instead of adding to them.
  ws.args = {file};
  ws.args.insert(ws.args.end(), extra.begin(), extra.end());
  return file;
}

GameSession& SessionRig::start() { return start(std::make_unique<RecordingSounds>(soundLog)); }

GameSession& SessionRig::start(std::unique_ptr<SessionSoundPlayers> players) {
  // A stub is written only when the executable is missing and its path begins with the rig's
  // folder; a path set elsewhere by a test is left alone.
  if (!fileExists(ws.exePath) && ws.exePath.rfind(dir.path(), 0) == 0) writeExe();
  main = std::make_unique<GameSession>(ws, std::move(players));
  return *main;
}

void SessionRig::stop() { main.reset(); }

PuzzleBoard& SessionRig::engine() {
  if (!main || !main->board()) throw std::runtime_error("no round is running");
  return *main->board();
}

void SessionRig::solveAllBut(int32_t row, int32_t col, int32_t offset) {
  PuzzleBoard& e = engine();
  for (int32_t r = 0; r < e.piecesY(); ++r)
    for (int32_t c = 0; c < e.piecesX(); ++c) {
      Piece& p = e.piece(r, c);
      p.quarterTurns = 0;
      // The whole picture is shifted by (100, 50), which keeps the pieces' relative places right.
      // With the default offset, a loose piece with home (0, 0) lies at (103, 53).
      p.x = p.homeX + 100;
      p.y = p.homeY + 50;
      p.state = 1;
      if (r == row && c == col) {
        p.x += offset;
        p.y += offset;
        p.state = 0;
      }
    }
  // The neighbours of the loose piece are not joined to it, so it has no group yet.
  e.redraw(true);
}

bool SessionRig::dropPiece(int32_t row, int32_t col) {
  PuzzleBoard& e = engine();
  const Piece& p = e.piece(row, col);
  // Through the view: a round with an area of its own shows it scaled.
  const BoardView& v = e.view();
  const Rect shown = v.shownBox(Rect{p.x, p.y, p.x + p.width, p.y + p.height});
  for (int32_t y = shown.top; y < shown.bottom; ++y)
    for (int32_t x = shown.left; x < shown.right; ++x) {
      const Point b = v.boardPoint(x, y);
      // A hit holds the column in x and the row in y. Pixels of the box that belong to another
      // piece or to none are passed over.
      const Point hit = e.hitTest(b.x, b.y);
      if (hit.x != col || hit.y != row) continue;
      ws.view.mouseDown(x, y, MouseButton::Left, key_modifier::kLeftButton);
      ws.view.area.mouseMove(x + 1, y + 1, key_modifier::kLeftButton);
      ws.view.area.mouseUp(x + 1, y + 1, MouseButton::Left, 0);
      return true;
    }
  return false;
}

void SessionRig::winByDrop() {
  // Handlers for the win's dialogs have to be registered before this call, since runPosted() below
  // lets them open.
  solveAllBut(0, 0);
  ASSERT_TRUE(dropPiece(0, 0));
  ws.runPosted();
}
