// SPDX-License-Identifier: GPL-2.0-or-later
#include "package_walk.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "pack_layer.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"

namespace jig::pack {

namespace {

constexpr uint8_t kBodySignature[4] = {0x03, 'P', 'Z', 'Z'};

// Little-endian reads inside the body; nullopt past its end.
struct BodyView {
  const std::vector<uint8_t>& b;
  std::optional<uint32_t> u32(int64_t at) const {
    if (at < 0 || at + 4 > static_cast<int64_t>(b.size())) return std::nullopt;
    const auto p = static_cast<size_t>(at);
    return uint32_t(b[p]) | (uint32_t(b[p + 1]) << 8) | (uint32_t(b[p + 2]) << 16) |
           (uint32_t(b[p + 3]) << 24);
  }
  std::optional<int32_t> i32(int64_t at) const {
    const auto v = u32(at);
    if (!v) return std::nullopt;
    return static_cast<int32_t>(*v);
  }
};

// The bytes the reader of a record takes after its size field. declaredSize is not that length
// for every tag, and many records end with an Extra whose count of bytes is skipped as well, so
// the frame alone cannot be skipped by. nullopt when a field the length depends on lies past the
// end of the body.
std::optional<int64_t> recordSpan(const BodyView& v, uint16_t tag, int32_t declared, int64_t c) {
  const int64_t d = declared;
  // Fixed layouts copied by declaredSize whose Extra lies at a known offset within the layout.
  auto fixedWithExtra = [&](int64_t extraAt) -> std::optional<int64_t> {
    if (d < extraAt + 4) return d;
    const auto extra = v.u32(c + extraAt);
    if (!extra) return std::nullopt;
    return d + *extra;
  };
  // A block (i32 length, bytes) at `at`, then a skipped Extra: the span up to the Extra's end.
  auto blockThenExtra = [&](int64_t at) -> std::optional<int64_t> {
    const auto length = v.i32(c + at);
    if (!length || *length < 0) return std::nullopt;
    const auto extra = v.u32(c + at + 4 + *length);
    if (!extra) return std::nullopt;
    return at + 8 + int64_t{*length} + *extra;
  };
  switch (tag) {
    case 7856:
    case 7857: {  // ID, name, data (declaredSize bytes), Extra
      const auto nameLength = v.u32(c + 4);
      if (!nameLength) return std::nullopt;
      const int64_t extraAt = 8 + int64_t{*nameLength} + std::max<int64_t>(d, 0);
      const auto extra = v.u32(c + extraAt);
      if (!extra) return std::nullopt;
      return extraAt + 4 + *extra;
    }
    case 7858: {  // slot, declaredSize bytes of IDs, Extra
      const int64_t extraAt = 4 + (d / 4) * 4;
      const auto extra = v.u32(c + extraAt);
      if (!extra) return std::nullopt;
      return extraAt + 4 + *extra;
    }
    case 7859:
    case 7868: {  // the Extra closes the declared bytes
      if (d < 4) return d;
      const auto extra = v.u32(c + d - 4);
      if (!extra) return std::nullopt;
      return d + *extra;
    }
    case 7860:
      return fixedWithExtra(8);
    case 7862:
      return fixedWithExtra(4);
    case 7863:
      return fixedWithExtra(8);
    case 7866:
      return fixedWithExtra(12);
    case 7873:
      return fixedWithExtra(16);
    case 7880:
      return fixedWithExtra(12);
    case 7867: {
      if (d == 0) return 0;
      const auto extra = v.u32(c + 13);
      if (!extra) return std::nullopt;
      return 17 + int64_t{*extra};
    }
    case 7870:
      if (d < 1) return 0;
      return blockThenExtra(2);
    case 7871: {  // four pixel blocks between fixed fields; declaredSize counts 16 more
      int64_t at = 12;
      for (int i = 0; i < 4; ++i) {
        const auto length = v.i32(c + at);
        if (!length || *length < 0) return std::nullopt;
        at += 4 + int64_t{*length};
      }
      return at + 16;
    }
    case 7874:
    case 7877:
    case 7878:
      return blockThenExtra(0);
    case 7875: {  // the parameter doubles as the Extra
      const auto param = d >= 8 ? v.i32(c + 4) : std::optional<int32_t>(0);
      if (!param) return std::nullopt;
      return d + std::max<int64_t>(*param, 0);
    }
    case 7879: {
      const auto extra = v.u32(c + 2);
      if (!extra) return std::nullopt;
      return 6 + int64_t{*extra};
    }
    default:
      return d;
  }
}

}  // namespace

namespace {
// Bytes read in place as a stream: a package is walked and loaded without copies of it.
class ByteView : public ByteStream {
 public:
  ByteView(const uint8_t* data, int64_t size) : m_data(data), m_size(size) {}
  int64_t read(void* buffer, int64_t count) override {
    const int64_t n = std::max<int64_t>(0, std::min(count, m_size - m_pos));
    if (n > 0) std::memcpy(buffer, m_data + m_pos, static_cast<size_t>(n));
    m_pos += n;
    return n;
  }
  int64_t write(const void*, int64_t) override { return 0; }
  int64_t seek(int64_t offset, SeekOrigin origin) override {
    const int64_t base = origin == SeekOrigin::Beginning ? 0 : origin == SeekOrigin::Current ? m_pos : m_size;
    m_pos = std::clamp<int64_t>(base + offset, 0, m_size);
    return m_pos;
  }
  int64_t size() override { return m_size; }
  void setSize(int64_t) override { throw WriteError(); }

