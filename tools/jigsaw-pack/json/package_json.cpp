// SPDX-License-Identifier: GPL-2.0-or-later
#include "package_json.h"

#include "commands/subcommand.h"
#include "manifest/manifest_names.h"
#include "pack_layer.h"
#include "platform/core/errors.h"
#include "script_stream_json.h"

namespace jig::pack {

namespace {

// Renders a package as JSON in two stages, so that a damaged one still shows something.
// describePackage() first walks the records, then loads the package into a project, and merges the
// view from projectJson() into the result; if the load fails, the records remain. The helpers turn
// menus, sound formats and small codes into readable values, falling back to the bare number for a
// code without a name. extraBlockJson() stands apart and views the pictures an executable carries
// outside its package.
nlohmann::json recordsJson(const PackageRecordWalk& walk) {
  nlohmann::json records = nlohmann::json::array();
  for (const RecordFrame& f : walk.records) records.push_back({{"tag", f.tag}, {"size", f.size}});
  if (!walk.error.empty()) records.push_back({{"error", walk.error}, {"offset", walk.errorOffset}});
  return records;
}

// Calls itself for submenus, so the JSON nests as deep as the menu does. An entry without an
// action gets action -1, and "params" and "items" are left out when there is nothing to put in
// them, so a reader must not expect either key.
nlohmann::json menuJson(const MenuEntryList& list) {
  nlohmann::json items = nlohmann::json::array();
  for (const auto& item : list) {
    nlohmann::json j = {{"id", item->id},
                        {"caption", jsonText(item->caption)},
                        {"name", jsonText(item->name)},
                        {"popup", item->inPopup != 0},
                        {"visible", item->visible != 0},
                        {"action", item->action ? item->action->id() : -1}};
    if (item->action && item->action->arguments().count() > 0)
      j["params"] = scriptParameterJson(item->action->arguments())["items"];
    if (!item->children.empty()) j["items"] = menuJson(item->children);
    items.push_back(std::move(j));
  }
  return items;
}

// Three kinds of result: null for the code that means no format, a string for a code with a name,
// and otherwise the number itself, so an unfamiliar code stays visible.
nlohmann::json formatJson(uint8_t code) {
  if (code == kFormatCodeNone) return nullptr;
  if (const char* name = manifest::soundFormatName(code)) return name;
  return code;
}

// Stored text goes through jsonText(), because the JSON library refuses to print strings that are
// not valid UTF-8. Pictures, sounds and the larger blobs appear by byte size only, and skins, skin
// buttons and banners as counts. Flags are compared with 0, so any nonzero stored value reads as
// true.
nlohmann::json projectJson(const PuzzleProject& p) {
  nlohmann::json j;
  j["preview"] = {{"cols", p.previewCols},
                  {"rows", p.previewRows},
                  {"width", p.preview.width()},
                  {"height", p.preview.height()},
                  {"bmp_size", p.previewSize}};
  nlohmann::json pictures = nlohmann::json::array();
  for (const auto& picture : p.pictures)
    pictures.push_back({{"id", picture->id},
                        {"name", jsonText(picture->name)},
                        {"size", picture->data.bytes().size()},
                        {"role", manifest::roleName(manifest::roleOfId(picture->id))}});
  j["pictures"] = std::move(pictures);
  nlohmann::json sounds = nlohmann::json::array();
  for (const auto& sound : p.sounds)
    sounds.push_back({{"id", sound->id},
                      {"name", jsonText(sound->name)},
                      {"size", sound->data.bytes().size()},
                      {"format", formatJson(p.soundFormats.formatOf(sound->id))}});
  j["sounds"] = std::move(sounds);
  nlohmann::json slots = nlohmann::json::array();
  for (const EventSounds& slot : p.eventSounds)
    slots.push_back({{"slot", slot.slot}, {"sounds", slot.soundIDs}});
  j["event_sounds"] = std::move(slots);
  j["title"] = jsonText(p.title.title);
  j["window_style"] = p.windowStyle;
  j["pieces"] = {{"min", p.numPiecesMin},
                 {"max", p.numPiecesMax},
                 {"store_cut", p.storeCut != 0},
                 {"default_scale", p.defaultScale},
                 {"magnet", p.snapDistance}};
  nlohmann::json levels = nlohmann::json::array();
  for (const PicturePieceRange& level : p.pictureLevels)
    levels.push_back({{"picture", level.pictureId},
                      {"min", level.numPiecesMin},
                      {"max", level.numPiecesMax},
                      {"store_cut", level.storeCut != 0}});
  j["levels"] = std::move(levels);
  nlohmann::json backgrounds = nlohmann::json::array();
  for (const BackgroundSettings& b : p.backgrounds)
    backgrounds.push_back({{"picture", b.pictureId}, {"mode", b.mode}, {"param", b.param}});
  j["backgrounds"] = std::move(backgrounds);
  j["time_trial"] = {{"enabled", p.timeTrial != 0}, {"seconds", p.timeTrialTicks}};
  j["picture_order"] = p.pictureOrder;
  j["menu"] = menuJson(p.menuTree);
  j["skins"] = p.skins.size();
  j["skin_buttons"] = p.skinButtons.size();
  j["banners"] = p.banners.count();
  j["about_size"] = p.aboutPicture.bytes().size();
  j["splash_size"] = p.splash.jpegData().size();
  j["icon_size"] = p.icon.bytes().size();
  j["has_unknown_records"] = p.hasUnknownRecords;
  return j;
}

// The position in names is the code: with {"picture", "wallpaper"}, 1 gives "wallpaper", while 2
// is past the end and comes out as the number 2. The order of the names at the call therefore
// matters.
nlohmann::json namedCode(uint8_t code, std::initializer_list<const char*> names) {
  if (code < names.size()) return *(names.begin() + code);
  return code;
}

}  // namespace

nlohmann::json describePackage(const std::vector<uint8_t>& package, std::string& error) {
  error.clear();
  nlohmann::json j = {{"kind", "package"}};
  PackageRecordWalk walk;
  try {
    // If the walk throws there are no records to show, so the result holds only "kind" and the
    // caller gets the message through error.
    walk = walkPackage(package);
  } catch (const Error& e) {
    error = e.message();
    return j;
  }
  // Built before the load, so the catch below can still add the records when the loader throws.
  nlohmann::json records = recordsJson(walk);
  try {
    PuzzleProject project;
    loadStoredProject(package, walk, project);
    // The view is completed in a local first; an exception while building it leaves no half of it
    // in the result.
    nlohmann::json view = projectJson(project);
    j["preview"] = std::move(view["preview"]);
    j["records"] = std::move(records);
    // The preview was moved out above, which leaves null under its key in the view; without the
    // test that null would replace the preview already placed in the result.
    for (auto& [key, value] : view.items())
      if (key != "preview") j[key] = std::move(value);
  } catch (const std::exception& e) {
    // The walk says where the damage is; the loader only that it failed.
    error = walk.error.empty() ? e.what() : walk.error;
    j["records"] = std::move(records);
  }
  return j;
}

// Type and format are narrowed to a byte and looked up by position, so format 2 reads "gif" and
// format 3 stays a number. An empty block gives an empty array.
nlohmann::json extraBlockJson(const ReplacementPictures& images) {
  nlohmann::json pictures = nlohmann::json::array();
  for (int32_t i = 0; i < images.count(); ++i) {
    const ReplacementPicture& item = images.at(i);
    pictures.push_back({{"id", item.imageId()},
                        {"type", namedCode(uint8_t(item.imgType()), {"picture", "wallpaper"})},
                        {"format", namedCode(uint8_t(item.imgFormat()), {"bmp", "jpeg", "gif"})},
                        {"size", item.stream().bytes().size()}});
  }
  return {{"pictures", std::move(pictures)}};
}

}  // namespace jig::pack
