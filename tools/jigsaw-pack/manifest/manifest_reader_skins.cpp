// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a manifest's skins and what sits on them: buttons, their actions, clocks, banners.

#include "manifest_reader_parts.h"

#include <memory>

#include "manifest_names.h"
#include "pack_layer.h"

namespace jig::pack {

namespace manifest {

namespace {

// A list of entries with an ID each: the fields are read entry by entry, the missing IDs drawn
// once the whole list is known.
template <class Entry, class ReadFields>
void readIdentifiedList(TomlTableReader& root, std::string_view key, std::vector<std::unique_ptr<Entry>>& out,
                        ReadFields readFields) {
  // Each slot points at the ID inside a heap-allocated entry, so it stays valid when the entry's
  // unique_ptr moves into out and out grows. Uniqueness is kept among the entries read here; any
  // already in out are not looked at.
  std::vector<IdSlot> ids;
  for (TomlTableReader& e : root.tables(key)) {
    auto entry = std::make_unique<Entry>();
    ids.push_back(readId(e, entry->id));
    readFields(e, entry.get());
    // Must follow readFields: until then the keys of the fields still count as unread.
    e.rejectUnreadKeys();
    out.push_back(std::move(entry));
  }
  drawMissingIDs(ids);
}

// Bytes for one button state, with the size of the picture they were decoded from. A width of -1
// tells the caller to take its size from elsewhere and to skip the size check.
struct PixelVector {
  std::vector<uint8_t> bytes;
  int32_t width = -1;  // -1: not a picture, raw bytes
  int32_t height = -1;
};

// A PNG or BMP file becomes its pixels; any other file is taken as the pixel array itself.
PixelVector readPixels(TomlTableReader& r, std::string_view key) {
  PixelVector out;
  const std::optional<ManifestAsset> asset = r.optFile(key);
  if (!asset) return out;
  // The content decides, not the file extension, so a JPEG given here is kept as its raw file
  // bytes.
  const PictureFormat format = detectPictureFormat(asset->bytes.data(), asset->bytes.size());
  if (format != PictureFormat::Png && format != PictureFormat::Bmp) {
    out.bytes = asset->bytes;
    return out;
  }
  // A decoding error knows nothing of the manifest, so it is reported again with the key and the
  // file's path.
  try {
    const Bitmap32 bmp = decodePicture(asset->bytes.data(), asset->bytes.size());
    out.bytes = pixelBytes(bmp);
    out.width = bmp.width();
    out.height = bmp.height();
  } catch (const Error& e) {
    r.fail(key, "\"" + asset->path + "\": " + e.message());
  }
  return out;
}

}  // namespace

// The four lists refer to each other by plain numbers that are stored as read, so a skin can name
// buttons that come later in the manifest.
void readSkins(TomlTableReader& root, PuzzleProject& p) {
  readIdentifiedList(root, "skins", p.skins, [&](TomlTableReader& e, Skin* skin) {
    skin->windowStyle = e.integerAs<uint16_t>("style", kNewSkinWindowStyle);
    // The picture is decoded only as a check; the skin keeps the bytes of the file itself.
    if (std::optional<ManifestAsset> bitmap = e.optFile("bitmap")) {
      checkPicture(e, "bitmap", *bitmap, PictureFormat::Bmp, "BMP");
      skin->bitmap = MemoryStream(bitmap->bytes.data(), int64_t(bitmap->bytes.size()));
    }
    skin->extra = e.integerAs<uint32_t>("extra", 0);
    skin->buttonIDs = e.intArrayAs<uint32_t>("buttons");
    if (std::optional<TomlTableReader> area = e.optTable("area")) {
      skin->left = area->integerAs<int32_t>("left", 0);
      skin->top = area->integerAs<int32_t>("top", 0);
      skin->width = area->integerAs<int32_t>("width", 0);
      skin->height = area->integerAs<int32_t>("height", 0);
      skin->areaExtra = area->integerAs<int32_t>("extra", 0);
      area->rejectUnreadKeys();
    }
    skin->tail = e.integerAs<uint32_t>("tail", 0);
  });
  readIdentifiedList(root, "skin_buttons", p.skinButtons, [&](TomlTableReader& e, SkinButton* b) {
    b->left = e.integerAs<int32_t>("left", 0);
    b->top = e.integerAs<int32_t>("top", 0);
    b->kind = e.integerAs<int32_t>("kind", 0);
    b->tail = e.integerAs<uint32_t>("tail", 0);
    // Both arrays run in step: keys[i] is read into *arrays[i].
    const char* const keys[4] = {"normal", "up", "down", "other"};
    std::vector<uint8_t>* const arrays[4] = {&b->normal, &b->up, &b->down, &b->other};
    PixelVector pixels[4];
    // All four are read before any is stored, as the button's size can come from whichever is the
    // first picture.
    for (int i = 0; i < 4; ++i) pixels[i] = readPixels(e, keys[i]);
    // The size defaults to that of the first picture given.
    int32_t w = -1;
    int32_t h = -1;
    for (const PixelVector& px : pixels)
      if (px.width >= 0 && w < 0) w = px.width, h = px.height;
    const std::optional<int32_t> width = e.optIntAs<int32_t>("width");
    const std::optional<int32_t> height = e.optIntAs<int32_t>("height");
    if ((!width || !height) && w < 0)
      e.ctx().fail(e.path(), "width and height are needed without a PNG or BMP picture");
    // With no width or height, a raw file for normal and an 80 x 24 PNG for up give an 80 x 24
    // button; an 80 x 30 picture for down is then refused. With only width = 100 given, the height
    // is still 24, and the 80 x 24 picture is refused.
    b->width = width.value_or(w);
    b->height = height.value_or(h);
    // Only decoded pictures are compared with the size; raw bytes have none of their own.
    for (int i = 0; i < 4; ++i) {
      if (pixels[i].width >= 0 && (pixels[i].width != b->width || pixels[i].height != b->height))
        e.fail(keys[i], "the picture is " + std::to_string(pixels[i].width) + " x " +
                            std::to_string(pixels[i].height) + ", the button " + std::to_string(b->width) +
                            " x " + std::to_string(b->height));
      *arrays[i] = std::move(pixels[i].bytes);
    }
  });
  readIdentifiedList(root, "button_actions", p.buttonActions, [&](TomlTableReader& e, SkinButtonAction* a) {
    a->buttonId = e.integerAs<uint32_t>("button", 0);
    // The call exists even without a script key, and then keeps the state it was made with.
    a->script = std::make_unique<ScriptCall>(&p);
    if (const toml::node* script = e.take("script"))
      readScript(e.ctx(), e.keyPath("script"), *script, *a->script);
    a->extra = e.integerAs<uint32_t>("extra", 0);
  });
  readIdentifiedList(root, "clock_displays", p.clockDisplays, [&](TomlTableReader& e, ClockDisplay* c) {
    c->skinId = e.integerAs<uint32_t>("skin", 0);
    c->left = e.integerAs<int32_t>("left", 0);
    c->top = e.integerAs<int32_t>("top", 0);
    c->width = e.integerAs<int32_t>("width", 0);
    c->height = e.integerAs<int32_t>("height", 0);
    c->transparent = e.flag("transparent", 0);
    c->flag = e.integerAs<uint8_t>("flag", 0);
    c->color = e.integerAs<int32_t>("color", 0);
    if (std::optional<TomlTableReader> font = e.optTable("font")) {
      c->font.name = font->text("name", "");
      c->font.height = font->integerAs<int32_t>("height", 0);
      c->font.size = font->integerAs<int32_t>("size", 0);
      c->font.color = font->integerAs<int32_t>("color", 0);
      if (const toml::node* style = font->take("style")) {
        const std::string at = font->keyPath("style");
        // An integer is stored as it stands, so bits without a name can be given too; a list sets
        // the bit of each name.
        if (style->is_integer()) {
          c->font.style = nodeIntAs<uint8_t>(e.ctx(), at, *style);
        } else {
          const auto* names = style->as_array();
          if (!names) e.ctx().fail(at, "expected an array of style names or an integer");
          for (size_t i = 0; i < names->size(); ++i) {
            // An element that is not a string gives null here, matches no style and so ends in the
            // same error as an unknown name.
            const auto* name = names->get(i)->as_string();
            bool known = false;
            for (const StyleBit& s : kFontStyles)
              if (name && name->get() == s.name) c->font.style |= s.bit, known = true;
            if (!known)
              e.ctx().fail(index(at, i), "expected \"bold\", \"italic\", \"underline\" or \"strikeout\"");
          }
        }
      }
      font->rejectUnreadKeys();
    }
    if (std::optional<ManifestAsset> data = e.optFile("data"))
      c->data = MemoryStream(data->bytes.data(), int64_t(data->bytes.size()));
  });
}

// Banners come first, because a container finds its members by ID: the drawn banner IDs have to be
// set before the containers are read. Both lists in the project must be empty on entry, as the IDs
// are later assigned by index from 0.
void readBanners(TomlTableReader& root, PuzzleProject& p) {
  std::vector<IdSlot> ids;
  std::vector<uint32_t> bannerIDs;
  std::vector<TomlTableReader> entries = root.tables("banners");
  // Sized up front: the slots hold pointers into this vector, which growing it would break.
  bannerIDs.resize(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    TomlTableReader& e = entries[i];
    ids.push_back(readId(e, bannerIDs[i]));
    Banner& banner = p.banners.append();
    banner.setName(e.text("name", ""));
    banner.setUrl(e.text("url", ""));  // before the event, whose script takes it as its parameter
    banner.setLeft(e.integerAs<int32_t>("left", 0));
    banner.setTop(e.integerAs<int32_t>("top", 0));
    banner.setEventId(e.integerAs<int32_t>("event", 0));
    banner.setInterval(e.integerAs<int32_t>("interval", 0));
    const ManifestAsset file = e.requiredFile("file");
    // A given type wins over the content, which is looked at only when the key is missing. An
    // integer lets through codes that have no name.
    if (const toml::node* type = e.take("type")) {
      if (const auto* name = type->as_string()) {
        const std::optional<uint8_t> code = bannerTypeCode(name->get());
        if (!code) e.fail("type", "expected \"jpg\", \"bmp\", \"gif\" or an integer");
        banner.setTypeData(static_cast<BannerKind>(*code));
      } else {
        banner.setTypeData(static_cast<BannerKind>(nodeIntAs<uint8_t>(e.ctx(), e.keyPath("type"), *type)));
      }
    } else {
      switch (detectPictureFormat(file.bytes.data(), file.bytes.size())) {
        case PictureFormat::Jpeg:
          banner.setTypeData(BannerKind::Jpeg);
          break;
        case PictureFormat::Bmp:
          banner.setTypeData(BannerKind::Bmp);
          break;
        case PictureFormat::Gif:
          banner.setTypeData(BannerKind::Gif);
          break;
        default:
          e.fail("file", "\"" + file.path + "\" is not a JPEG, BMP or GIF file (give its type)");
      }
    }
    banner.data().writeExactly(file.bytes.data(), int64_t(file.bytes.size()));
    // Writing leaves the position behind the data; a later read has to start from the beginning.
    banner.data().setPosition(0);
    e.rejectUnreadKeys();
  }
  drawMissingIDs(ids);
  for (size_t i = 0; i < bannerIDs.size(); ++i) p.banners.at(int32_t(i))->setId(bannerIDs[i]);

  // Container IDs form a list of their own, so one may equal a banner's ID.
  ids.clear();
  std::vector<TomlTableReader> containers = root.tables("banner_containers");
  std::vector<uint32_t> containerIDs(containers.size());
  for (size_t i = 0; i < containers.size(); ++i) {
    TomlTableReader& e = containers[i];
    ids.push_back(readId(e, containerIDs[i]));
    BannerSlot& c = p.bannerContainers.append();
    c.setName(e.text("name", ""));
    c.setSkinId(e.integerAs<uint32_t>("skin", 0));
    const std::vector<uint32_t> members = e.intArrayAs<uint32_t>("banners");
    for (size_t k = 0; k < members.size(); ++k) {
      Banner* banner = p.banners.findById(members[k]);
      if (!banner)
        e.ctx().fail(index(e.keyPath("banners"), k), "no banner has the ID " + std::to_string(members[k]));
      c.addBanner(banner);
    }
    c.setLeft(e.integerAs<int32_t>("left", 0));
    c.setTop(e.integerAs<int32_t>("top", 0));
    e.rejectUnreadKeys();
  }
  drawMissingIDs(ids);
  for (size_t i = 0; i < containerIDs.size(); ++i)
    p.bannerContainers.at(int32_t(i))->setId(containerIDs[i]);
}

}  // namespace manifest

}  // namespace jig::pack
