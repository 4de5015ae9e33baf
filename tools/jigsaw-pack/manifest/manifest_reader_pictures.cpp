// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a manifest's pictures, their levels and their background settings.

#include "manifest_reader_parts.h"

#include <memory>
#include <set>

#include "manifest_names.h"
#include "pack_layer.h"
#include "platform/core/paths.h"

namespace jig::pack {

namespace manifest {

namespace {

// Turns the pictures list into project pictures and, where no separate list is given, their level
// and background entries too. The work runs in passes, since an identifier can be left out: each
// entry is first read and kept as pending, then the missing IDs are drawn, and only then are the
// derived entries added, as they carry the picture's final ID. The separate lists come last and
// are taken as written. The background defaults are taken from the project, so they must be in it
// before this runs.
std::string fileStem(const std::string& path) {
  std::string name = extractFileName(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// Any other name ends in fail, which must not return: no role follows it.
PictureRole parseRole(TomlTableReader& r, const std::string& name) {
  if (name == "puzzle") return PictureRole::Puzzle;
  if (name == "background") return PictureRole::Background;
  r.fail("role", "expected \"puzzle\" or \"background\"");
}

}  // namespace

void readPictures(TomlTableReader& root, PuzzleProject& p) {
  const bool explicitLevels = root.has("picture_levels");
  const bool explicitBackgrounds = root.has("background_settings");
  // The pointer stays good while p.pictures grows, since a picture lives on the heap and only its
  // unique_ptr moves.
  struct PendingPicture {
    ProjectPicture* picture;
    bool idGiven;
    PictureRole role;
    PicturePieceRange level;
    BackgroundSettings background;
  };
  std::vector<PendingPicture> pending;
  std::set<uint32_t> given;
  for (TomlTableReader& e : root.tables("pictures")) {
    const ManifestAsset file = e.requiredFile("file");
    checkPicture(e, "file", file, PictureFormat::Jpeg, "JPEG");
    auto picture = std::make_unique<ProjectPicture>();
    // A file art/sky.v2.jpg gives the name sky.v2: only the last extension goes.
    picture->name = e.text("name", fileStem(file.path));
    picture->data = MemoryStream(file.bytes.data(), int64_t(file.bytes.size()));
    const std::optional<uint32_t> id = e.optIntAs<uint32_t>("id");
    const std::optional<std::string> roleText = e.optString("role");
    PictureRole role = roleText ? parseRole(e, *roleText) : PictureRole::Puzzle;
    if (id) {
      if (!given.insert(*id).second) e.fail("id", std::to_string(*id) + " is the ID of another picture");
      const PictureRole fits = roleOfId(*id);
      // ID 0 fits both rules; only then does the role decide.
      if (*id != 0) {
        // A role that contradicts the ID is refused; without one the ID decides, whatever the
        // default was.
        if (roleText && role != fits)
          e.fail("role", "\"" + *roleText + "\" does not fit the ID " + std::to_string(*id) + " (" +
                             roleName(fits) + ")");
        role = fits;
      }
      picture->id = *id;
    }
    // Neither entry has its picture's ID yet, as it may still have to be drawn; of the two only
    // the one fitting the role is used.
    PendingPicture item{
        picture.get(), id.has_value(), role, {0, 0, 50, 0, 0}, {0, p.backgroundMode, p.backgroundParam, 0}};
    if (role == PictureRole::Puzzle && !explicitLevels) {
      if (std::optional<TomlTableReader> range = e.optTable("pieces")) {
        item.level.numPiecesMin = range->requiredIntAs<int32_t>("min");
        item.level.numPiecesMax = range->requiredIntAs<int32_t>("max");
        range->rejectUnreadKeys();
      }
      item.level.storeCut = e.flag("store_cut", 0);
    } else {
      // Keys that would have no effect are refused with the reason, before rejectUnreadKeys can
      // refuse them without one.
      const char* why = explicitLevels ? "the level entries are given by picture_levels"
                                       : "only puzzle pictures have a piece-count range";
      if (e.has("pieces")) e.fail("pieces", why);
      if (e.has("store_cut")) e.fail("store_cut", why);
    }
    if (role == PictureRole::Background && !explicitBackgrounds) {
      item.background.mode = e.integerAs<int32_t>("mode", p.backgroundMode);
      item.background.param = e.integerAs<int32_t>("param", p.backgroundParam);
    } else {
      const char* why = explicitBackgrounds ? "the background entries are given by background_settings"
                                            : "only background pictures have a drawing mode";
      if (e.has("mode")) e.fail("mode", why);
      if (e.has("param")) e.fail("param", why);
    }
    e.rejectUnreadKeys();
    p.pictures.push_back(std::move(picture));
    pending.push_back(item);
  }
  // Drawn once every given ID is in the list, so that none is drawn twice.
  for (PendingPicture& item : pending)
    if (!item.idGiven)
      item.picture->id =
          p.newPictureId(item.role == PictureRole::Puzzle ? kPictureKindPuzzle : kPictureKindBackground);
  // Entries follow the order of the pictures, which the manifest writer relies on to fold them
  // back into the picture tables. The counts go up even when the entries come from separate lists.
  for (PendingPicture& item : pending) {
    if (item.role == PictureRole::Puzzle) {
      ++p.puzzleCount;
      if (!explicitLevels) {
        item.level.pictureId = item.picture->id;
        p.pictureLevels.push_back(item.level);
      }
    } else if (item.role == PictureRole::Background) {
      ++p.backgroundCount;
      if (!explicitBackgrounds) {
        item.background.pictureId = item.picture->id;
        p.backgrounds.push_back(item.background);
      }
    }
  }

  // Here the range has no default: both ends are required.
  for (TomlTableReader& e : root.tables("picture_levels")) {
    PicturePieceRange level;
    level.pictureId = e.requiredIntAs<uint32_t>("picture");
    level.numPiecesMin = e.requiredIntAs<int32_t>("min");
    level.numPiecesMax = e.requiredIntAs<int32_t>("max");
    level.storeCut = e.flag("store_cut", 0);
    e.rejectUnreadKeys();
    p.pictureLevels.push_back(level);
  }
  for (TomlTableReader& e : root.tables("background_settings")) {
    BackgroundSettings background;
    background.pictureId = e.requiredIntAs<uint32_t>("picture");
    background.mode = e.integerAs<int32_t>("mode", p.backgroundMode);
    background.param = e.integerAs<int32_t>("param", p.backgroundParam);
    e.rejectUnreadKeys();
    p.backgrounds.push_back(background);
  }
}

}  // namespace manifest

}  // namespace jig::pack
