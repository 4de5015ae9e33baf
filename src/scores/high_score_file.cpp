// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/high_score_file.h"

#include "platform/core/file_contents.h"
#include "platform/core/file_lock.h"
#include "platform/core/paths.h"
#include "platform/core/translation.h"
#include "scores/scores_layer.h"

namespace jig::scores {

namespace {
// Far above any real table (ten entries a level are shown; a name is at most a few hundred bytes
// from an HTML page), and a bound on what a hostile file can make us hold.
constexpr uint64_t kMaxScoreFile = uint64_t(64) << 20;
}  // namespace

HighScoreTable mergeIntoHighScoreFile(const std::string& fileName, const std::vector<HighScoreEntry>& added,
                                  const HighScoreTable& start, bool replaceUnreadable) {
  FileLock lock(fileName);
  HighScoreTable table = start;
  std::vector<uint8_t> before;
  const bool exists = pathExists(fileName);
  if (exists) {
    before = readWholeFile(fileName, kMaxScoreFile);
    table.clear();
    bool readable = HighScoreTable::looksLikeHighScoreFile(before.data(), before.size());
    try {
      if (readable) {
        MemoryStream s(before);
        table.readFrom(s);
      } else if (!added.empty() && !replaceUnreadable) {
        throw Error(withArgs(translate("HighScoreTable", "\"%1\" is not a high score file."), {fileName}));
      }
    } catch (const HighScoreFileError&) {
      if (!added.empty() && !replaceUnreadable) throw;
      readable = false;
    }
    if (!readable) {
      table.clear();
      if (added.empty()) return table;
    }
  }
  for (const HighScoreEntry& e : added) table.addScore(e);
  MemoryStream out;
  table.writeTo(out);
  if (!exists || out.bytes() != before) atomicWriteFile(fileName, out.memory(), static_cast<size_t>(out.size()));
  return table;
}

}  // namespace jig::scores
