// SPDX-License-Identifier: GPL-2.0-or-later
#include "exe_builder/pe_resource_tree.h"


#include <algorithm>
#include <cstring>

#include "exe_builder/exe_layer.h"
#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "platform/core/stream_io.h"

namespace jig::exe {

namespace {
constexpr int64_t kDosHeaderSize = 64;
constexpr int64_t kFileHeaderSize = 20;
constexpr int64_t kSectionHeaderSize = 40;
constexpr int64_t kIconDirSize = 6;
constexpr int64_t kIconDirEntrySize = 16;
constexpr uint16_t kMagicPE32 = 0x10B;
constexpr uint16_t kMagicPE32Plus = 0x20B;
constexpr int kResourceDirectory = 2;  // index among the optional header's data directories

// Callers have checked that off + 2 (or 4) bytes lie in the buffer.
uint16_t u16At(const uint8_t* p, int64_t off) { return static_cast<uint16_t>(p[off] | (p[off + 1] << 8)); }
uint32_t u32At(const uint8_t* p, int64_t off) {
  return static_cast<uint32_t>(p[off]) | (static_cast<uint32_t>(p[off + 1]) << 8) |
         (static_cast<uint32_t>(p[off + 2]) << 16) | (static_cast<uint32_t>(p[off + 3]) << 24);
}

// True when count bytes at off lie inside a buffer of size bytes. All three are non-negative
// 64-bit values built from 32-bit fields, so the subtraction cannot wrap.
bool inside(int64_t off, int64_t count, int64_t size) {
  return off >= 0 && count >= 0 && off <= size && count <= size - off;
}

// The image of exactly size bytes in the icon file: its offset, or -1. The directory is read as
// far as the file holds it; the image itself is checked by the copy.
int64_t findIconImage(const MemoryStream& icon, uint32_t size) {
  const uint8_t* p = icon.memory();
  const int64_t n = static_cast<int64_t>(icon.bytes().size());
  if (n < kIconDirSize) return -1;
  const uint16_t reserved = u16At(p, 0), type = u16At(p, 2), count = u16At(p, 4);
  // Only a file that is wrong in both fields is refused; icons with one odd field still work.
  if (reserved != 0 && type != 1) return -1;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t entry = kIconDirSize + i * kIconDirEntrySize;
    if (!inside(entry, kIconDirEntrySize, n)) break;
    if (u32At(p, entry + 8) == size) return u32At(p, entry + 12);
  }
  return -1;
}

std::string withFile(const char* message, const std::string& fileName) { return message + fileName; }
}  // namespace

// --- nodes ---------------------------------------------------------------------------------

PeResourceNode::PeResourceNode(PeResourceTree& owner, int nodeDepth) : tree(owner), depth(nodeDepth) {
  if (nodeDepth > kMaxResDepth) owner.damaged();
}

PeResourceDirectory::PeResourceDirectory(PeResourceTree& owner, int nodeDepth) : PeResourceNode(owner, nodeDepth) {
  owner.enterDir();
  owner.claim(16);
  ByteStream& s = owner.stream;
  characteristics = readU32(s);
  timeDateStamp = readU32(s);
  majorVersion = readU16(s);
  minorVersion = readU16(s);
  numberOfNamedEntries = readU16(s);
  numberOfIdEntries = readU16(s);
  const int count = numberOfNamedEntries + numberOfIdEntries;
  for (int i = 0; i < count; ++i) {
    auto entry = std::make_unique<PeResourceEntry>(owner, nodeDepth + 1);
    if (entry->hasData()) children.push_back(std::move(entry));
  }
  owner.leaveDir();
}

PeResourceEntry::PeResourceEntry(PeResourceTree& owner, int nodeDepth) : PeResourceNode(owner, nodeDepth) {
  owner.claim(8);
  ByteStream& s = owner.stream;
  nameOrId = readU32(s);
  offsetToData = readU32(s);
  if (nodeDepth == 2 && nameOrId != kRtIcon) return;
  if (nodeDepth == 4) owner.currentId = nameOrId;
  if (nodeDepth == 6) owner.currentLanguage = nameOrId;
  const int64_t back = s.position();
  owner.seekNode(offsetToData & 0x7FFFFFFF);
  if (offsetToData & 0x80000000) {
    auto dir = std::make_unique<PeResourceDirectory>(owner, nodeDepth + 1);
    if (dir->hasData()) children.push_back(std::move(dir));
  } else {
    children.push_back(std::make_unique<PeResourceData>(owner, nodeDepth + 1));
  }
  s.setPosition(back);
}

PeResourceData::PeResourceData(PeResourceTree& owner, int nodeDepth) : PeResourceNode(owner, nodeDepth) {
  owner.claim(16);
  ByteStream& s = owner.stream;
  dataRva = readU32(s);
  size = readU32(s);
  codePage = readU32(s);
  reserved = readU32(s);
  iconId = owner.currentId;
  language = owner.currentLanguage;
  owner.dataList.push_back(this);
}

// --- tree ----------------------------------------------------------------------------------

PeResourceTree::PeResourceTree(MemoryStream& source, int64_t base, int64_t sectionEnd, std::string fileName)
    : stream(source),
      basePosition(base),
      m_sectionEnd(std::max(base, std::min(sectionEnd, source.size()))),
      m_budget(m_sectionEnd - base),
      m_fileName(std::move(fileName)) {
  if (base < 0 || base >= source.size()) damaged();
  source.setPosition(base);
  root = std::make_unique<PeResourceDirectory>(*this, 1);
}

