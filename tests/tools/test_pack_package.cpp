// SPDX-License-Identifier: GPL-2.0-or-later
// Building packages from manifests, inspecting them, and unpacking them back to manifests.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/png_codec.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "support/test_files.h"

namespace {

// Runs the build, inspect, unpack and exe commands on the demo manifest and on manifests written
// by the tests. The central check is a round trip: a package is unpacked, the manifest found there
// is built again, and the two packages must match byte for byte. PackPackage tests share one demo
// package built before the first of them, while PackManifest tests write their own manifests into
// a TempDir. Failure cases call build or runPack directly to look at the exit code and the error
// text. The build helper passes this library path on each run.
std::string library() { return binaryDir() + "/bin/all.qvjc"; }
std::string demoDir() { return sourceDir() + "/data/demo"; }

void writeText(const std::string& file, const std::string& text) {
  writeFileBytes(file, Bytes(text.begin(), text.end()));
}

// Replaces each occurrence and resumes the search after the inserted text, so a replacement that
// contains the searched text is not expanded again. The searched text must not be empty: it would
// match at each position and the loop would not end.
std::string replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Returns the result unchecked, so that tests of failing manifests can examine it.
ToolResult build(const std::string& manifest, const std::string& out) {
  return runPack({"build", manifest, "-o", out, "--library", library()});
}

void expectBuilds(const std::string& manifest, const std::string& out) {
  // A failed ASSERT leaves only this helper. The calling test carries on, and its later reads of
  // the output then fail as well.
  const ToolResult r = build(manifest, out);
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

nlohmann::json inspect(const std::string& file) {
  const ToolResult r = runPack({"inspect", file});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return nlohmann::json::parse(r.out);
}

// Unpacks a package (or an executable carrying `expected`) into dir and builds the manifest found
// there.
void expectRoundTrip(const std::string& package, const std::string& dir,
                     const std::vector<std::string>& extraArgs = {}, const std::string& expected = "") {
  std::vector<std::string> args = {"unpack", package, "-o", dir};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  const ToolResult u = runPack(args);
  // Returns before the build, which would otherwise fail on a manifest that was not written.
  ASSERT_EQ(u.exitCode, 0) << u.err;
  expectBuilds(dir + "/manifest.toml", dir + "/rebuilt.pkg");
  // An executable cannot equal the rebuilt file, which is a package only, so its caller passes the
  // package it carries as the expected file.
  EXPECT_EQ(readFileBytes(dir + "/rebuilt.pkg"), readFileBytes(expected.empty() ? package : expected))
      << "unpacked from " << package;
}

// Walks the menu tree depth first and also records the action of items that open a submenu. Every
// item must have an integer "action", or get<int>() throws. Being a set, the result counts an
// action once however many items use it.
void collectActions(const nlohmann::json& items, std::set<int>& actions) {
  for (const auto& item : items) {
    actions.insert(item["action"].get<int>());
    if (item.contains("items")) collectActions(item["items"], actions);
  }
}

// The demo package, built once for the whole suite.
class PackPackage : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Held by pointer so that its life matches the suite's: made here, deleted in
    // TearDownTestSuite.
    dir = new TempDir();
    demo = dir->file("demo.pkg");
    const ToolResult r = build(demoDir() + "/manifest.toml", demo);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  // The directory and the package are shared by the suite's tests, so treat both as read-only.
  // Tests that write files use a TempDir of their own.
  static TempDir* dir;
  static std::string demo;
};
TempDir* PackPackage::dir = nullptr;
std::string PackPackage::demo;

TEST_F(PackPackage, DemoInspectShowsPicturesSoundsMenuAndTitle) {
  const nlohmann::json j = inspect(demo);
  EXPECT_EQ(j["kind"], "package");
  EXPECT_EQ(j["title"], "Tovimar Jigsaw");
  EXPECT_EQ(j["window_style"], 20);

  struct Picture {
    const char* name;
    const char* file;
    const char* role;
  };
  // In the order the package must hold them, the six puzzle pictures before the two backgrounds.
  // The loop below compares by index, so reordering the demo manifest means reordering this table.
  const Picture pictures[] = {
      {"Ladybird", "pictures/ladybird.jpg", "puzzle"},
      {"Yellow flower", "pictures/yellowflower.jpg", "puzzle"},
      {"Garden", "pictures/garden.jpg", "puzzle"},
      {"Fresh flower", "pictures/freshflower.jpg", "puzzle"},
      {"Dune", "pictures/dune.jpg", "puzzle"},
      {"Two wings", "pictures/twowings.jpg", "puzzle"},
      {"Wood", "backgrounds/wood.jpg", "background"},
      {"Green meadow", "backgrounds/greenmeadow.jpg", "background"},
  };
  // Must be fatal, since the loop below indexes one entry for each row of the table.
  ASSERT_EQ(j["pictures"].size(), std::size(pictures));
  for (size_t i = 0; i < std::size(pictures); ++i) {
    SCOPED_TRACE(pictures[i].name);
    EXPECT_EQ(j["pictures"][i]["name"], pictures[i].name);
    EXPECT_EQ(j["pictures"][i]["role"], pictures[i].role);
    // Equal sizes show that the JPEG file went in without being encoded again to another length.
    EXPECT_EQ(j["pictures"][i]["size"], readFileBytes(demoDir() + "/" + pictures[i].file).size());
  }

  struct Sound {
    uint32_t id;
    const char* file;
    const char* format;
  };
  // Names here are the file names, so the same column serves for the expected name and for the
  // path of the file to measure.
  const Sound sounds[] = {{1, "click.wav", "wav"},   {2, "turn.wav", "wav"}, {3, "place.wav", "wav"},
                          {4, "win.wav", "wav"},     {5, "lose.wav", "wav"}, {6, "quit.wav", "wav"},
                          {256, "music.mid", "midi"}};
  ASSERT_EQ(j["sounds"].size(), std::size(sounds));
  for (size_t i = 0; i < std::size(sounds); ++i) {
    SCOPED_TRACE(sounds[i].file);
    EXPECT_EQ(j["sounds"][i]["id"], sounds[i].id);
    EXPECT_EQ(j["sounds"][i]["name"], sounds[i].file);
    EXPECT_EQ(j["sounds"][i]["format"], sounds[i].format);
    EXPECT_EQ(j["sounds"][i]["size"], readFileBytes(demoDir() + "/sounds/" + sounds[i].file).size());
  }
  // Ten slots in slot order; the music and every event the game plays have a sound.
  ASSERT_EQ(j["event_sounds"].size(), 10u);
  for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(j["event_sounds"][slot]["slot"], slot);
  // Slot 0 holds the music, the sound with ID 256 in the table above. Slots 1 to 3 are checked
  // only for their number.
  EXPECT_EQ(j["event_sounds"][0]["sounds"], nlohmann::json::array({256}));
  for (int slot : {4, 5, 6, 7, 8, 9})
    EXPECT_EQ(j["event_sounds"][slot]["sounds"].size(), 1u) << "slot " << slot;

  // The menus reach every command a player needs.
  std::set<int> actions;
  collectActions(j["menu"], actions);
  // Undo, redo, gather and spread are written by name and read back as their IDs from 100 on.
  for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 15, 20, 21, 22, 23, 24, 100, 101, 102, 103})
    EXPECT_TRUE(actions.count(id)) << "action " << id;
  EXPECT_EQ(j["menu"][0]["caption"], "&Game");
  bool popup = false;
  // One popup at the top level is enough; nested items are not searched.
  for (const auto& item : j["menu"]) popup = popup || item["popup"].get<bool>();
  EXPECT_TRUE(popup);

  // One level entry per puzzle picture, covering the dialog's difficulties up to 150 pieces.
  std::set<std::pair<int, int>> ranges;
  // The set drops repeated ranges, so the six entries come down to the four below. These join
  // without gap or overlap: 24 is followed by 25, 50 by 51 and 100 by 101.
  for (const auto& level : j["levels"]) ranges.insert({level["min"].get<int>(), level["max"].get<int>()});
  EXPECT_EQ(j["levels"].size(), 6u);
  EXPECT_EQ(ranges, (std::set<std::pair<int, int>>{{0, 24}, {25, 50}, {51, 100}, {101, 150}}));
  EXPECT_EQ(j["time_trial"]["enabled"], false);
  // The time limit is stored even though the time trial is switched off.
  EXPECT_GT(j["time_trial"]["seconds"].get<int>(), 0);

  // The records in stream order: pictures first, the End record last.
  const auto& records = j["records"];
  // Fatal because the checks below index the first nine records.
  ASSERT_GT(records.size(), 30u);
  // Eight records with this tag, one for each picture in the table above.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(records[i]["tag"], 7856);
  EXPECT_EQ(records[8]["tag"], 7857);
  // Compares the whole object, so an error entry in last place, which carries other keys, would
  // fail.
  EXPECT_EQ(records.back(), (nlohmann::json{{"tag", 7850}, {"size", 0}}));
  EXPECT_LE(j["preview"]["width"].get<int>(), 64);
  EXPECT_GT(j["preview"]["bmp_size"].get<int>(), 0);
}

