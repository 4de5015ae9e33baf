// SPDX-License-Identifier: GPL-2.0-or-later
#include "package_json.h"

#include "manifest/manifest_names.h"
#include "commands/subcommand.h"
#include "script_stream_json.h"
#include "platform/core/errors.h"

namespace {

nlohmann::json RecordsJson(const TPackageWalk& walk) {
  nlohmann::json records = nlohmann::json::array();
  for (const TRecordFrame& f : walk.Records) records.push_back({{"tag", f.Tag}, {"size", f.Size}});
  if (!walk.Error.empty()) records.push_back({{"error", walk.Error}, {"offset", walk.ErrorOffset}});
  return records;
}

nlohmann::json MenuJson(const TMenuExList& list) {
  nlohmann::json items = nlohmann::json::array();
  for (const auto& item : list) {
    nlohmann::json j = {{"id", item->ID},
                        {"caption", JsonText(item->Caption)},
                        {"name", JsonText(item->Name)},
                        {"popup", item->InPopup != 0},
                        {"visible", item->Visible != 0},
                        {"action", item->Action ? item->Action->ID() : -1}};
    if (item->Action && item->Action->Parameter().Count() > 0)
      j["params"] = ScriptParameterJson(item->Action->Parameter())["items"];
    if (!item->Children.empty()) j["items"] = MenuJson(item->Children);
    items.push_back(std::move(j));
  }
  return items;
}

nlohmann::json FormatJson(uint8_t code) {
  if (code == kFormatCodeNone) return nullptr;
  if (const char* name = manifest::SoundFormatName(code)) return name;
  return code;
}

nlohmann::json ProjectJson(const TJigsawProject2& p) {
  nlohmann::json j;
  j["preview"] = {{"cols", p.FPreviewCols},
                  {"rows", p.FPreviewRows},
                  {"width", p.FPreview.Width()},
                  {"height", p.FPreview.Height()},
                  {"bmp_size", p.FPreviewSize}};
  nlohmann::json pictures = nlohmann::json::array();
  for (const auto& picture : p.FPictures)
    pictures.push_back({{"id", picture->ID},
                        {"name", JsonText(picture->Name)},
                        {"size", picture->Data.Bytes().size()},
                        {"role", manifest::RoleName(manifest::RoleOfID(picture->ID))}});
  j["pictures"] = std::move(pictures);
  nlohmann::json sounds = nlohmann::json::array();
  for (const auto& sound : p.FSounds)
    sounds.push_back({{"id", sound->ID},
                      {"name", JsonText(sound->Name)},
                      {"size", sound->Data.Bytes().size()},
                      {"format", FormatJson(p.FSoundFormats.FormatOf(sound->ID))}});
  j["sounds"] = std::move(sounds);
  nlohmann::json slots = nlohmann::json::array();
  for (const TEventSoundRec& slot : p.FEventSounds)
    slots.push_back({{"slot", slot.Slot}, {"sounds", slot.SoundIDs}});
  j["event_sounds"] = std::move(slots);
  j["title"] = JsonText(p.FTitle.Title);
  j["window_style"] = p.FWindowStyle;
  j["pieces"] = {{"min", p.FNumPiecesMin},
                 {"max", p.FNumPiecesMax},
                 {"store_cut", p.FStoreCut != 0},
                 {"default_scale", p.FDefaultScale},
                 {"magnet", p.FJigsawMagnet}};
  nlohmann::json levels = nlohmann::json::array();
  for (const TPictureLevelRec& level : p.FPictureLevels)
    levels.push_back({{"picture", level.PictureID},
                      {"min", level.NumPiecesMin},
                      {"max", level.NumPiecesMax},
                      {"store_cut", level.StoreCut != 0}});
  j["levels"] = std::move(levels);
  nlohmann::json backgrounds = nlohmann::json::array();
  for (const TBackgroundRec& b : p.FBackgrounds)
    backgrounds.push_back({{"picture", b.PictureID}, {"mode", b.Mode}, {"param", b.Param}});
  j["backgrounds"] = std::move(backgrounds);
  j["time_trial"] = {{"enabled", p.FTimeTrial != 0}, {"seconds", p.FTimeTrialTicks}};
  j["picture_order"] = p.FPictureOrder;
  j["menu"] = MenuJson(p.FMenuTree);
  j["skins"] = p.FSkins.size();
  j["skin_buttons"] = p.FSkinButtons.size();
  j["banners"] = p.FBanners.Count();
  j["about_size"] = p.FAboutPicture.Bytes().size();
  j["splash_size"] = p.FSplash.JpegData().size();
  j["icon_size"] = p.FIcon.Bytes().size();
  j["has_unknown_records"] = p.FHasUnknownRecords;
  return j;
}

nlohmann::json NamedCode(uint8_t code, std::initializer_list<const char*> names) {
  if (code < names.size()) return *(names.begin() + code);
  return code;
}

}  // namespace

nlohmann::json DescribePackage(const std::vector<uint8_t>& package, std::string& error) {
  error.clear();
  nlohmann::json j = {{"kind", "package"}};
  TPackageWalk walk;
  try {
    walk = WalkPackage(package);
  } catch (const Exception& e) {
    error = e.Message();
    return j;
  }
  nlohmann::json records = RecordsJson(walk);
  try {
    TJigsawProject2 project;
    LoadStoredProject(package, walk, project);
    nlohmann::json view = ProjectJson(project);
    j["preview"] = std::move(view["preview"]);
    j["records"] = std::move(records);
    for (auto& [key, value] : view.items())
      if (key != "preview") j[key] = std::move(value);
  } catch (const std::exception& e) {
    // The walk says where the damage is; the loader only that it failed.
    error = walk.Error.empty() ? e.what() : walk.Error;
    j["records"] = std::move(records);
  }
  return j;
}

nlohmann::json ExtraBlockJson(const TExtJigsawImages& images) {
  nlohmann::json pictures = nlohmann::json::array();
  for (int32_t i = 0; i < images.Count(); ++i) {
    const TExtJigsawImage& item = images.Items(i);
    pictures.push_back({{"id", item.ImageID()},
                        {"type", NamedCode(item.ImgType(), {"picture", "wallpaper"})},
                        {"format", NamedCode(item.ImgFormat(), {"bmp", "jpeg", "gif"})},
                        {"size", item.Stream().Bytes().size()}});
  }
  return {{"pictures", std::move(pictures)}};
}
