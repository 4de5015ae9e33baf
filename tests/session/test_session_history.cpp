// SPDX-License-Identifier: GPL-2.0-or-later
// Undo, redo and gathering as the player reaches them: keys in every package, script IDs from
// 100 on, the cheats a solve taken back takes back, and the events that clear the history.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "package/puzzle_project.h"
#include "platform/desktop/key_codes.h"
#include "scripts/script_actions.h"
#include "session/session_test_util.h"
#include "support/test_files.h"

namespace {

// Flattens the board row by row, so two snapshots are equal only if each piece stands at the same
// point in the same grid order. Only x and y are taken; a change to a piece that leaves it in
// place goes unseen here.
std::vector<Point> positions(const PuzzleBoard& e) {
  std::vector<Point> out;
  for (const auto& row : e.pieces())
    for (const Piece& p : row) out.push_back(Point{p.x, p.y});
  return out;
}

// Goes through the session's script executor instead of calling the session's methods, so the
// mapping from ID to command is tested along with the command.
void run(GameSession& main, int32_t id) {
  ScriptCall script;
  script.setId(id);
  script.execute(main.scriptExecutor());
}

}  // namespace

TEST(SessionHistory, KeysUndoRedoAndGatherInAPackageWithoutMenus) {
  SessionRig rig;
  // With an empty menu tree no menu entry can supply the shortcuts; the keys have to work by
  // themselves.
  rig.writeExe(makePackage(1, [](PuzzleProject& p) { p.menuTree.clear(); }));
  GameSession& main = rig.start();
  ASSERT_TRUE(main.project()->menuTree.empty());
  const std::vector<Point> start = positions(rig.engine());
  rig.ws.view.pressKey('A', key_modifier::kCtrl);
  rig.ws.view.pressKey(key_code::kRight);
  const std::vector<Point> nudged = positions(rig.engine());
  // If the nudge moved nothing, both snapshots would be equal and the table below could not tell
  // an undo from a redo.
  ASSERT_NE(nudged, start);
  struct Case {
    uint16_t key;
    KeyModifiers shift;
    bool undone;
  };
  // The presses build on each other: back to start, forward to nudged, back again, forward again.
  // The order matters, as each redo needs the undo just before it.
  const Case cases[] = {
      {'Z', key_modifier::kCtrl, true},
      {'Z', key_modifier::kCtrl | key_modifier::kShift, false},
      {'Z', key_modifier::kCtrl, true},
      {'Y', key_modifier::kCtrl, false},
  };
  for (const Case& c : cases) {
    rig.ws.view.pressKey(c.key, c.shift);
    EXPECT_EQ(positions(rig.engine()), c.undone ? start : nudged) << char(c.key) << " " << int(c.shift);
  }
  rig.ws.view.pressKey('D', key_modifier::kCtrl);
  rig.ws.view.pressKey('E', key_modifier::kCtrl);
  // The redone nudge is one of the two steps counted, so Ctrl+D and Ctrl+E together may add no
  // more than one.
  EXPECT_EQ(rig.engine().history().undoCount(), 2u);
  rig.ws.view.pressKey('E', key_modifier::kCtrl | key_modifier::kShift);
  // Read from the history instead of written as a number: the check only asks that Ctrl+Z takes
  // off exactly one step, whatever Ctrl+Shift+E has recorded.
  const size_t steps = rig.engine().history().undoCount();
  rig.ws.view.pressKey('Z', key_modifier::kCtrl);
  EXPECT_EQ(rig.engine().history().undoCount(), steps - 1);
}

TEST(SessionHistory, ScriptIDsFromAHundredRunTheCommands) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  GameSession& main = rig.start();
  PuzzleBoard& e = rig.engine();
  const std::vector<Point> start = positions(e);
  run(main, script_id::kGatherEdges);
  const std::vector<Point> gathered = positions(e);
  EXPECT_NE(gathered, start);
  run(main, script_id::kUndo);
  EXPECT_EQ(positions(e), start);
  run(main, script_id::kRedo);
  EXPECT_EQ(positions(e), gathered);
  run(main, script_id::kSpreadPieces);
  // The redone gathering and the spreading make two steps.
  EXPECT_EQ(e.history().undoCount(), 2u);
  // Their neighbours are no commands.
  for (int32_t id : {99, 104}) {
    // One more recorded step would make the count 3 and an undo would make it 1, so an unchanged 2
    // rules out both.
    run(main, id);
    EXPECT_EQ(e.history().undoCount(), 2u);
    EXPECT_TRUE(e.history().canUndo());
  }
}

TEST(SessionHistory, ASolveTakenBackIsNoCheat) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  GameSession& main = rig.start();
  main.onePieceSolve();
  // Runs the fake clock well on, so that whatever the solve does over time has ended before the
  // count is read.
  rig.ws.advanceTime(20000);
  ASSERT_EQ(main.cheatCount(), 1);
  main.undoMove();
  EXPECT_EQ(main.cheatCount(), 0);
  main.redoMove();
  EXPECT_EQ(main.cheatCount(), 1);
  // The redo has put the count back to 1. Without this last undo the win below would come from a
  // round with a cheat in it.
  main.undoMove();
  // The round is clean again: its win ranks.
  expectRankedWin(rig.ws);
  rig.winByDrop();
  ASSERT_EQ(rig.ws.dialogsOf(DialogKind::RoundEnd).size(), 1u);
  EXPECT_EQ(rig.ws.dialogsOf(DialogKind::RoundEnd)[0].fields.at("Headline"), "You Win!");
}