 private:
  const uint8_t* m_data;
  int64_t m_size;
  int64_t m_pos = 0;
};
}  // namespace

bool looksLikePackage(const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xAD && bytes[1] == 0xDE) return true;
  // A zlib header: deflate, and the check bits of the first two bytes.
  return bytes.size() >= 2 && (bytes[0] & 0x0F) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0;
}

PackageRecordWalk walkPackage(const std::vector<uint8_t>& package) {
  PackageRecordWalk walk;
  size_t bodyStart = 0;
  if (package.size() >= 8 && package[0] == 0xAD && package[1] == 0xDE) {
    walk.hasPreamble = true;
    const uint32_t previewSize = uint32_t(package[4]) | (uint32_t(package[5]) << 8) |
                                 (uint32_t(package[6]) << 16) | (uint32_t(package[7]) << 24);
    if (previewSize > package.size() - 8) throw Error("The package's preview block runs past its end.");
    bodyStart = 8 + previewSize;
  }
  MemoryStream body;
  decompressBytes(package.data() + bodyStart, package.size() - bodyStart, body, inflateCap());
  walk.body = body.takeBytes();
  if (walk.body.size() < 4 || !std::equal(kBodySignature, kBodySignature + 4, walk.body.begin()))
    throw Error("Stream data contains invalid project format.");

  const BodyView view{walk.body};
  const auto size = static_cast<int64_t>(walk.body.size());
  int64_t pos = 4;
  for (;;) {
    if (pos + 6 > size) {
      walk.error = "the body ends before its End record";
      walk.errorOffset = pos;
      break;
    }
    RecordFrame frame;
    frame.offset = pos;
    frame.tag = static_cast<uint16_t>(walk.body[size_t(pos)] | (walk.body[size_t(pos) + 1] << 8));
    frame.size = *view.i32(pos + 2);
    const std::optional<int64_t> span =
        frame.size < 0 ? std::nullopt : recordSpan(view, frame.tag, frame.size, pos + 6);
    if (!span || *span < 0 || *span > size - (pos + 6)) {
      walk.error = "record " + std::to_string(frame.tag) + " at offset " + std::to_string(pos) +
                   " runs past the end of the body";
      walk.errorOffset = pos;
      break;
    }
    frame.span = *span;
    walk.records.push_back(frame);
    if (frame.tag == 7850) break;
    pos += 6 + frame.span;
  }
  return walk;
}

const uint8_t* recordContent(const PackageRecordWalk& walk, const RecordFrame& frame) {
  return walk.body.data() + frame.offset + 6;
}

int32_t recordCount(const PackageRecordWalk& walk, uint16_t tag) {
  return static_cast<int32_t>(std::count_if(walk.records.begin(), walk.records.end(),
                                            [tag](const RecordFrame& f) { return f.tag == tag; }));
}

std::vector<uint32_t> walkedPictureIDs(const PackageRecordWalk& walk) {
  std::vector<uint32_t> ids;
  const BodyView view{walk.body};
  for (const RecordFrame& f : walk.records)
    if (f.tag == project_tag::kPicture) ids.push_back(view.u32(f.offset + 6).value_or(0));
  return ids;
}

void loadStoredProject(const std::vector<uint8_t>& package, const PackageRecordWalk& walk,
                       PuzzleProject& project) {
  ByteView stream(package.data(), static_cast<int64_t>(package.size()));
  project.readFrom(stream);

  // Edge codes as stored: the loader computes its own whenever their count differs from the
  // number of puzzle pictures.
  project.pictureShapes.clear();
  for (const RecordFrame& f : walk.records) {
    if (f.tag != project_tag::kPictureShapes) continue;
    MemoryStream rec(recordContent(walk, f), f.span);
    PictureEdgeCodes shapes;
    shapes.pictureId = readU32(rec);
    const int32_t n = readI32(rec);
    if (n < 0 || int64_t{n} * 4 > rec.remaining()) throw ReadError();
    for (int32_t i = 0; i < n; ++i) shapes.codes.push_back(readU32(rec));
    project.pictureShapes.push_back(std::move(shapes));
  }

  // Background entries are appended behind the stored ones.
  const auto backgrounds = static_cast<size_t>(recordCount(walk, project_tag::kBackground));
  if (project.backgrounds.size() > backgrounds) project.backgrounds.resize(backgrounds);

  if (recordCount(walk, presentation_tag::kButtonAction) == 0) project.buttonActions.clear();

  // A skin made from the old skin bitmap goes in front of the (then empty) stored skins.
  if (recordCount(walk, presentation_tag::kSkin) == 0 && !project.skins.empty()) project.skins.clear();

  // A table left empty is filled with the default formats.
  SoundFormatTable stored;
  for (const RecordFrame& f : walk.records) {
    if (f.tag != project_tag::kSoundFormats) continue;
    MemoryStream rec(recordContent(walk, f), f.span);
    stored.readFrom(rec);
  }
  if (stored.count() == 0) project.soundFormats.clear();

  // An empty title block keeps the title the project had before loading; the last record wins.
  const RecordFrame* title = nullptr;
  for (const RecordFrame& f : walk.records)
    if (f.tag == presentation_tag::kTitle) title = &f;
  if (title && title->span >= 4) {
    MemoryStream rec(recordContent(walk, *title), title->span);
    if (readI32(rec) == 0) project.title.title.clear();
  }
}

}  // namespace jig::pack