// Fails if anything that varies between runs, such as the time or an unseeded random draw, gets
// into the package.
TEST_F(PackPackage, BuildingTwiceGivesTheSameBytes) {
  TempDir out;
  expectBuilds(demoDir() + "/manifest.toml", out.file("again.pkg"));
  EXPECT_EQ(readFileBytes(out.file("again.pkg")), readFileBytes(demo));
}

TEST_F(PackPackage, UnpackedDemoBuildsTheSameBytes) {
  TempDir out;
  // Unpacks into the TempDir itself, so the assets checked below lie directly under it.
  expectRoundTrip(demo, out.path());
  // The assets come back as they went in.
  EXPECT_EQ(readFileBytes(out.file("sounds/music.mid")), readFileBytes(demoDir() + "/sounds/music.mid"));
  EXPECT_EQ(readFileBytes(out.file("art/splash.jpg")), readFileBytes(demoDir() + "/art/splash.jpg"));
}

TEST_F(PackPackage, ExecutableShowsItsPackageAndExtraPictures) {
  TempDir out;
  // Filler of a known length; inspect must report the same 300 as the stub's size.
  writeFileBytes(out.file("stub"), Bytes(300, 0x90));
  const std::string pic1 = demoDir() + "/pictures/garden.jpg";
  const std::string pic2 = demoDir() + "/pictures/dune.jpg";
  const ToolResult r = runPack({"exe", "--stub", out.file("stub"), "--package", demo, "--extra-pictures",
                                pic1, pic2, "-o", out.file("game")});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const nlohmann::json j = inspect(out.file("game"));
  EXPECT_EQ(j["kind"], "executable");
  EXPECT_EQ(j["stub_size"], 300);
  EXPECT_EQ(j["package"]["kind"], "package");
  EXPECT_EQ(j["package"]["title"], "Tovimar Jigsaw");
  // Gathered first so that the IDs given to the extra pictures can be checked against them.
  std::set<uint32_t> packageIDs;
  for (const auto& p : j["package"]["pictures"]) packageIDs.insert(p["id"].get<uint32_t>());
  const auto& extra = j["extra"]["pictures"];
  ASSERT_EQ(extra.size(), 2u);
  std::set<uint32_t> extraIDs;
  for (size_t i = 0; i < 2; ++i) {
    const uint32_t id = extra[i]["id"];
    // An extra picture's ID must lie in 1 to 0xFFFF and be free in the package. The set below
    // catches the remaining clash, two extra pictures sharing one ID.
    EXPECT_TRUE(id >= 1 && id <= 0xFFFF) << id;
    EXPECT_FALSE(packageIDs.count(id)) << id;
    extraIDs.insert(id);
    EXPECT_EQ(extra[i]["type"], "picture");
    EXPECT_EQ(extra[i]["format"], "jpeg");
  }
  EXPECT_EQ(extraIDs.size(), 2u);
  // The extra pictures keep the order of the command line: garden first, then dune.
  EXPECT_EQ(extra[0]["size"], readFileBytes(pic1).size());
  EXPECT_EQ(extra[1]["size"], readFileBytes(pic2).size());

  // The executable's package unpacks like the package itself; its own pictures land beside it.
  expectRoundTrip(out.file("game"), out.file("unpacked"), {}, demo);
  // Unpacked extra pictures are numbered from 0, so picture-1 is the second one given, dune.
  EXPECT_EQ(readFileBytes(out.file("unpacked/extra/picture-1.jpg")), readFileBytes(pic2));

  // The stub is a run of equal bytes and no picture, so it must be refused as an extra picture,
  // with its path in the message.
  const ToolResult bad = runPack({"exe", "--stub", out.file("stub"), "--package", demo, "--extra-pictures",
                                  out.file("stub"), "-o", out.file("game2")});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find(out.file("stub")), std::string::npos) << bad.err;
}

