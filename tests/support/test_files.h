// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A fresh folder for one test, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

void writeFileBytes(const std::string& fileName, const Bytes& data);
Bytes readFileBytes(const std::string& fileName);

// While it lives, files this process writes cannot grow past the given size (writes fail with
// EFBIG, as on a full disk), whoever runs the test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  uint64_t m_oldCur = 0, m_oldMax = 0;
  void (*m_oldHandler)(int) = nullptr;
};

// Little-endian builders for hand-made fixtures.
void putU16(Bytes& b, uint16_t v);
void putU32(Bytes& b, uint32_t v);
void putStr(Bytes& b, const std::string& s);  // u32 length + bytes
void putBytes(Bytes& b, const Bytes& more);
Bytes u32(uint32_t v);                         // four little-endian bytes
Bytes cat(std::initializer_list<Bytes> parts);  // the parts one after another
std::string hex(const Bytes& b);

// Runs the built jigsaw-pack with arguments (each passed as one argument, no shell).
struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  int64_t peakKb = 0;  // the program's peak resident memory
};
std::string packToolPath();
// stdinFile, when given, is the program's standard input.
ToolResult runTool(const std::string& program, const std::vector<std::string>& args,
                   const std::string& stdinFile = "");
inline ToolResult runPack(const std::vector<std::string>& args) { return runTool(packToolPath(), args); }
// Where the build puts generated data and programs (JIG_BINARY_DIR), and the source tree.
std::string binaryDir();
std::string sourceDir();

// Runs Work in a forked child and returns by how much the child's peak resident memory grew
// while it ran (getrusage before and after), in KiB. Exceptions in Work are swallowed; a child
// that dies yields -1.
int64_t peakGrowthKbInChild(const std::function<void()>& work);
