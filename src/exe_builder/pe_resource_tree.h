// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exe_builder/exe_layer.h"
#include "platform/core/streams.h"

namespace jig::exe {

// The icon-image part of a Windows executable's resource directory (PE32 and PE32+), and the
// replacement of one icon image in place.
//
// Hostile files: every header, table and node is checked against the file (and a node against
// the resource section's bytes) before it is read, with sums done in 64 bits from 32-bit
// fields so nothing wraps. A directory reached again from below itself (a loop), a node deeper
// than kMaxResDepth, or a tree whose nodes add up to more bytes than the section holds (which
// only overlapping or shared nodes can do) is refused with "Damaged resource directory in\n%s".

class PeResourceTree;
class PeResourceData;

// Depth counts from 1 at the root directory: 2 type entries, 3 name directories, 4 name
// entries, 5 language directories, 6 language entries, 7 data entries.
constexpr int kMaxResDepth = 7;
constexpr uint32_t kRtIcon = 3;

// Base of the nodes. Each node reads itself from the tree's stream at its current position.
class PeResourceNode {
 public:
  // Refuses a node deeper than kMaxResDepth.
  PeResourceNode(PeResourceTree& tree, int depth);
  virtual ~PeResourceNode() = default;
  PeResourceNode(const PeResourceNode&) = delete;
  PeResourceNode& operator=(const PeResourceNode&) = delete;

  // True when this node is a data entry or has one below it.
  virtual bool hasData() const { return !children.empty(); }

  PeResourceTree& tree;
  const int depth;
  std::vector<std::unique_ptr<PeResourceNode>> children;
};

// One directory: its 16-byte header, then its entries; keeps the entries that found data.
class PeResourceDirectory : public PeResourceNode {
 public:
  PeResourceDirectory(PeResourceTree& tree, int depth);

  uint32_t characteristics = 0;
  uint32_t timeDateStamp = 0;
  uint16_t majorVersion = 0;
  uint16_t minorVersion = 0;
  uint16_t numberOfNamedEntries = 0;
  uint16_t numberOfIdEntries = 0;
};

// One directory entry; follows it to a subdirectory (top bit of OffsetToData set) or a data
// entry. At depth 2 only the icon-image type is followed.
class PeResourceEntry : public PeResourceNode {
 public:
  PeResourceEntry(PeResourceTree& tree, int depth);

  uint32_t nameOrId = 0;
  uint32_t offsetToData = 0;
};

// One data entry; IconID and Language are the tree's Current values when it was read.
class PeResourceData : public PeResourceNode {
 public:
  PeResourceData(PeResourceTree& tree, int depth);
  bool hasData() const override { return true; }

  uint32_t dataRva = 0;
  uint32_t size = 0;
  uint32_t codePage = 0;
  uint32_t reserved = 0;
  uint32_t iconId = 0;
  uint32_t language = 0;
};

class PeResourceTree {
 public:
  // Reads the tree at BasePosition; no node may reach past SectionEnd (a file offset no larger
  // than the stream). fileName only goes into the messages.
  PeResourceTree(MemoryStream& stream, int64_t basePosition, int64_t sectionEnd, std::string fileName);
  PeResourceTree(const PeResourceTree&) = delete;
  PeResourceTree& operator=(const PeResourceTree&) = delete;

  MemoryStream& stream;
  const int64_t basePosition;
  std::unique_ptr<PeResourceDirectory> root;
  std::vector<PeResourceData*> dataList;  // in the order found; owned by the nodes
  uint32_t currentId = 0;
  uint32_t currentLanguage = 0;

 private:
  friend class PeResourceNode;
  friend class PeResourceDirectory;
  friend class PeResourceEntry;
  friend class PeResourceData;

  // Checks that count bytes from the stream's position lie in the section and fit the byte
  // budget, then spends them.
  void claim(int64_t count);
  // Moves the stream to a node at offset (relative to BasePosition), which must lie inside.
  void seekNode(uint32_t offset);
  // Brackets the reading of the directory at the stream's position; refuses a loop.
  void enterDir();
  void leaveDir() { m_path.pop_back(); }
  [[noreturn]] void damaged() const;

  int64_t m_sectionEnd;
  int64_t m_budget;
  std::string m_fileName;
  std::vector<int64_t> m_path;  // offsets of the directories being read, root first
};

// The section that holds the resources, as found in the headers.
struct PeResourceSection {
  uint32_t virtualAddress = 0;
  uint32_t sizeOfRawData = 0;
  uint32_t pointerToRawData = 0;
  int64_t headerOffset = 0;  // file offset of its 40-byte section header
};

// Finds the resource section of a PE32 or PE32+ image. False when any header is missing,
// truncated or inconsistent, or there are no resources; raises "Resources not at start of
// Section!" when the resources begin inside a section rather than at its start.
bool findResourceSection(const MemoryStream& m, PeResourceSection& section);

// What was replaced.
struct IconReplacement {
  uint32_t iconId = 0;  // the resource's ID
  uint32_t size = 0;    // bytes of its image
  int64_t offset = 0;   // file offset of its image
};

// Replaces, in M, the image of the icon resource numbered IconID (0: the first icon resource
// found) with the image of the same byte size from the icon file I. Only those Size bytes of M
// change; on failure M is unchanged. fileName only goes into the messages.
IconReplacement replaceIconImage(MemoryStream& m, MemoryStream& i, uint32_t iconId,
                                  const std::string& fileName);

// The same on the executable fileName with the icon file Icon (read from its start). The file is
// rewritten atomically with its own permission bits, and only when everything succeeded.
IconReplacement replaceIcon(const std::string& fileName, ByteStream& icon, uint32_t iconId);

}  // namespace jig::exe