void PeResourceTree::claim(int64_t count) {
  const int64_t pos = stream.position();
  // In a sound tree the nodes are disjoint and lie in the section, so together they fit in it;
  // more than that means nodes shared or overlapping, which could otherwise multiply the work.
  if (pos < basePosition || !inside(pos, count, m_sectionEnd) || count > m_budget) damaged();
  m_budget -= count;
}

void PeResourceTree::seekNode(uint32_t offset) {
  if (offset >= m_sectionEnd - basePosition) damaged();
  stream.setPosition(basePosition + offset);
}

void PeResourceTree::enterDir() {
  const int64_t pos = stream.position();
  if (std::find(m_path.begin(), m_path.end(), pos) != m_path.end()) damaged();
  m_path.push_back(pos);
}

void PeResourceTree::damaged() const { throw Error(withFile("Damaged resource directory in\n", m_fileName)); }

// --- finding the section -------------------------------------------------------------------

bool findResourceSection(const MemoryStream& m, PeResourceSection& section) {
  const uint8_t* p = m.memory();
  const int64_t n = static_cast<int64_t>(m.bytes().size());
  if (n < kDosHeaderSize || p[0] != 'M' || p[1] != 'Z') return false;
  const int64_t pe = u32At(p, 60);
  if (!inside(pe, 4 + kFileHeaderSize, n) || std::memcmp(p + pe, "PE\0\0", 4) != 0) return false;
  const int64_t fileHeader = pe + 4;
  const uint16_t numberOfSections = u16At(p, fileHeader + 2);
  const int64_t sizeOfOptionalHeader = u16At(p, fileHeader + 16);
  const int64_t opt = fileHeader + kFileHeaderSize;
  if (!inside(opt, sizeOfOptionalHeader, n) || sizeOfOptionalHeader < 2) return false;

  // The two layouts differ before the data directories (64-bit image base and stack sizes).
  int64_t countAt = 0, dirsAt = 0;
  switch (u16At(p, opt)) {
    case kMagicPE32:
      countAt = 92, dirsAt = 96;
      break;
    case kMagicPE32Plus:
      countAt = 108, dirsAt = 112;
      break;
    default:
      return false;
  }
  const int64_t dirAt = dirsAt + kResourceDirectory * 8;
  if (sizeOfOptionalHeader < dirAt + 8 || u32At(p, opt + countAt) <= kResourceDirectory) return false;
  const uint32_t resAddress = u32At(p, opt + dirAt), resSize = u32At(p, opt + dirAt + 4);
  if (resAddress == 0 || resSize == 0) return false;

  const int64_t table = opt + sizeOfOptionalHeader;
  for (int64_t i = 0; i < numberOfSections; ++i) {
    const int64_t h = table + i * kSectionHeaderSize;
    if (!inside(h, kSectionHeaderSize, n)) return false;
    const uint32_t va = u32At(p, h + 12), rawSize = u32At(p, h + 16);
    if (va <= resAddress && int64_t(resAddress) < int64_t(va) + rawSize) {
      if (resAddress != va) throw Error("Resources not at start of Section!");
      section.virtualAddress = va;
      section.sizeOfRawData = rawSize;
      section.pointerToRawData = u32At(p, h + 20);
      section.headerOffset = h;
      return true;
    }
  }
  return false;
}

// --- replacing -----------------------------------------------------------------------------

IconReplacement replaceIconImage(MemoryStream& m, MemoryStream& i, uint32_t iconId,
                                  const std::string& fileName) {
  PeResourceSection section;
  if (!findResourceSection(m, section))
    throw Error(withFile("No resource section exists in\n", fileName));
  const int64_t base = section.pointerToRawData;
  const int64_t sectionEnd = base + section.sizeOfRawData;
  PeResourceTree tree(m, base, sectionEnd, fileName);

  const PeResourceData* found = nullptr;
  for (const PeResourceData* d : tree.dataList) {
    if ((iconId == 0 || d->iconId == iconId) && d->size != 0 && d->dataRva != 0) {
      found = d;
      break;
    }
  }
  if (!found) throw Error(withFile("No matching icon exists in\n", fileName));

  const int64_t source = findIconImage(i, found->size);
  if (source < 0) throw Error("No matching icon.");

  // The image must lie in the section's bytes in the file and in the icon file; anything less
  // is a copy that cannot be completed, and nothing has been written yet.
  const int64_t inSection = int64_t(found->dataRva) - section.virtualAddress;
  const int64_t target = base + inSection;
  if (inSection < 0 || !inside(inSection, found->size, section.sizeOfRawData) ||
      !inside(target, found->size, m.size()) || !inside(source, found->size, i.size()))
    throw Error("Error while copying the icon.");
  std::memcpy(m.memory() + target, i.memory() + source, found->size);
  return {found->iconId, found->size, target};
}

IconReplacement replaceIcon(const std::string& fileName, ByteStream& icon, uint32_t iconId) {
  MemoryStream m(readWholeFile(fileName));
  MemoryStream i;
  i.readFrom(icon);
  const IconReplacement r = replaceIconImage(m, i, iconId, fileName);
  atomicWriteFile(fileName, m.memory(), static_cast<size_t>(m.size()));  // keeps its mode
  return r;
}

}  // namespace jig::exe
