// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the files of the manifest reader share: each reads some sections of the manifest into the
// project, in the order readManifest calls them, so identifiers are drawn as before.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pack_layer.h"
#include "package/puzzle_project.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/bitmap32.h"
#include "scripts/script_actions.h"
#include "toml_table_reader.h"

namespace jig::pack {

namespace manifest {

// An identifier the manifest gives, or a slot for one to be drawn.
struct IdSlot {
  uint32_t* id;
  bool given;
};

// Draws the missing identifiers: nonzero and unique within their list, the rule of every list
// whose IDs are not pictures'. Given ones are kept as they are, even when two are equal.
void drawMissingIDs(const std::vector<IdSlot>& slots);

IdSlot readId(TomlTableReader& r, uint32_t& target);

// The asset, checked to be a picture of that format that decodes.
Bitmap32 checkPicture(const TomlTableReader& r, std::string_view key, const ManifestAsset& asset,
                      PictureFormat format, const char* formatName);

// A script: its ID alone, or { id = N, params = [ … ] }.
void readScript(const ManifestContext& ctx, const std::string& path, const toml::node& node, ScriptCall& script);

// --- the sections, each file's part ---

void readPictures(TomlTableReader& root, PuzzleProject& p);  // pictures, picture_levels, background_settings
void readSounds(TomlTableReader& root, PuzzleProject& p);    // sounds, sound_formats, event sounds
void readMenu(TomlTableReader& root, PuzzleProject& p);
void readSkins(TomlTableReader& root, PuzzleProject& p);  // skins, skin_buttons, button_actions, clock_displays
void readBanners(TomlTableReader& root, PuzzleProject& p);  // banners, banner_containers
void readActions(TomlTableReader& root, PuzzleProject& p);  // action_groups, start/close/win actions

}  // namespace manifest

}  // namespace jig::pack