// --- manifests that use every part of the format ---

Bytes pixelsOf(int w, int h, uint32_t seed) {
  Bitmap32 bmp(w, h);
  // A pixel depends only on the seed and its position, so equal arguments give an equal bitmap.
  // The offset x * 977 + y * 131 differs for each of the 48 pixels of the 8 x 6 button, which
  // leaves no flat areas.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.setPixel(x, y, (seed * 2654435761u) ^ uint32_t(x * 977 + y * 131));
  return encodePng(bmp);
}

// The names must match those in kFullManifest, which gives them without a directory because they
// lie beside manifest.toml.
void writeAssets(const TempDir& dir) {
  writeFileBytes(dir.file("skin.bmp"), encodeBmp(Bitmap32(40, 30, 0xFF336699), 24));
  writeFileBytes(dir.file("old.bmp"), encodeBmp(Bitmap32(10, 10, 0xFF112233), 24));
  writeFileBytes(dir.file("btn.png"), pixelsOf(8, 6, 1));
  // Not an image: skin button 22 uses it as its picture data and states its own width and height.
  writeFileBytes(dir.file("raw.bin"), Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  writeFileBytes(dir.file("clock.bin"), Bytes{9, 8, 7});
  writeFileBytes(dir.file("banner.jpg"), encodeJpeg(Bitmap32(32, 16, 0xFF808000)));
  writeFileBytes(dir.file("banner.bmp"), encodeBmp(Bitmap32(12, 8, 0xFF000080), 24));
  // Used only by the case with carried cuts, for a 2 x 1 and a 1 x 2 cut. Both have two pieces, so
  // one file fits both.
  writeFileBytes(dir.file("pieces.bin"), Bytes(80, 0x5A));
}

// Everything that is not a cut; the cases add their cuts.
const char* kFullManifest = R"(
seed = 77
title = { cp1252 = "Caf\u00e9 \u20ac puzzle" }
icon = "@DEMO@/art/icon.ico"
splash = "@DEMO@/art/splash.jpg"
picture_order = "random"
no_high_scores = true

[window]
style = 19
position = 2
sound_on = false
puzzle_area = { left = 5, top = 6, width = 640, height = 480 }
old_skin_bitmap = "old.bmp"

[pieces]
default_scale = 3
magnet = 9
min = 25
max = 50
@STORE_CUT@
no_rotation = true
no_shadow = 2
flat = true
use_stored_shapes = false
cutter_color = 0x00FF00
cutter_flag = 2

[time_trial]
enabled = true
seconds = 300

[background_defaults]
mode = 1
param = 3

[[pictures]]
file = "@DEMO@/pictures/ladybird.jpg"

[[pictures]]
id = 7
name = "Seven"
file = "@DEMO@/pictures/garden.jpg"

[[pictures]]
role = "background"
file = "@DEMO@/backgrounds/wood.jpg"

[[pictures]]
id = 0x12345
name = "Neither"
file = "@DEMO@/art/about.jpg"

[[picture_levels]]
picture = 7
min = 0
max = 24
@LEVEL_STORE_CUT@

[[picture_levels]]
picture = 999
min = 51
max = 100

[[background_settings]]
picture = 0x30000
mode = 2

[[sounds]]
id = 1
name = "Klick"
file = "@DEMO@/sounds/click.wav"

[[sounds]]
id = 0x200
file = "@DEMO@/sounds/music.mid"

[[sound_formats]]
sound = 0x200
format = "midi"

[[sound_formats]]
sound = 1
format = 7

[[event_sound_slots]]
slot = 0
sounds = [0x200]

[[event_sound_slots]]
slot = 9
sounds = [1, 1]

[[menu]]
caption = "&File"
items = [
  { caption = "Deep", items = [ { caption = "Deeper", action = { id = 14, params = [2, -5] } } ] },
  { caption = "-", visible = false },
  { name = "named", popup = true, extra = 5, parent = 42 },
]

[[menu]]
id = 1234
caption = "Pop"
popup = true
action = { id = 13, params = ["page.html,640,480", { kind = 7, hex = "00ff" }, { cp1252 = "\u00e9t\u00e9" }] }

[[skins]]
id = 11
style = 19
bitmap = "skin.bmp"
extra = 3
buttons = [21, 22]
area = { left = 10, top = 20, width = 600, height = 400, extra = 1 }
tail = 4

[[skins]]
bitmap = "skin.bmp"

[[skin_buttons]]
id = 21
left = 1
top = 2
kind = 15
normal = "btn.png"
up = "btn.png"
down = "btn.png"
tail = 9

[[skin_buttons]]
id = 22
width = 3
height = 1
kind = 3
normal = "raw.bin"
other = "raw.bin"

[[button_actions]]
id = 31
button = 21
script = { id = 15, params = ["go"] }

[[button_actions]]
button = 22
script = 3
extra = 2

[[clock_displays]]
id = 41
skin = 11
left = 100
top = 5
width = 80
height = 20
transparent = true
flag = 1
color = 0xFFFFFF
font = { name = "Sans", height = -12, size = 9, style = ["bold", "italic"], color = 255 }
data = "clock.bin"

[[banners]]
id = 51
name = "first"
url = "http://example.invalid/"
event = 11
interval = 3000
file = "banner.jpg"

[[banners]]
name = "second"
file = "banner.bmp"

[[banner_containers]]
name = "slot"
skin = 11
banners = [51]
left = 3
top = 4

[[action_groups]]
caption = "Group"
actions = [
  { id = 5, caption = "A", scripts = [15, { id = 13, params = ["x"] }] },
  { caption = "drawn" },
]

[start_actions]
caption = "start"
scripts = [{ id = 13, params = ["intro.html"] }]

[close_actions]
id = 9
scripts = [16]

[win_actions]
scripts = [18]

[high_score_entry]
enabled = true
show_list_after = true
html = "entry.html"
width = 400
height = 300

[[picture_shapes]]
picture = 7
codes = [1, 0xFFFFFFFF]

[start]
background = 2
skin = 1
)";

