// SPDX-License-Identifier: GPL-2.0-or-later
// Building a project from a manifest.

#include <cstring>
#include <memory>
#include <set>

#include "manifest.h"
#include "manifest_names.h"
#include "manifest_reader_parts.h"
#include "pack_layer.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/random.h"
#include "toml_table_reader.h"

namespace jig::pack {

namespace manifest {

// Draws the missing identifiers: nonzero and unique within their list, the rule of every list
// whose IDs are not pictures'. Given ones are kept as they are, even when two are equal.
void drawMissingIDs(const std::vector<IdSlot>& slots) {
  // All given IDs are collected before the first draw, so a drawn one cannot clash with a given
  // one further down the list.
  std::set<uint32_t> used;
  for (const IdSlot& s : slots)
    if (s.given) used.insert(*s.id);
  for (const IdSlot& s : slots) {
    if (s.given) continue;
    // Zero makes the loop draw at least once, and a drawn zero is drawn again.
    uint32_t id = 0;
    while (id == 0 || used.count(id)) id = static_cast<uint32_t>(randomBelow(2147483647));
    *s.id = id;
    // Later slots must avoid this one too. Slots are served in list order, so reordering them
    // changes which ID each gets from the same seed.
    used.insert(id);
  }
}

// Zero marks a missing ID until drawMissingIDs replaces it, while a zero written in the manifest
// counts as given and stays. The slot points at target, which must therefore not move before the
// draw.
IdSlot readId(TomlTableReader& r, uint32_t& target) {
  const std::optional<uint32_t> id = r.optIntAs<uint32_t>("id");
  target = id.value_or(0);
  return {&target, id.has_value()};
}

// The asset, checked to be a picture of that format that decodes.
Bitmap32 checkPicture(const TomlTableReader& r, std::string_view key, const ManifestAsset& asset,
                       PictureFormat format, const char* formatName) {
  // The format is judged by the file's bytes, not by its extension.
  if (detectPictureFormat(asset.bytes.data(), asset.bytes.size()) != format)
    r.fail(key, "\"" + asset.path + "\" is not a " + formatName + " file");
  try {
    // Callers that store the file's own bytes drop this bitmap; for them the decoding is only a
    // test.
    return decodePicture(asset.bytes.data(), asset.bytes.size());
  } catch (const Error& e) {
    // The decoder knows neither key nor file, so both are added to its message here.
    r.fail(key, "\"" + asset.path + "\": " + e.message());
  }
}

}  // namespace manifest

using namespace manifest;

namespace {

// 16 MiB, the limit for the manifest's text alone; it does not apply to the assets.
constexpr uint64_t kMaxManifestSize = uint64_t(16) << 20;

// Shared by the stored cut and the picture cuts. The bytes are handed on as they are, without the
// decoding test that pictures get.
std::vector<uint8_t> piecesFile(TomlTableReader& r) {
  const ManifestAsset pieces = r.requiredFile("pieces");
  return pieces.bytes;
}

// --- the parts of a manifest ---

void readTopLevel(TomlTableReader& root, PuzzleProject& p, ManifestSettings& s) {
  // Without the key the project keeps the title it has.
  if (std::optional<std::string> title = root.optText("title")) p.title.title = *title;
  if (std::optional<ManifestAsset> icon = root.optFile("icon")) {
    // The check comes before the store, so a wrong file stops the reading. What is kept is the
    // file itself, not a re-encoded picture.
    checkPicture(root, "icon", *icon, PictureFormat::Ico, "Windows icon");
    p.icon = MemoryStream(icon->bytes.data(), int64_t(icon->bytes.size()));
  }
  if (std::optional<ManifestAsset> about = root.optFile("about_picture")) {
    checkPicture(root, "about_picture", *about, PictureFormat::Jpeg, "JPEG");
    p.aboutPicture = MemoryStream(about->bytes.data(), int64_t(about->bytes.size()));
  }
  if (std::optional<ManifestAsset> splash = root.optFile("splash")) {
    checkPicture(root, "splash", *splash, PictureFormat::Jpeg, "JPEG");
    p.splash.setJpegData(splash->bytes);
  }
  // Unlike most keys of the window and pieces tables, a missing one here sets 0 instead of keeping
  // the project's value.
  p.noHighScores = root.boolean("no_high_scores", false) ? 1 : 0;
  // Taken as a raw node because the key may hold either a name or a number.
  if (const toml::node* order = root.take("picture_order")) {
    if (const auto* name = order->as_string()) {
      const std::optional<uint8_t> code = pictureOrderCode(name->get());
      if (!code) root.fail("picture_order", "expected \"choose\", \"sequence\", \"random\" or an integer");
      p.pictureOrder = *code;
    } else {
      // The number form also admits codes that have no name, such as 7.
      p.pictureOrder = nodeIntAs<uint8_t>(root.ctx(), root.keyPath("picture_order"), *order);
    }
  }
  // Naming the file is what turns carrying on; there is no separate switch for it in the manifest.
  if (std::optional<ManifestAsset> templates = root.optFile("piece_templates")) {
    p.pieceTemplateData = MemoryStream(templates->bytes.data(), int64_t(templates->bytes.size()));
    s.carriesTemplates = true;
  }
}

// Without the table nothing changes, and within it a missing key keeps the project's present
// value, which is passed as the default.
void readWindow(TomlTableReader& root, PuzzleProject& p) {
  std::optional<TomlTableReader> w = root.optTable("window");
  if (!w) return;
  p.windowStyle = w->integerAs<int16_t>("style", p.windowStyle);
  p.position = w->integerAs<uint8_t>("position", p.position);
  p.soundOn = w->flag("sound_on", p.soundOn);
  // The rectangle is replaced as a whole: a side left out becomes 0, not its earlier value.
  if (std::optional<TomlTableReader> area = w->optTable("puzzle_area")) {
    p.puzzleArea.left = area->integerAs<int32_t>("left", 0);
    p.puzzleArea.top = area->integerAs<int32_t>("top", 0);
    p.puzzleArea.width = area->integerAs<int32_t>("width", 0);
    p.puzzleArea.height = area->integerAs<int32_t>("height", 0);
    area->rejectUnreadKeys();
  }
  if (std::optional<ManifestAsset> old = w->optFile("old_skin_bitmap")) {
    checkPicture(*w, "old_skin_bitmap", *old, PictureFormat::Bmp, "BMP");
    p.skinBitmapOld = MemoryStream(old->bytes.data(), int64_t(old->bytes.size()));
  }
  // Has to follow the last read of the table, since a key not yet read would be reported as
  // unknown.
  w->rejectUnreadKeys();
}

// Three separate tables, each optional. Missing keys fall back to what the project already holds.
void readPieces(TomlTableReader& root, PuzzleProject& p) {
  if (std::optional<TomlTableReader> t = root.optTable("pieces")) {
    p.defaultScale = t->integerAs<uint8_t>("default_scale", p.defaultScale);
    p.snapDistance = t->integerAs<uint8_t>("magnet", p.snapDistance);
    p.cutterColor = t->integerAs<int32_t>("cutter_color", p.cutterColor);
    p.cutterFlag = t->integerAs<uint8_t>("cutter_flag", p.cutterFlag);
    p.noPieceRotation = t->flag("no_rotation", p.noPieceRotation);
    p.noPieceShadow = t->flag("no_shadow", p.noPieceShadow);
    p.flatPiece = t->flag("flat", p.flatPiece);
    p.useStoredShapes = t->flag("use_stored_shapes", p.useStoredShapes);
    p.numPiecesMin = t->integerAs<int32_t>("min", p.numPiecesMin);
    p.numPiecesMax = t->integerAs<int32_t>("max", p.numPiecesMax);
    // readRest looks at this flag to refuse a stored cut, so this table must be read before that
    // one.
    p.storeCut = t->flag("store_cut", p.storeCut);
    t->rejectUnreadKeys();
  }
  if (std::optional<TomlTableReader> t = root.optTable("time_trial")) {
    p.timeTrial = t->flag("enabled", p.timeTrial);
    // Stored as written, without conversion: 90 stays 90.
    p.timeTrialTicks = t->integerAs<int32_t>("seconds", p.timeTrialTicks);
    t->rejectUnreadKeys();
  }
  if (std::optional<TomlTableReader> t = root.optTable("background_defaults")) {
    p.backgroundMode = t->integerAs<int32_t>("mode", p.backgroundMode);
    // The writer follows the record with this many bytes, so it is kept small.
    p.backgroundParam = t->integerAs<int32_t>("param", p.backgroundParam, kMinOf<int32_t>, 1 << 20);
    t->rejectUnreadKeys();
  }
}

void readRest(TomlTableReader& root, PuzzleProject& p) {
  // When this table is present its missing keys become 0 or empty; when it is absent the project's
  // entry is untouched.
  if (std::optional<TomlTableReader> t = root.optTable("high_score_entry")) {
    p.highscoreEntry.enabled = t->flag("enabled", 0);
    p.highscoreEntry.showListAfter = t->flag("show_list_after", 0);
    p.highscoreEntry.html = t->text("html", "");
    p.highscoreEntry.width = t->integerAs<int32_t>("width", 0);
    p.highscoreEntry.height = t->integerAs<int32_t>("height", 0);
    t->rejectUnreadKeys();
  }
  if (std::optional<TomlTableReader> t = root.optTable("stored_cut")) {
    // The two exclude each other: a cut given here would compete with the one computed during
    // writing.
    if (p.storeCut) t->ctx().fail(t->path(), "pieces.store_cut computes the stored cut while writing");
    p.savedCols = t->requiredIntAs<int32_t>("cols");
    p.savedRows = t->requiredIntAs<int32_t>("rows");
    const std::vector<uint8_t> pieces = piecesFile(*t);
    p.savedPieces = MemoryStream(pieces.data(), int64_t(pieces.size()));
    t->rejectUnreadKeys();
  }
  // Each entry becomes a heap object owned by the project, in the manifest's order. An entry that
  // fails is freed on the way out and never joins the list.
  for (TomlTableReader& e : root.tables("picture_cuts")) {
    auto cut = std::make_unique<StoredCut>();
    cut->pictureId = e.requiredIntAs<uint32_t>("picture");
    cut->cols = e.requiredIntAs<uint32_t>("cols");
    cut->rows = e.requiredIntAs<uint32_t>("rows");
    const std::vector<uint8_t> pieces = piecesFile(e);
    cut->pieces = MemoryStream(pieces.data(), int64_t(pieces.size()));
    e.rejectUnreadKeys();
    p.pictureCuts.push_back(std::move(cut));
  }
  // The codes are a plain integer array, so no asset file is involved.
  for (TomlTableReader& e : root.tables("picture_shapes")) {
    PictureEdgeCodes shapes;
    shapes.pictureId = e.requiredIntAs<uint32_t>("picture");
    shapes.codes = e.intArrayAs<uint32_t>("codes");
    e.rejectUnreadKeys();
    p.pictureShapes.push_back(std::move(shapes));
  }
  // Here the decoded bitmap itself is kept, where the other pictures keep their file bytes. The
  // grid size can be given without a bitmap.
  if (std::optional<TomlTableReader> t = root.optTable("preview")) {
    p.previewCols = t->integerAs<int32_t>("cols", 0);
    p.previewRows = t->integerAs<int32_t>("rows", 0);
    if (std::optional<ManifestAsset> bitmap = t->optFile("bitmap"))
      p.preview = checkPicture(*t, "bitmap", *bitmap, PictureFormat::Bmp, "BMP");
    t->rejectUnreadKeys();
  }
}

void readStart(TomlTableReader& root, PuzzleProject& p) {
  // By default the first background picture is the one in use, as a loader would choose.
  int32_t background = 0;
  // The index counts all pictures, not just backgrounds: two puzzle pictures followed by a
  // background give 2. With no background it stays 0. The pictures must have been read by now.
  for (size_t i = 0; i < p.pictures.size(); ++i)
    if (isBackgroundPictureId(p.pictures[i]->id)) {
      background = static_cast<int32_t>(i);
      break;
    }
  p.backgroundIndex = background;
  p.skinIndex = 0;
  if (std::optional<TomlTableReader> t = root.optTable("start")) {
    // An index written in the manifest wins over the one found above.
    p.backgroundIndex = t->integerAs<int32_t>("background", background);
    p.skinIndex = t->integerAs<int32_t>("skin", 0);
    t->rejectUnreadKeys();
  }
}

}  // namespace

// Parses the text, then lets one function per section take its keys and fill the project in place.
// An error thrown midway leaves the project partly filled, so the caller should discard it.
void readManifest(const std::string& manifestFile, PuzzleProject& project, ManifestSettings& settings) {
  const std::vector<uint8_t> text = readWholeFile(manifestFile, kMaxManifestSize);
  toml::table table;
  try {
    table =
        toml::parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), manifestFile);
  } catch (const toml::parse_error& e) {
    // The message takes the form file:line:column: description, for example "pack.toml:3:7: ...".
    throw Error(manifestFile + ":" + std::to_string(e.source().begin.line) + ":" +
                    std::to_string(e.source().begin.column) + ": " + std::string(e.description()));
  }
  // Carries the file name for messages and the manifest's folder, from which asset paths are
  // taken.
  const ManifestContext ctx{manifestFile, extractFilePath(manifestFile)};
  TomlTableReader root(ctx, table, "");
  // Read ahead of every section because the sections below draw identifiers from it.
  settings.seed = root.integerAs<uint32_t>("seed", kDefaultManifestSeed);
  // The project's constructor seeded the generator from the clock; from here on every draw
  // follows the manifest.
  setRandomSeed(settings.seed);

  // The order matters: pieces come before the stored cut, pictures before the start indexes, skins
  // before the style check. Moving a section that draws IDs also changes the IDs a given seed
  // produces.
  readTopLevel(root, project, settings);
  readWindow(root, project);
  readPieces(root, project);
  readPictures(root, project);
  readSounds(root, project);
  readMenu(root, project);
  readSkins(root, project);
  // The skinned window is cut for and drawn on its skin; without one the package cannot be laid
  // out at all.
  if (project.windowStyle == 19 && project.skins.empty())
    ctx.fail("window.style", "style 19 (a skinned window) needs a skin, and the key \"skins\" is missing");
  readBanners(root, project);
  readActions(root, project);
  readRest(root, project);
  readStart(root, project);
  // Comes last, when every section has taken its keys; whatever is left is a misspelt or unknown
  // key.
  root.rejectUnreadKeys();
}

}  // namespace jig::pack