TEST(SessionHistory, AnAutoSolveUndoneOnItsWayLeavesTheCountAsItWas) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  GameSession& main = rig.start();
  // One cheat stands before the auto solve, so the undo further down has to bring the count back
  // to 1; simply resetting it to 0 would fail.
  main.onePieceSolve();
  rig.ws.advanceTime(20000);
  const std::vector<Point> before = positions(rig.engine());
  main.autoSolve(false);
  // The full count is there before any time has passed, and it is the piece total, not one more,
  // although one piece was solved earlier.
  ASSERT_EQ(main.cheatCount(), rig.engine().piecesTotal());
  // A short step only, so that the undo arrives while the auto solve is still running. It must
  // stop the solve and also put back what has moved by then.
  rig.ws.advanceTime(40);
  main.undoMove();
  EXPECT_EQ(main.cheatCount(), 1);
  EXPECT_FALSE(rig.engine().autoSolving());
  EXPECT_EQ(positions(rig.engine()), before);
  // Done again, it is the whole solve at once, and its win is a cheat's.
  rig.ws.onDialog(DialogKind::RoundEnd);
  rig.ws.onDialog(DialogKind::HighScoreList);
  main.redoMove();
  EXPECT_EQ(main.cheatCount(), rig.engine().piecesTotal());
  // No time is advanced after the redo: the posted work alone has to lead to the round-end dialog.
  rig.ws.runPosted();
  ASSERT_EQ(rig.ws.dialogsOf(DialogKind::RoundEnd).size(), 1u);
  EXPECT_NE(rig.ws.dialogsOf(DialogKind::RoundEnd)[0].fields.at("Headline"), "You Win!");
}

TEST(SessionHistory, ClearedByANewRoundAnOpenedGameAndAWin) {
  struct Case {
    const char* name;
    std::function<void(SessionRig&, GameSession&, const std::string& saved)> event;
  };
  const Case cases[] = {
      {"a new round", [](SessionRig&, GameSession& main, const std::string&) { main.newGame(); }},
      {"an opened game",
       [](SessionRig& rig, GameSession& main, const std::string& saved) {
         rig.ws.openAnswers.push_back({saved, 1});
         main.chooseAndOpenSavedGame();
       }},
      {"a win",
       [](SessionRig& rig, GameSession&, const std::string&) {
         rig.solveAllBut(0, 0);
         // The last piece is dropped by hand, so the win comes from a move that could itself have
         // been recorded as a step.
         ASSERT_TRUE(rig.dropPiece(0, 0));
         EXPECT_TRUE(rig.engine().finished());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe(makePackage(1, [](PuzzleProject& p) { p.pictureOrder = 2; }));
    GameSession& main = rig.start();
    const std::string saved = rig.dir.file("round.jsw");
    // The answer must be queued before saveGame asks for a file name. All cases save, though only
    // the opened game reads the file.
    rig.ws.saveAnswers.push_back({saved, 1});
    main.saveGame();
    main.gatherEdges();
    main.gatherEdges();
    // Two gatherings and one undo leave a step on either side. After a single gathering the undo
    // would empty the undo side, and its clearing could not be seen.
    main.undoMove();
    ASSERT_TRUE(rig.engine().history().canUndo());
    ASSERT_TRUE(rig.engine().history().canRedo());
    c.event(rig, main, saved);
    EXPECT_FALSE(rig.engine().history().canUndo());
    EXPECT_FALSE(rig.engine().history().canRedo());
    // Both commands are called on an empty history and must bring nothing back.
    main.undoMove();
    main.redoMove();
    EXPECT_FALSE(rig.engine().history().canUndo());
  }
}

TEST(SessionHistory, TheDemoMenusOfferTheCommands) {
  for (const char* package : {"/bin/demo.jigpkg", "/bin/skinned.jigpkg"}) {
    SCOPED_TRACE(package);
    const Bytes bytes = readFileBytes(binaryDir() + package);
    PuzzleProject project;
    MemoryStream stream(bytes);
    project.readFrom(stream);
    std::vector<int32_t> ids;
    // A std::function and not a plain auto lambda, because the body calls itself by name for the
    // submenus.
    std::function<void(const std::vector<std::unique_ptr<MenuEntry>>&)> walk = [&](const auto& list) {
      for (const auto& entry : list) {
        // An entry may have no action; it adds no ID, but its children are still walked, so a
        // command counts at any depth.
        if (entry->action) ids.push_back(entry->action->id());
        walk(entry->children);
      }
    };
    walk(project.menuTree);
    for (int32_t id : {script_id::kUndo, script_id::kRedo, script_id::kGatherEdges, script_id::kSpreadPieces})
      EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  }
}
