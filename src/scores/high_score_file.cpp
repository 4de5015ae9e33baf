// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/high_score_file.h"

#include "platform/core/file_lock.h"
#include "platform/core/files.h"

namespace {
// Far above any real table (ten entries a level are shown; a name is at most a few hundred bytes
// from an HTML page), and a bound on what a hostile file can make us hold.
constexpr uint64_t kMaxScoreFile = uint64_t(64) << 20;
}  // namespace

THighScore MergeIntoHighScoreFile(const std::string& fileName, const std::vector<THighScoreData>& added,
                                  const THighScore& start, bool replaceUnreadable) {
  TFileLock lock(fileName);
  THighScore table = start;
  std::vector<uint8_t> before;
  const bool exists = PathExists(fileName);
  if (exists) {
    before = ReadWholeFile(fileName, kMaxScoreFile);
    table.Clear();
    bool readable = THighScore::LooksLikeHighScoreFile(before.data(), before.size());
    try {
      if (readable) {
        TMemoryStream s(before);
        table.LoadFromStream(s);
      } else if (!added.empty() && !replaceUnreadable) {
        throw Exception("\"" + fileName + "\" is not a high score file.");
      }
    } catch (const EHighScoreFileError&) {
      if (!added.empty() && !replaceUnreadable) throw;
      readable = false;
    }
    if (!readable) {
      table.Clear();
      if (added.empty()) return table;
    }
  }
  for (const THighScoreData& e : added) table.AddScore(e);
  TMemoryStream out;
  table.SaveToStream(out);
  if (!exists || out.Bytes() != before) AtomicWriteFile(fileName, out.Memory(), static_cast<size_t>(out.Size()));
  return table;
}
