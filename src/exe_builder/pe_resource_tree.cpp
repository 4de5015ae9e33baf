// SPDX-License-Identifier: GPL-2.0-or-later
#include "exe_builder/pe_resource_tree.h"


#include <algorithm>
#include <cstring>

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/stream_io.h"

namespace {
constexpr int64_t DosHeaderSize = 64;
constexpr int64_t FileHeaderSize = 20;
constexpr int64_t SectionHeaderSize = 40;
constexpr int64_t IconDirSize = 6;
constexpr int64_t IconDirEntrySize = 16;
constexpr uint16_t MagicPE32 = 0x10B;
constexpr uint16_t MagicPE32Plus = 0x20B;
constexpr int ResourceDirectory = 2;  // index among the optional header's data directories

// Callers have checked that off + 2 (or 4) bytes lie in the buffer.
uint16_t GetU16(const uint8_t* p, int64_t off) { return static_cast<uint16_t>(p[off] | (p[off + 1] << 8)); }
uint32_t GetU32(const uint8_t* p, int64_t off) {
  return static_cast<uint32_t>(p[off]) | (static_cast<uint32_t>(p[off + 1]) << 8) |
         (static_cast<uint32_t>(p[off + 2]) << 16) | (static_cast<uint32_t>(p[off + 3]) << 24);
}

// True when count bytes at off lie inside a buffer of size bytes. All three are non-negative
// 64-bit values built from 32-bit fields, so the subtraction cannot wrap.
bool Inside(int64_t off, int64_t count, int64_t size) {
  return off >= 0 && count >= 0 && off <= size && count <= size - off;
}

// The image of exactly size bytes in the icon file: its offset, or -1. The directory is read as
// far as the file holds it; the image itself is checked by the copy.
int64_t FindIconImage(const TMemoryStream& I, uint32_t size) {
  const uint8_t* p = I.Memory();
  const int64_t n = static_cast<int64_t>(I.Bytes().size());
  if (n < IconDirSize) return -1;
  const uint16_t reserved = GetU16(p, 0), type = GetU16(p, 2), count = GetU16(p, 4);
  // Only a file that is wrong in both fields is refused; icons with one odd field still work.
  if (reserved != 0 && type != 1) return -1;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t entry = IconDirSize + i * IconDirEntrySize;
    if (!Inside(entry, IconDirEntrySize, n)) break;
    if (GetU32(p, entry + 8) == size) return GetU32(p, entry + 12);
  }
  return -1;
}

std::string WithFile(const char* message, const std::string& fileName) { return message + fileName; }
}  // namespace

// --- nodes ---------------------------------------------------------------------------------

TRes::TRes(TResTree& Tree, int Depth) : Tree(Tree), Depth(Depth) {
  if (Depth > MaxResDepth) Tree.Damaged();
}

TResDir::TResDir(TResTree& Tree, int Depth) : TRes(Tree, Depth) {
  Tree.EnterDir();
  Tree.Claim(16);
  TStream& s = Tree.Stream;
  Characteristics = ReadDWord(s);
  TimeDateStamp = ReadDWord(s);
  MajorVersion = ReadUWord(s);
  MinorVersion = ReadUWord(s);
  NumberOfNamedEntries = ReadUWord(s);
  NumberOfIdEntries = ReadUWord(s);
  const int count = NumberOfNamedEntries + NumberOfIdEntries;
  for (int i = 0; i < count; ++i) {
    auto entry = std::make_unique<TResEnt>(Tree, Depth + 1);
    if (entry->HasData()) Children.push_back(std::move(entry));
  }
  Tree.LeaveDir();
}

TResEnt::TResEnt(TResTree& Tree, int Depth) : TRes(Tree, Depth) {
  Tree.Claim(8);
  TStream& s = Tree.Stream;
  NameOrID = ReadDWord(s);
  OffsetToData = ReadDWord(s);
  if (Depth == 2 && NameOrID != RT_ICON) return;
  if (Depth == 4) Tree.CurrentID = NameOrID;
  if (Depth == 6) Tree.CurrentLanguage = NameOrID;
  const int64_t back = s.Position();
  Tree.SeekNode(OffsetToData & 0x7FFFFFFF);
  if (OffsetToData & 0x80000000) {
    auto dir = std::make_unique<TResDir>(Tree, Depth + 1);
    if (dir->HasData()) Children.push_back(std::move(dir));
  } else {
    Children.push_back(std::make_unique<TResData>(Tree, Depth + 1));
  }
  s.SetPosition(back);
}

TResData::TResData(TResTree& Tree, int Depth) : TRes(Tree, Depth) {
  Tree.Claim(16);
  TStream& s = Tree.Stream;
  DataRVA = ReadDWord(s);
  Size = ReadDWord(s);
  CodePage = ReadDWord(s);
  Reserved = ReadDWord(s);
  IconID = Tree.CurrentID;
  Language = Tree.CurrentLanguage;
  Tree.DataList.push_back(this);
}

// --- tree ----------------------------------------------------------------------------------

TResTree::TResTree(TMemoryStream& Stream, int64_t BasePosition, int64_t SectionEnd, std::string FileName)
    : Stream(Stream),
      BasePosition(BasePosition),
      FSectionEnd(std::max(BasePosition, std::min(SectionEnd, Stream.Size()))),
      FBudget(FSectionEnd - BasePosition),
      FFileName(std::move(FileName)) {
  if (BasePosition < 0 || BasePosition >= Stream.Size()) Damaged();
  Stream.SetPosition(BasePosition);
  Root = std::make_unique<TResDir>(*this, 1);
}

