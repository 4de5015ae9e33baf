// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/project_core.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "package/package_layer.h"
#include "package/puzzle_project.h"
#include "pieces/piece_cutter.h"
#include "pieces/template_library.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/errors.h"
#include "platform/core/paths.h"
#include "platform/core/rounding.h"
#include "platform/core/search_dirs.h"
#include "platform/core/stream_io.h"
#include "platform/desktop/clipboard.h"

namespace jig::package {

namespace record_io {

// Moves on by two bytes only: the size is read for the caller and then stepped back over. The
// reader that gets the record therefore starts at its size field and reads it again itself. A
// caller without a reader skips 4 bytes and then declaredSize.
uint16_t peekTag(ByteStream& body, int32_t& declaredSize) {
  const uint16_t tag = readU16(body);
  declaredSize = readI32(body);
  body.seek(-4, SeekOrigin::Current);
  return tag;
}

// Refuses a negative size here, so that the copies and skips that follow never get one.
int32_t readDeclaredSize(ByteStream& body) {
  const int32_t size = readI32(body);
  if (size < 0) throw ReadError();
  return size;
}

// Raises instead of wrapping: 2147483647 passes, while 2147483648 would be stored as a negative
// size, which readDeclaredSize refuses.
int32_t sizeField(uint64_t n) {
  if (n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) throw WriteError();
  return static_cast<int32_t>(n);
}

void writeHead(ByteStream& body, uint16_t tag, uint64_t declaredSize) {
  writeU16(body, tag);
  writeI32(body, sizeField(declaredSize));
}

// Gives exactly size bytes whatever the record holds. With size 16, a record of 12 bytes leaves
// the last 4 at zero, and one of 20 has its last 4 skipped, so the next tag is found in both
// cases.
MemoryStream readFixed(ByteStream& body, int64_t size) {
  const int32_t declared = readDeclaredSize(body);
  std::vector<uint8_t> layout(static_cast<size_t>(size), 0);
  const int64_t taken = std::min<int64_t>(declared, size);
  body.readBuffer(layout.data(), taken);
  body.skip(declared - taken);
  return MemoryStream(std::move(layout));
}

// Returns the count alone; the bytes themselves are dropped. Since writeSkippedExtra stores a
// count of 0, they do not survive a save.
uint32_t readSkippedExtra(ByteStream& s) {
  const uint32_t extra = readU32(s);
  s.skip(extra);
  return extra;
}

void writeSkippedExtra(ByteStream& s) { writeU32(s, 0); }

MemoryStream readBlock(ByteStream& s) { return readStream(s, readI32(s)); }

void writeBlock(ByteStream& s, const MemoryStream& block) {
  writeI32(s, sizeField(block.bytes().size()));
  block.writeTo(s);
}

}  // namespace record_io

using namespace record_io;

// The declared size covers the data alone. The id and name before it and the counted extra after
// it come on top, so this record cannot be passed over by its declared size. The data is left at
// position 0 for its next reader.
void readMediaRecord(ByteStream& body, uint32_t& id, std::string& name, MemoryStream& data, uint32_t& extra) {
  const int32_t dataLength = readDeclaredSize(body);
  id = readU32(body);
  name = readString(body);
  data.clear();
  data.copyFrom(body, dataLength);
  data.setPosition(0);
  extra = readSkippedExtra(body);
}

// The field order has to match readMediaRecord: size, id, name, data, extra count.
void writeMediaRecord(ByteStream& body, uint16_t tag, uint32_t id, const std::string& name, const MemoryStream& data) {
  writeHead(body, tag, data.bytes().size());
  writeU32(body, id);
  writeString(body, name);
  data.writeTo(body);
  writeSkippedExtra(body);
}

// --- ProjectCore ---

ProjectCore::ProjectCore(EventSender* owner)
    : ChangeNotifier(owner), m_templateLibraryPath(findDataFile("all.qvjc", executablePath())) {
  // Without a library anywhere, the path still names one, for the error that reports it missing.
  if (m_templateLibraryPath.empty()) m_templateLibraryPath = extractFilePath(executablePath()) + "all.qvjc";
}

// Defaulted here, where TemplateLibrary is a complete type, as deleting what m_parsedTemplates
// owns requires.
ProjectCore::~ProjectCore() = default;

Bitmap32 ProjectCore::decodePictureData(const ProjectPicture& picture) const {
  return decodeJpeg(picture.data.memory(), picture.data.bytes().size(), m_maxPicturePixels);
}

// Reads the size from the JPEG header first, then decodes small pictures whole and larger ones
// scaled towards need. The product is taken in 64 bits: 50000 x 50000 is 2,500,000,000, more than
// an int32_t holds.
Bitmap32 ProjectCore::decodePictureData(const ProjectPicture& picture, PictureSize need) const {
  const PictureSize size = pictureSizeOf(picture);
  if (int64_t(size.width) * size.height <= kWholeDecodePixels) return decodePictureData(picture);
  return decodeJpegScaled(picture.data.memory(), picture.data.bytes().size(), need, m_maxPicturePixels);
}

PictureSize ProjectCore::pictureSizeOf(const ProjectPicture& picture) const {
  return readJpegSize(picture.data.memory(), picture.data.bytes().size(), m_maxPicturePixels);
}

void ProjectCore::readPicture(ByteStream& body) {
  auto picture = std::make_unique<ProjectPicture>();
  readMediaRecord(body, picture->id, picture->name, picture->data, picture->extra);
  pictures.push_back(std::move(picture));
}

void ProjectCore::writePicture(ByteStream& body, const ProjectPicture& picture) const {
  writeMediaRecord(body, project_tag::kPicture, picture.id, picture.name, picture.data);
}

// A declared size of 0 leaves the flag as it was. Otherwise one u32 is read and only its lowest
// bit counts, as in writeProjectFlags.
void ProjectCore::readProjectFlags(ByteStream& body) {
  if (readDeclaredSize(body) > 0) noHighScores = readU32(body) & 1;
}

void ProjectCore::writeProjectFlags(ByteStream& body) const {
  writeHead(body, project_tag::kProjectFlags, 4);
  writeU32(body, noHighScores & 1);
}

// The record holds the zlib bytes alone, while pieceTemplateData keeps the library stream form, so
// the length is put back in front: a record of 500 bytes becomes a stream of 504. An empty record
// leaves the current data in place.
void ProjectCore::readPieceTemplates(ByteStream& body) {
  const int32_t n = readDeclaredSize(body);
  if (n == 0) return;
  MemoryStream data;
  writeU32(data, static_cast<uint32_t>(n));
  data.copyFrom(body, n);
  data.setPosition(0);
  pieceTemplateData = std::move(data);
}

namespace {

// Raises where a plain cast would wrap: 65536 would be written as 0 and the reader would lose its
// place.
void writeU16Checked(ByteStream& s, uint64_t v) {
  if (v > 0xFFFF) throw WriteError();
  writeU16(s, static_cast<uint16_t>(v));
}

// The library stream form without its u32 length: the zlib bytes alone.
MemoryStream compressedPart(const MemoryStream& stream) {
  // Fewer than 4 bytes cannot hold the length and give an empty part. A stated length beyond what
  // follows is cut to the bytes present.
  const std::vector<uint8_t>& bytes = stream.bytes();
  if (bytes.size() < 4) return {};
  MemoryStream view(bytes.data(), static_cast<int64_t>(bytes.size()));
  const uint32_t n = readU32(view);
  MemoryStream part;
  part.copyFrom(view, std::min<int64_t>(n, view.remaining()));
  return part;
}

}  // namespace

// Without a library path the project's own template bytes go back out unchanged. With one,
// pieceTemplateData is not consulted: the record is built anew from the library and holds just the
// sizes chosen for the pictures at levels 0 to 5.
void ProjectCore::writePieceTemplates(ByteStream& body) const {
  if (m_templateLibraryPath.empty()) {
    const MemoryStream part = compressedPart(pieceTemplateData);
    writeHead(body, project_tag::kPieceTemplates, part.bytes().size());
    part.writeTo(body);
    return;
  }

  TemplateLibrary library;
  library.loadFromFile(m_templateLibraryPath);

  // Sizes are kept by their cell size, in order of first use; two library entries of the same
  // size give one kept size with the templates of the first.
  std::vector<CellSize> pairs;
  // Runs parallel to pairs: chosen[p] is the library's index of the size kept as number p. The
  // second pass below relies on both growing together.
  std::vector<int32_t> chosen;
  uint64_t templateCount = 0;
  for (const auto& picture : pictures) {
    if ((picture->id & 0xFFFF) == 0) continue;
    // Only the size decides the grid, so the pixels are never decoded here.
    const PictureSize size = pictureSizeOf(*picture);
    // The choice depends on the level as well as the picture, so the level is set before each
    // choice. Several levels may arrive at one size, which is then kept once.
    for (uint8_t level = 0; level <= 5; ++level) {
      library.setLevel(level);
      library.chooseSizeFor(size.width, size.height);
      const int32_t index = library.chosenSize();
      // A negative index means that no size was chosen for this picture and level, and it must not
      // reach the lookup below.
      if (index < 0) continue;
      const CellSize pair = library.sizes()[static_cast<size_t>(index)];
      if (std::find(pairs.begin(), pairs.end(), pair) != pairs.end()) continue;
      chosen.push_back(index);
      pairs.push_back(pair);
      // Templates are counted in this pass because their number is written ahead of them.
      for (int32_t t = 0; t < library.templateCount(); ++t)
        if (library.templateAt(t).sizeIndex == index) ++templateCount;
    }
  }

  // Built in memory in this order: number of sizes, the cell sizes, a u16 number of templates,
  // then the templates grouped by kept size.
  MemoryStream plain;
  if (pairs.size() > 128) throw WriteError();  // a size index has 7 bits
  writeU8(plain, static_cast<uint8_t>(pairs.size()));
  for (const CellSize& pair : pairs) {
    writeU8(plain, pair.cellWidth);
    writeU8(plain, pair.cellHeight);
  }
  writeU16Checked(plain, templateCount);
  for (size_t p = 0; p < chosen.size(); ++p) {
    for (int32_t t = 0; t < library.templateCount(); ++t) {
      const EdgeTemplate& tmpl = library.templateAt(t);
      // Must be the same test as in the counting pass, or the number written above would not match
      // the templates that follow.
      if (tmpl.sizeIndex != chosen[p]) continue;
      writeU8(plain, static_cast<uint8_t>(tmpl.width));
      writeU8(plain, static_cast<uint8_t>(tmpl.height));
      for (const std::vector<uint8_t>& mask : tmpl.masks) {
        writeU16Checked(plain, mask.size());
        plain.writeExactly(mask.data(), static_cast<int64_t>(mask.size()));
      }
      // One byte holds both the direction and the kept size. The size number is p, not the
      // library's own index, since only the kept sizes are written. A vertical template of the
      // third kept size (p = 2) gives 0x82, any other of that size 0x02.
      writeU8(plain, static_cast<uint8_t>((tmpl.vertical ? 0x80 : 0) | (p & 0x7F)));
    }
  }

  MemoryStream compressed;
  deflateStream(plain, compressed);
  // The declared size is that of the compressed bytes, without a length in front;
  // readPieceTemplates adds it again.
  writeHead(body, project_tag::kPieceTemplates, compressed.bytes().size());
  compressed.writeTo(body);
}

// Asks for the same two sources, in the same order, as cuttingTemplates, but does not read the
// library file.
bool ProjectCore::hasCuttingTemplates() const {
  return !pieceTemplateData.bytes().empty() || (!m_templateLibraryPath.empty() && fileExists(m_templateLibraryPath));
}

namespace {

// Names the template bytes a parse came from; with the length alongside, a change of them in
// between is told apart.
uint64_t templateKey(const MemoryStream& data) {
  const std::vector<uint8_t>& b = data.bytes();
  const auto h = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  // For comparison within one run only: std::hash may give other values in another build, so the
  // key must not be stored in a file.
  return (uint64_t(h) << 1) ^ uint64_t(b.size());
}

// A fresh collection given the library's templates, as its own readFrom leaves it.
void copyTemplates(const TemplateLibrary& from, TemplateLibrary& to) {
  // A template names its size by sizeIndex, so the sizes have to come from the same library and in
  // the same order.
  to.setSizes(from.sizes());
  for (int32_t i = 0; i < from.templateCount(); ++i) to.addTemplate(from.templateAt(i));
}

}  // namespace

// The first call parses templates and keeps the result; later calls copy that result without
// looking at the argument, until dropParsedTemplates is called. The argument should be what
// cuttingTemplates gives, because the note of where the parse came from is taken from
// pieceTemplateData.
void ProjectCore::loadCuttingTemplates(TemplateLibrary& target, MemoryStream& templates) {
  if (!m_parsedTemplates) {
    auto parsed = std::make_unique<TemplateLibrary>();
    templates.setPosition(0);
    parsed->readFrom(templates);
    m_parsedOwnTemplates = !pieceTemplateData.bytes().empty();
    m_parsedKey = m_parsedOwnTemplates ? templateKey(pieceTemplateData) : 0;
    // Stored last, so a parse that throws leaves nothing behind to be taken for a finished one.
    m_parsedTemplates = std::move(parsed);
  }
  copyTemplates(*m_parsedTemplates, target);
}

void ProjectCore::dropParsedTemplates() {
  m_parsedTemplates.reset();
  m_parsedOwnTemplates = false;
  m_parsedKey = 0;
}

// Takes over an earlier parse only if it came from the project's own bytes and these still have
// the same key. A parse of the library file has key 0 and is not used here. In all other cases the
// bytes are read again.
void ProjectCore::loadPieceTemplates(TemplateLibrary& target) {
  if (m_parsedTemplates && m_parsedOwnTemplates && !pieceTemplateData.bytes().empty() &&
      m_parsedKey == templateKey(pieceTemplateData)) {
    copyTemplates(*m_parsedTemplates, target);
    dropParsedTemplates();  // a round holds its own copy; later rounds read the bytes again
    return;
  }
  dropParsedTemplates();
  // An earlier read may have left the position at the end.
  pieceTemplateData.setPosition(0);
  target.readFrom(pieceTemplateData);
}

// Returns a copy at position 0, so reading it does not move pieceTemplateData. The project's own
// bytes come before the library file; with neither, the stream is empty.
MemoryStream ProjectCore::cuttingTemplates() const {
  MemoryStream templates;
  if (!pieceTemplateData.bytes().empty()) {
    templates.writeExactly(pieceTemplateData.memory(), int64_t(pieceTemplateData.bytes().size()));
  } else if (!m_templateLibraryPath.empty()) {
    templates.loadFromFile(m_templateLibraryPath);
  }
  templates.setPosition(0);
  return templates;
}

// --- PuzzleProject: the project stream ---


namespace {

constexpr uint8_t kBodySignature[4] = {0x03, 'P', 'Z', 'Z'};

// A preview is a thumbnail; no writer makes one larger than 64 x 64, and the bound keeps a
// damaged preview header from taking much memory.
constexpr int64_t kMaxPreviewPixels = 1024 * 1024;

// The order in which the body's records are written.
constexpr uint16_t kWriteOrder[] = {
    project_tag::kPicture,
    project_tag::kSound,
    project_tag::kEventSoundSlot,
    project_tag::kStoredCut,
    project_tag::kPictureCut,
    project_tag::kPieceSettings,
    project_tag::kPieceCountRange,
    project_tag::kPictureLevel,
    project_tag::kPictureOrder,
    project_tag::kTimeTrial,
    presentation_tag::kWindowStyle,
    presentation_tag::kSkinButton,
    presentation_tag::kPuzzleArea,
    presentation_tag::kAboutPicture,
    project_tag::kBackgroundDefaults,
    presentation_tag::kSkin,
    presentation_tag::kTitle,
    presentation_tag::kIcon,
    presentation_tag::kWindowOptions,
    project_tag::kBackground,
    project_tag::kActionGroup,
    presentation_tag::kMenuTree,
    project_tag::kStartSelection,
    project_tag::kPictureShapes,
    project_tag::kStoredShapesSwitch,
    presentation_tag::kClockDisplay,
    project_tag::kPieceLook,
    project_tag::kBanner,
    project_tag::kBannerContainer,
    project_tag::kSoundFormats,
    project_tag::kSplash,
    presentation_tag::kButtonAction,
    project_tag::kStartActions,
    project_tag::kCloseActions,
    project_tag::kWinActions,
    presentation_tag::kHighscoreEntry,
    project_tag::kProjectFlags,
    project_tag::kPieceTemplates,
};

// Decides the route both when reading and when writing. The two old menu tags are listed here but
// not in kWriteOrder, so they are read and never written. A new presentation tag belongs here, and
// in kWriteOrder too if it is to be saved.
bool isPresentationTag(uint16_t tag) {
  switch (tag) {
    case presentation_tag::kOldMenuList:
    case presentation_tag::kWindowStyle:
    case presentation_tag::kSkinButton:
    case presentation_tag::kPuzzleArea:
    case presentation_tag::kAboutPicture:
    case presentation_tag::kSkin:
    case presentation_tag::kTitle:
    case presentation_tag::kIcon:
    case presentation_tag::kWindowOptions:
    case presentation_tag::kOldMenuTree:
    case presentation_tag::kClockDisplay:
    case presentation_tag::kMenuTree:
    case presentation_tag::kButtonAction:
    case presentation_tag::kHighscoreEntry: return true;
    default: return false;
  }
}

// Frees the body however the operation ends.
struct RecordBodyScope {
  // Refers to the project's own pointer, so the body stream exists only while a read or write
  // runs. A second scope on the same project would replace the stream of the first.
  std::unique_ptr<MemoryStream>& body;
  explicit RecordBodyScope(std::unique_ptr<MemoryStream>& b) : body(b) { body = std::make_unique<MemoryStream>(); }
  ~RecordBodyScope() { body.reset(); }
  RecordBodyScope(const RecordBodyScope&) = delete;
  RecordBodyScope& operator=(const RecordBodyScope&) = delete;
};

}  // namespace

// Shrinks in steps of 5% until both rounded sides are below their bounds. 100 x 50 into 64 x 64
// takes nine steps to about 0.630, giving 63 x 32; eight would give 66. A picture that already
// fits, even exactly, keeps 1. The bounds must be at least 1, or the loop would not end.
float fitScale(int32_t w, int32_t h, int32_t maxW, int32_t maxH) {
  if (w <= maxW && h <= maxH) return 1.0f;
  float s = 1.0f;
  do {
    s *= 0.95f;
  } while (!(roundHalfEven(float(w) * s) < maxW && roundHalfEven(float(h) * s) < maxH));
  return s;
}

// Takes the optional preview block, inflates the body into m_body, then replaces the collections
// and reads the records. A null source changes nothing. The cached parse is dropped first because
// loadCuttingTemplates would otherwise go on using the previous project's templates.
void PuzzleProject::readFrom(ByteStream* source) {
  if (!source) return;
  RecordBodyScope scope(m_body);
  dropParsedTemplates();

  const int64_t start = source->position();
  uint8_t preambleBytes[kPreambleSize] = {};
  const int64_t got = source->read(preambleBytes, kPreambleSize);
  std::memcpy(preamble, preambleBytes, sizeof preamble);
  MemoryStream head(preambleBytes, kPreambleSize);
  // Both tests are needed: a source shorter than the preamble leaves zeros in the buffer and is
  // taken as a bare body.
  if (got == kPreambleSize && readU16(head) == kProjectMagic) {
    readU16(head);  // unused
    const uint32_t previewBytes = readU32(head);
    MemoryStream previewStream;
    previewStream.copyFrom(*source, previewBytes);
    readPreview(previewStream);
  } else {
    // No preambleBytes: everything from where reading began is the body (not the source's first
    // byte, which only coincides when the stream starts there).
    source->setPosition(start);
  }
  // The body is inflated from where it lies when the source is in memory already (a package
  // read from the executable); the source ends up at its end either way.
  if (auto* memory = dynamic_cast<MemoryStream*>(source)) {
    const int64_t at = memory->position();
    const int64_t rest = memory->remaining();
    decompressBytes(rest > 0 ? memory->memory() + at : nullptr, static_cast<size_t>(rest), *m_body, inflateCap());
    memory->seek(0, SeekOrigin::End);
  } else {
    MemoryStream packed;
    packed.copyRest(*source);
    inflateStream(packed, *m_body);
  }

  // Waits until the body has been inflated, so a stream that fails there leaves the old
  // collections. It has to come before readBody, because readers such as readPicture append to
  // what is there.
  clearCollections();
  readBody();
  normalize();
}

void PuzzleProject::loadFromFile(const std::string& fileName) {
  FileStream file(fileName, FileMode::OpenRead);
  readFrom(file);
}

// Runs until the end record, which has to be present. A preview is measured by its own length
// field, other records by their declared size. A length of 0 gives an empty preview.
void PuzzleProject::readPreview(ByteStream& stream) {
  stream.setPosition(0);
  for (;;) {
    int32_t declared = 0;
    const uint16_t tag = peekTag(stream, declared);
    if (tag == project_tag::kPreviewEnd) return;
    if (tag == project_tag::kPreview) {
      readI32(stream);  // declaredSize, not used
      previewCols = readI32(stream);
      previewRows = readI32(stream);
      const int32_t length = readI32(stream);
      MemoryStream bitmap;
      bitmap.copyFrom(stream, length);
      previewSize = length;
      preview = length > 0 ? decodeBmp(bitmap.memory(), bitmap.bytes().size(), kMaxPreviewPixels) : Bitmap32();
      previewExtra = readSkippedExtra(stream);
    } else {
      stream.skip(4);
      stream.skip(declared);
    }
  }
}

// Each record reader must stop exactly where its record ends, since the loop takes the next two
// bytes as a tag. The counters are reset first because they are worked out afresh from the
// pictures.
void PuzzleProject::readBody() {
  selectionStored = false;
  backgroundCount = 0;
  puzzleCount = 0;
  bool unknown = false;

  MemoryStream& body = *m_body;
  body.setPosition(0);
  body.readBuffer(signature, 4);
  if (std::memcmp(signature, kBodySignature, 4) != 0)
    throw Error("Stream data contains invalid project format.");

  for (;;) {
    int32_t declared = 0;
    const uint16_t tag = peekTag(body, declared);
    // The end tag is tested first, so no reader is ever offered it.
    if (tag != project_tag::kEnd && dispatchRecord(tag, body)) continue;
    // Unknown tags, and the end record, are passed over by their declared size.
    body.skip(4);
    body.skip(declared);
    if (tag == project_tag::kEnd) break;
    // Just the fact is remembered, not the bytes: a record skipped here is missing after the next
    // save.
    unknown = true;
  }

  // Counted after the loop, when the list of pictures is complete.
  for (const auto& picture : pictures) {
    if (isBackgroundPictureId(picture->id)) ++backgroundCount;
    if (isPuzzlePictureId(picture->id)) ++puzzleCount;
  }
  applyDefaultStartSelection();
  hasUnknownRecords = unknown;
}

// A false result tells readBody to skip the record from its size field. A reader that declines a
// tag must therefore not have moved the stream.
bool PuzzleProject::dispatchRecord(uint16_t tag, ByteStream& body) {
  if (readContentRecord(tag, body)) return true;
  if (isPresentationTag(tag)) return readPresentationRecord(tag, body);
  return readBannerRecord(tag, body);
}

void PuzzleProject::writeTo(ByteStream& target) {
  RecordBodyScope scope(m_body);
  // Comes before the preview block, which encodes the fields set here. This refresh is one reason
  // why writing is not const.
  makePreview();
  MemoryStream head;
  writePreviewBlock(head);
  writeBody();
  // Both parts are complete before the target sees a byte.
  head.writeTo(target);
  m_body->writeTo(target);
}

// The stream is complete in memory before the file is touched, so a project that cannot be written
// leaves an existing file as it was.
void PuzzleProject::saveToFile(const std::string& fileName) {
  MemoryStream stream;
  writeTo(stream);
  stream.saveToFile(fileName);
}

void PuzzleProject::writePreviewBlock(ByteStream& target) {
  MemoryStream records;
  const std::vector<uint8_t> bitmap = preview.empty() ? std::vector<uint8_t>() : encodeBmp(preview, 24);
  previewSize = sizeField(bitmap.size());
  // The 16 are the four 32-bit fields besides the bitmap: columns, rows, bitmap length and extra
  // count. A bitmap of 5000 bytes declares 5016.
  writeHead(records, project_tag::kPreview, uint64_t(bitmap.size()) + 16);
  writeI32(records, previewCols);
  writeI32(records, previewRows);
  writeI32(records, previewSize);
  records.writeExactly(bitmap.data(), static_cast<int64_t>(bitmap.size()));
  writeSkippedExtra(records);
  writeHead(records, project_tag::kPreviewEnd, 0);

  writeU16(target, kProjectMagic);
  writeU16(target, 0);
  // readFrom copies this many bytes as preview records and takes what follows as the body, so it
  // has to be the size of all records, end record included.
  writeU32(target, static_cast<uint32_t>(records.size()));
  records.writeTo(target);
}

void PuzzleProject::writeBody() {
  MemoryStream& body = *m_body;
  body.clear();
  try {
    body.writeExactly(kBodySignature, 4);
  } catch (const Error&) {
    throw Error("Error writing header.");
  }

  // The cuts are worked out before the first record is written. Picture cuts that already exist
  // are left alone.
  if (storeCut) computeStoredCut();
  if (pictureCuts.empty()) computePictureCuts();

  for (const uint16_t tag : kWriteOrder) {
    if (isPresentationTag(tag))
      writePresentationRecord(tag, body);
    else if (tag == project_tag::kBanner || tag == project_tag::kBannerContainer)
      writeBannerRecords(tag, body);
    else
      writeContentRecord(tag, body);
  }
  // Without this record readBody would not know where to stop.
  writeHead(body, project_tag::kEnd, 0);

  MemoryStream compressed;
  deflateStream(body, compressed);
  // From here on m_body holds the compressed form, which writeTo copies out as it is.
  body = std::move(compressed);
}

// Styles not listed give 0 x 0. The skin index is checked only for style 19: with three skins, 0
// to 2 are accepted, and -1 or 3 raises.
void PuzzleProject::boardSize(int32_t& width, int32_t& height) const {
  width = 0;
  height = 0;
  switch (windowStyle) {
    case 15:
    case 20:
    case 49:
      width = puzzleArea.width;
      height = puzzleArea.height;
      break;
    case 19: {
      if (activeSkin < 0 || static_cast<size_t>(activeSkin) >= skins.size())
        throw ListIndexError("List index out of bounds (" + std::to_string(activeSkin) + ")");
      const Skin& skin = *skins[static_cast<size_t>(activeSkin)];
      width = skin.width;
      height = skin.height;
      break;
    }
    default: break;
  }
}

// Uses the first puzzle picture in list order. Without one, the preview already held is kept and
// will be written again.
void PuzzleProject::makePreview() {
  const ProjectPicture* first = nullptr;
  for (const auto& picture : pictures)
    if (isPuzzlePictureId(picture->id)) {
      first = picture.get();
      break;
    }
  if (!first) return;

  const Bitmap32 bmp = decodePictureData(*first);
  const int32_t w = bmp.width();
  const int32_t h = bmp.height();
  const float s = fitScale(w, h, kPreviewSide, kPreviewSide);
  // A very thin picture keeps at least one pixel across, so the thumbnail is never empty.
  const int32_t pw = std::max<int32_t>(1, static_cast<int32_t>(roundHalfEven(float(w) * s)));
  // With a side of 64, a 1000 x 3 picture scales to 63 x 0, and the lower limit makes it 63 x 1.
  const int32_t ph = std::max<int32_t>(1, static_cast<int32_t>(roundHalfEven(float(h) * s)));
  Bitmap32 thumbnail;
  thumbnail.stretchFrom(bmp, pw, ph);
  const int32_t size = sizeField(encodeBmp(thumbnail, 24).size());

  // A picture without a level entry has no piece-count range to plan a grid for: 0 x 0.
  int32_t cols = 0;
  int32_t rows = 0;
  if (const PicturePieceRange* level = findLevel(first->id)) {
    int32_t boardW = 0;
    int32_t boardH = 0;
    boardSize(boardW, boardH);
    // Planned from the full picture's size, not the thumbnail's, so the columns and rows describe
    // the real puzzle.
    const PieceGrid grid = scaleForPieceCount(level->numPiecesMin, level->numPiecesMax, w, h, boardW, boardH);
    cols = grid.cols;
    rows = grid.rows;
  }
  // Set together at the end, so a failure in decoding or planning leaves the old preview and its
  // numbers matching.
  preview = std::move(thumbnail);
  previewSize = size;
  previewCols = cols;
  previewRows = rows;
}

// Copies by a full write and read, so the target gets what a saved file would hold. The source's
// preview is refreshed on the way. Assigning a project to itself returns at once.
void PuzzleProject::assign(PuzzleProject& source) {
  if (&source == this) return;
  MemoryStream stream;
  source.writeTo(stream);
  // Reading starts at the current position, which is at the end after writing.
  stream.setPosition(0);
  readFrom(stream);
}

void PuzzleProject::assign(Clipboard& clipboard) {
  // Without project data on the clipboard the current project stays as it is.
  if (!clipboard.hasFormat(kProjectClipboardFormat)) return;
  MemoryStream stream(clipboard.getData(kProjectClipboardFormat));
  readFrom(stream);
}

void PuzzleProject::assignTo(Clipboard& clipboard) {
  MemoryStream stream;
  // Outside the try block, so an error in building the stream keeps its own type; only a failing
  // clipboard becomes a ProjectError.
  writeTo(stream);
  try {
    clipboard.setData(kProjectClipboardFormat, stream.bytes());
  } catch (...) {
    throw ProjectError("Unable to copy data to clipboard");
  }
}

// --- Records whose readers and writers belong to the banner classes ---

bool PuzzleProject::readBannerRecord(uint16_t tag, ByteStream& body) {
  if (tag == project_tag::kBanner) {
    banners::readBannerRecord(banners, body);
    return true;
  }
  if (tag == project_tag::kBannerContainer) {
    banners::readBannerContainerRecord(bannerContainers, body);
    return true;
  }
  // The last reader asked, so false here makes readBody count the record as unknown.
  return false;
}

// Any tag but kBanner ends in the container branch; writeBody passes just these two.
void PuzzleProject::writeBannerRecords(uint16_t tag, ByteStream& body) const {
  if (tag == project_tag::kBanner)
    banners::writeBannerRecords(banners, body);
  else
    banners::writeBannerContainerRecords(bannerContainers, body);
}

}  // namespace jig::package
