// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a manifest's sounds, their formats and the event sounds.

#include "manifest_reader_parts.h"

#include <memory>
#include <set>

#include "manifest_names.h"
#include "pack_layer.h"
#include "platform/core/paths.h"

namespace jig::pack {

namespace manifest {

namespace {

// Fills the project's sounds, the table of their formats and the event sound lists. A format code
// can stand on the sound itself or in a separate list, but not in both places; either way it
// passes through readFormatCode, which takes a name or a number, and lands in the same table.
// Event sounds come in one of two forms, each of which replaces what the project held; without
// either key the project's list stays as it was.
uint8_t readFormatCode(TomlTableReader& r, std::string_view key) {
  const toml::node* node = r.take(key);
  if (!node) r.ctx().fail(r.path(), "missing key \"" + std::string(key) + "\"");
  if (const auto* name = node->as_string()) {
    const std::optional<uint8_t> code = soundFormatCode(name->get());
    if (!code) r.fail(key, "expected \"wav\", \"midi\", \"wma\", \"mp3\" or an integer");
    return *code;
  }
  return nodeIntAs<uint8_t>(r.ctx(), r.keyPath(key), *node);
}

}  // namespace

void readSounds(TomlTableReader& root, PuzzleProject& p) {
  const bool explicitFormats = root.has("sound_formats");
  std::set<uint32_t> given;
  for (TomlTableReader& e : root.tables("sounds")) {
    auto sound = std::make_unique<SoundClipData>();
    sound->id = e.requiredIntAs<uint32_t>("id");
    // Sound IDs are required and never drawn, so a repeated one is refused at once.
    if (!given.insert(sound->id).second)
      e.fail("id", std::to_string(sound->id) + " is the ID of another sound");
    const ManifestAsset file = e.requiredFile("file");
    // Unlike a picture's default name, this one keeps the extension.
    sound->name = e.text("name", extractFileName(file.path));
    sound->data = MemoryStream(file.bytes.data(), int64_t(file.bytes.size()));
    if (e.has("format")) {
      if (explicitFormats) e.fail("format", "the sound formats are given by sound_formats");
      p.soundFormats.append(sound->id, readFormatCode(e, "format"));
    }
    e.rejectUnreadKeys();
    p.sounds.push_back(std::move(sound));
  }
  for (TomlTableReader& e : root.tables("sound_formats")) {
    const auto id = e.requiredIntAs<uint32_t>("sound");
    p.soundFormats.append(id, readFormatCode(e, "format"));
    e.rejectUnreadKeys();
  }

  if (root.has("event_sounds") && root.has("event_sound_slots"))
    root.fail("event_sound_slots", "give either event_sounds or event_sound_slots");
  if (std::optional<TomlTableReader> t = root.optTable("event_sounds")) {
    p.eventSounds.clear();
    // One record for each named slot, in slot order, whether or not the manifest has its key.
    for (uint32_t slot = 0; slot < uint32_t(kEventSoundSlots); ++slot) {
      EventSounds rec;
      rec.slot = slot;
      rec.soundIDs = t->intArrayAs<uint32_t>(kEventSlotNames[slot]);
      p.eventSounds.push_back(std::move(rec));
    }
    t->rejectUnreadKeys();
  }
  if (root.has("event_sound_slots")) {
    p.eventSounds.clear();
    // Slots are kept in the order and number given; an empty list leaves the project with none.
    for (TomlTableReader& e : root.tables("event_sound_slots")) {
      EventSounds rec;
      rec.slot = e.requiredIntAs<uint32_t>("slot");
      rec.soundIDs = e.intArrayAs<uint32_t>("sounds");
      e.rejectUnreadKeys();
      p.eventSounds.push_back(std::move(rec));
    }
  }
}

}  // namespace manifest

}  // namespace jig::pack