void TResTree::Claim(int64_t count) {
  const int64_t pos = Stream.Position();
  // In a sound tree the nodes are disjoint and lie in the section, so together they fit in it;
  // more than that means nodes shared or overlapping, which could otherwise multiply the work.
  if (pos < BasePosition || !Inside(pos, count, FSectionEnd) || count > FBudget) Damaged();
  FBudget -= count;
}

void TResTree::SeekNode(uint32_t offset) {
  if (offset >= FSectionEnd - BasePosition) Damaged();
  Stream.SetPosition(BasePosition + offset);
}

void TResTree::EnterDir() {
  const int64_t pos = Stream.Position();
  if (std::find(FPath.begin(), FPath.end(), pos) != FPath.end()) Damaged();
  FPath.push_back(pos);
}

void TResTree::Damaged() const { throw Exception(WithFile("Damaged resource directory in\n", FFileName)); }

// --- finding the section -------------------------------------------------------------------

bool FindResourceSection(const TMemoryStream& M, TResSection& Section) {
  const uint8_t* p = M.Memory();
  const int64_t n = static_cast<int64_t>(M.Bytes().size());
  if (n < DosHeaderSize || p[0] != 'M' || p[1] != 'Z') return false;
  const int64_t pe = GetU32(p, 60);
  if (!Inside(pe, 4 + FileHeaderSize, n) || std::memcmp(p + pe, "PE\0\0", 4) != 0) return false;
  const int64_t fileHeader = pe + 4;
  const uint16_t numberOfSections = GetU16(p, fileHeader + 2);
  const int64_t sizeOfOptionalHeader = GetU16(p, fileHeader + 16);
  const int64_t opt = fileHeader + FileHeaderSize;
  if (!Inside(opt, sizeOfOptionalHeader, n) || sizeOfOptionalHeader < 2) return false;

  // The two layouts differ before the data directories (64-bit image base and stack sizes).
  int64_t countAt = 0, dirsAt = 0;
  switch (GetU16(p, opt)) {
    case MagicPE32:
      countAt = 92, dirsAt = 96;
      break;
    case MagicPE32Plus:
      countAt = 108, dirsAt = 112;
      break;
    default:
      return false;
  }
  const int64_t dirAt = dirsAt + ResourceDirectory * 8;
  if (sizeOfOptionalHeader < dirAt + 8 || GetU32(p, opt + countAt) <= ResourceDirectory) return false;
  const uint32_t resAddress = GetU32(p, opt + dirAt), resSize = GetU32(p, opt + dirAt + 4);
  if (resAddress == 0 || resSize == 0) return false;

  const int64_t table = opt + sizeOfOptionalHeader;
  for (int64_t i = 0; i < numberOfSections; ++i) {
    const int64_t h = table + i * SectionHeaderSize;
    if (!Inside(h, SectionHeaderSize, n)) return false;
    const uint32_t va = GetU32(p, h + 12), rawSize = GetU32(p, h + 16);
    if (va <= resAddress && int64_t(resAddress) < int64_t(va) + rawSize) {
      if (resAddress != va) throw Exception("Resources not at start of Section!");
      Section.VirtualAddress = va;
      Section.SizeOfRawData = rawSize;
      Section.PointerToRawData = GetU32(p, h + 20);
      Section.HeaderOffset = h;
      return true;
    }
  }
  return false;
}

// --- replacing -----------------------------------------------------------------------------

TIconReplacement ReplaceIconImage(TMemoryStream& M, TMemoryStream& I, uint32_t IconID,
                                  const std::string& FileName) {
  TResSection section;
  if (!FindResourceSection(M, section))
    throw Exception(WithFile("No resource section exists in\n", FileName));
  const int64_t base = section.PointerToRawData;
  const int64_t sectionEnd = base + section.SizeOfRawData;
  TResTree tree(M, base, sectionEnd, FileName);

  const TResData* found = nullptr;
  for (const TResData* d : tree.DataList) {
    if ((IconID == 0 || d->IconID == IconID) && d->Size != 0 && d->DataRVA != 0) {
      found = d;
      break;
    }
  }
  if (!found) throw Exception(WithFile("No matching icon exists in\n", FileName));

  const int64_t source = FindIconImage(I, found->Size);
  if (source < 0) throw Exception("No matching icon.");

  // The image must lie in the section's bytes in the file and in the icon file; anything less
  // is a copy that cannot be completed, and nothing has been written yet.
  const int64_t inSection = int64_t(found->DataRVA) - section.VirtualAddress;
  const int64_t target = base + inSection;
  if (inSection < 0 || !Inside(inSection, found->Size, section.SizeOfRawData) ||
      !Inside(target, found->Size, M.Size()) || !Inside(source, found->Size, I.Size()))
    throw Exception("Error while copying the icon.");
  std::memcpy(M.Memory() + target, I.Memory() + source, found->Size);
  return {found->IconID, found->Size, target};
}

TIconReplacement ReplaceIcon(const std::string& FileName, TStream& Icon, uint32_t IconID) {
  TMemoryStream M(ReadWholeFile(FileName));
  TMemoryStream I;
  I.LoadFromStream(Icon);
  const TIconReplacement r = ReplaceIconImage(M, I, IconID, FileName);
  AtomicWriteFile(FileName, M.Memory(), static_cast<size_t>(M.Size()));  // keeps its mode
  return r;
}
