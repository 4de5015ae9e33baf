// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/high_score_file.h"

#include "platform/core/file_lock.h"
#include "platform/core/files.h"

namespace {
// Far above any real table (ten entries a level are shown; a name is at most a few hundred bytes
// from an HTML page), and a bound on what a hostile file can make us hold.
constexpr uint64_t kMaxScoreFile = uint64_t(64) << 20;
}  // namespace

THighScore mergeIntoHighScoreFile(const std::string& fileName, const std::vector<THighScoreData>& added,
                                  const THighScore& start, bool replaceUnreadable) {
  TFileLock lock(fileName);
  THighScore table = start;
  std::vector<uint8_t> before;
  const bool exists = pathExists(fileName);
  if (exists) {
    before = readWholeFile(fileName, kMaxScoreFile);
    table.clear();
    bool readable = THighScore::looksLikeHighScoreFile(before.data(), before.size());
    try {
      if (readable) {
        TMemoryStream s(before);
        table.loadFromStream(s);
      } else if (!added.empty() && !replaceUnreadable) {
        throw Exception("\"" + fileName + "\" is not a high score file.");
      }
    } catch (const EHighScoreFileError&) {
      if (!added.empty() && !replaceUnreadable) throw;
      readable = false;
    }
    if (!readable) {
      table.clear();
      if (added.empty()) return table;
    }
  }
  for (const THighScoreData& e : added) table.addScore(e);
  TMemoryStream out;
  table.saveToStream(out);
  if (!exists || out.bytes() != before) atomicWriteFile(fileName, out.memory(), static_cast<size_t>(out.size()));
  return table;
}