TEST(PackManifest, EveryPartSurvivesUnpackAndBuild) {
  struct Case {
    const char* name;
    const char* storeCut;       // pieces.store_cut: a stored cut computed while writing
    const char* levelStoreCut;  // a picture cut computed while writing
    const char* cuts;           // cuts the manifest carries
    // Added to the unpack command only; the build of the unpacked manifest gets no extra
    // arguments.
    std::vector<std::string> unpackArgs;
  };
  // The two cases cover both sources of a cut. The first has the build compute them and gives
  // unpack the manifest's own seed, 77, so that the rebuilt package can match. The second reads
  // them from pieces.bin and unpacks with --keep-templates.
  const Case cases[] = {
      {"cuts computed while writing", "store_cut = true", "store_cut = true", "", {"--seed", "77"}},
      {"cuts carried",
       "store_cut = false",
       "",
       "\n[stored_cut]\ncols = 2\nrows = 1\npieces = \"pieces.bin\"\n"
       "\n[[picture_cuts]]\npicture = 7\ncols = 1\nrows = 2\npieces = \"pieces.bin\"\n",
       {"--keep-templates"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeAssets(dir);
    std::string text = replace(kFullManifest, "@DEMO@", demoDir());
    // The order of these replacements does not matter: "@STORE_CUT@" does not occur inside
    // "@LEVEL_STORE_CUT@", where an underscore and not an @ stands before STORE. An empty
    // levelStoreCut leaves a blank line, which TOML allows.
    text = replace(replace(text, "@STORE_CUT@", c.storeCut), "@LEVEL_STORE_CUT@", c.levelStoreCut);
    // The cuts go at the very end and open with table headers of their own. Without these their
    // keys would fall into [start], the manifest's last table.
    writeText(dir.file("manifest.toml"), text + c.cuts);
    expectBuilds(dir.file("manifest.toml"), dir.file("a.pkg"));
    expectBuilds(dir.file("manifest.toml"), dir.file("b.pkg"));
    // Building twice first keeps a build that varies from run to run apart from a loss in
    // unpacking, which the round trip below would report in the same way.
    EXPECT_EQ(readFileBytes(dir.file("a.pkg")), readFileBytes(dir.file("b.pkg")));

    const nlohmann::json j = inspect(dir.file("a.pkg"));
    EXPECT_EQ(j["title"], "Caf\xC3\xA9 \xE2\x82\xAC puzzle");  // Windows-1252 in the package
    EXPECT_EQ(j["skins"], 2);
    EXPECT_EQ(j["banners"], 2);
    // The role follows from the ID: 0x12345 belongs to neither a puzzle picture nor a background.
    EXPECT_EQ(j["pictures"][3]["role"], "other");
    // Only the two slots written in the manifest are listed, 0 and 9; the list is not filled up to
    // the demo's ten.
    EXPECT_EQ(j["event_sounds"].size(), 2u);
    // Follows File, Deep, Deeper down to the action with params [2, -5].
    EXPECT_EQ(j["menu"][0]["items"][0]["items"][0]["params"].size(), 2u);

    expectRoundTrip(dir.file("a.pkg"), dir.file("unpacked"), c.unpackArgs);
  }
}

TEST(PackManifest, DrawnIdentifiersFollowTheSeed) {
  TempDir dir;
  // Neither the picture nor the menu gives an ID, so the build has to draw both.
  const std::string base =
      "[[pictures]]\nfile = \"" + demoDir() + "/pictures/garden.jpg\"\n[[menu]]\ncaption = \"M\"\n";
  std::vector<nlohmann::json> views;
  for (const char* seed : {"seed = 5\n", "seed = 6\n"}) {
    // The seed goes in front because in TOML a key after a [[...]] header belongs to that table.
    writeText(dir.file("m.toml"), seed + base);
    expectBuilds(dir.file("m.toml"), dir.file("m.pkg"));
    views.push_back(inspect(dir.file("m.pkg")));
  }
  const uint32_t id5 = views[0]["pictures"][0]["id"];
  const uint32_t id6 = views[1]["pictures"][0]["id"];
  EXPECT_TRUE(id5 >= 1 && id5 <= 0xFFFF);
  // Rests on the seeds 5 and 6 giving different draws. With 65535 possible IDs another pair of
  // seeds could draw the same one, so a change to the drawing may call for other seeds here.
  EXPECT_NE(id5, id6);
  EXPECT_NE(views[0]["menu"][0]["id"], views[1]["menu"][0]["id"]);
  EXPECT_NE(views[0]["menu"][0]["id"], 0);
}

TEST(PackManifest, ErrorsNameTheKeyOrTheFile) {
  TempDir dir;
  const std::string pic = "file = \"" + demoDir() + "/pictures/garden.jpg\"\n";
  struct Case {
    const char* name;
    std::string manifest;  // empty: no manifest file at all
    // Each of these must occur somewhere in the message; the rest of its wording is free.
    std::vector<std::string> mustName;
  };
  // Keys are named by their path, with list entries counted from 0: the misspelt key in the second
  // [[pictures]] table is pictures[1].nmae. Cases that need an existing file of the wrong kind
  // name m.toml, the manifest itself.
  const Case cases[] = {
      {"unknown top-level key", "titel = \"x\"\n", {"titel", "unknown key"}},
      {"unknown key in a table", "[window]\nstlye = 3\n", {"window.stlye", "unknown key"}},
      {"unknown key in a list entry",
       "[[pictures]]\n" + pic + "[[pictures]]\n" + pic + "nmae = \"x\"\n",
       {"pictures[1].nmae"}},
      {"unknown key in a nested menu item",
       "[[menu]]\ncaption = \"M\"\nitems = [ { caption = \"a\" }, { caption = \"b\", acton = 3 } ]\n",
       {"menu[0].items[1].acton"}},
      {"missing asset",
       "[[pictures]]\nfile = \"no-such.jpg\"\n",
       {"pictures[0].file", dir.file("no-such.jpg")}},
      {"asset of the wrong kind",
       "[[pictures]]\nfile = \"m.toml\"\n",
       {"pictures[0].file", "m.toml", "JPEG"}},
      {"wrong type", "[window]\nstyle = \"big\"\n", {"window.style", "integer"}},
      {"out of range", "[pieces]\nmagnet = 300\n", {"pieces.magnet", "300"}},
      {"role against the ID", "[[pictures]]\nid = 3\nrole = \"background\"\n" + pic, {"pictures[0].role"}},
      {"missing sound ID", "[[sounds]]\nfile = \"m.toml\"\n", {"sounds[0]", "id"}},
      {"container naming no banner",
       "[[banner_containers]]\nbanners = [4]\n",
       {"banner_containers[0].banners[0]"}},
      {"skinned window without skins", "[window]\nstyle = 19\n[[pictures]]\n" + pic,
       {"m.toml", "window.style", "\"skins\""}},
      {"unknown script name", "[[menu]]\ncaption = \"M\"\nitems = [ { caption = \"u\", action = \"undoo\" } ]\n",
       {"menu[0].items[0].action", "undoo"}},
      {"syntax error", "title = \n", {"m.toml:1"}},
      {"no manifest", "", {"m.toml"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the manifest of the case before. Otherwise the last case, which writes none, would
    // build the leftover file and not meet a missing one.
    std::remove(dir.file("m.toml").c_str());
    if (!c.manifest.empty()) writeText(dir.file("m.toml"), c.manifest);
    const ToolResult r = build(dir.file("m.toml"), dir.file("out.pkg"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("jigsaw-pack: ", 0), 0u) << r.err;
    // Allows a single newline, at the very end, so a syntax error must also be reported in one
    // line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    for (const std::string& s : c.mustName)
      EXPECT_NE(r.err.find(s), std::string::npos) << "want " << s << " in " << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

// An integer key takes the range of the field it is stored in, or the narrower one given for it:
// both ends build, one past either end fails naming the key, the value and the range.
TEST(PackManifest, IntegerKeysTakeTheRangeOfTheirField) {
  TempDir dir;
  // The limits are 64-bit so that one below the lowest and one above the highest can still be
  // computed, such as 4294967296 for kU32 + 1. The minimum needs the LL suffix where int and long
  // have 32 bits, as 2147483648 does not fit them.
  constexpr int64_t kI32Min = -2147483648LL, kI32Max = 2147483647, kU32 = 4294967295LL;
  struct Case {
    const char* manifest;  // V stands for the value
    const char* key;
    // Both ends are inclusive.
    int64_t lo, hi;
  };
  // The range belongs to the key, not to its name: style takes -32768 to 32767 in a window but 0
  // to 65535 in a skin. The background param shows a narrower limit, with 1 << 20 = 1048576 as its
  // highest value.
  const Case cases[] = {
      {"[window]\nstyle = V\n", "window.style", -32768, 32767},
      {"[window]\nposition = V\n", "window.position", 0, 255},
      {"[[skins]]\nstyle = V\n", "skins[0].style", 0, 65535},
      {"[pieces]\ncutter_color = V\n", "pieces.cutter_color", kI32Min, kI32Max},
      {"seed = V\n", "seed", 0, kU32},
      {"[background_defaults]\nparam = V\n", "background_defaults.param", kI32Min, 1 << 20},
      {"picture_order = V\n", "picture_order", 0, 255},
      {"[[menu]]\naction = V\n", "menu[0].action", kI32Min, kI32Max},
      {"[[menu]]\nparent = V\n", "menu[0].parent", 0, kU32},
      {"[[sound_formats]]\nsound = V\nformat = \"wav\"\n", "sound_formats[0].sound", 0, kU32},
      {"[[skin_buttons]]\nheight = 1\nwidth = V\n", "skin_buttons[0].width", kI32Min, kI32Max},
      {"[[picture_shapes]]\npicture = 1\ncodes = [0, V]\n", "picture_shapes[0].codes[1]", 0, kU32},
  };
  const std::string manifest = dir.file("m.toml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    for (const int64_t v : {c.lo, c.hi}) {
      // Replaces each capital V, so a new case must not have one in its keys or strings.
      writeText(manifest, replace(c.manifest, "V", std::to_string(v)));
      EXPECT_EQ(build(manifest, dir.file("out.pkg")).exitCode, 0) << v;
    }
    // For window.position, 0 and 255 build above, while -1 and 256 must fail here.
    for (const int64_t v : {c.lo - 1, c.hi + 1}) {
      writeText(manifest, replace(c.manifest, "V", std::to_string(v)));
      const ToolResult r = build(manifest, dir.file("out.pkg"));
      EXPECT_EQ(r.exitCode, 1);
      // The full text is compared, for example "window.position: 256 is out of range (0 to 255)"
      // after the program name and the manifest path. A change in the wording has to be made here
      // too.
      EXPECT_EQ(r.err, "jigsaw-pack: " + manifest + ": " + c.key + ": " + std::to_string(v) +
                           " is out of range (" + std::to_string(c.lo) + " to " + std::to_string(c.hi) +
                           ")\n");
    }
  }
}

TEST(PackManifest, DamagedRecordStopsTheWalkWithAnErrorEntry) {
  TempDir dir;
  // Four bytes of preamble; the first record starts at offset 4.
  Bytes body = {0x03, 'P', 'Z', 'Z'};
  putU16(body, 7862);  // picture order: 8 bytes, Extra 0
  putU32(body, 8);
  putBytes(body, {2, 0, 0, 0, 0, 0, 0, 0});
  putU16(body, 7869);  // unknown, and claiming far more than is left
  // Only the 10 bytes added next follow this header, against the 1000 claimed.
  putU32(body, 1000);
  putBytes(body, Bytes(10, 0));
  MemoryStream plain(body.data(), int64_t(body.size()));
  MemoryStream packed;
  // The records are compressed in a package file, so the body is deflated before it is written.
  // The damage lies in the records and not in the compression, which lets inspect get as far as
  // the walk.
  deflateStream(plain, packed);
  writeFileBytes(dir.file("bad.pkg"), packed.bytes());

  const ToolResult r = runPack({"inspect", dir.file("bad.pkg")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("jigsaw-pack: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  // Although the command fails, it still prints JSON with what it read up to the damage, unlike
  // the cases where bad input leaves r.out empty.
  const nlohmann::json j = nlohmann::json::parse(r.out);
  // One entry for the good record and one for the error. Nothing follows, as the claimed size
  // gives no usable start for a next record.
  ASSERT_EQ(j["records"].size(), 2u);
  EXPECT_EQ(j["records"][0], (nlohmann::json{{"tag", 7862}, {"size", 8}}));
  // The offset counts bytes of the uncompressed body up to the bad record: 4 for the preamble,
  // then 2 for the tag, 4 for the size and 8 of data make 18.
  EXPECT_EQ(j["records"][1]["offset"], 18);
  EXPECT_NE(j["records"][1]["error"].get<std::string>().find("7869"), std::string::npos);

  // Unpacking the same file must fail as a whole; a readable first record is not enough.
  const ToolResult u = runPack({"unpack", dir.file("bad.pkg"), "-o", dir.file("out")});
  EXPECT_EQ(u.exitCode, 1);
  EXPECT_EQ(u.err.rfind("jigsaw-pack: ", 0), 0u) << u.err;
}

}  // namespace
