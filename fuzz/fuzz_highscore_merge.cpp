// SPDX-License-Identifier: GPL-2.0-or-later
// Merging an entry into a high-score file of arbitrary bytes: a readable file keeps every entry it
// had and gains the new one; one that is not is either replaced (when asked) or left byte for byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "platform/core/file_contents.h"
#include "scores/high_score_file.h"

namespace {
const std::string& fileName() {
  static const std::string kName = [] {
    char dir[] = "/tmp/fuzz_highscore_merge.XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    return std::string(dir) + "/highscorefile.dat";
  }();
  return kName;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool replace = size > 0 && (data[0] & 1) != 0;
  const std::vector<uint8_t> before(data, data + size);
  atomicWriteFile(fileName(), before.data(), before.size());
  HighScoreTable loaded;
  bool readable = HighScoreTable::looksLikeHighScoreFile(data, size);
  try {
    MemoryStream s(before);
    loaded.readFrom(s);
  } catch (const HighScoreFileError&) {
    readable = false;
  }
  const HighScoreEntry entry{"fuzz", 42, difficulty_level::kNormal};
  HighScoreTable merged;
  try {
    merged = mergeIntoHighScoreFile(fileName(), {entry}, HighScoreTable(), replace);
  } catch (const Error&) {
    if (readable || replace) __builtin_trap();
    if (readWholeFile(fileName()) != before) __builtin_trap();
    return 0;
  }
  if (!readable && !replace) __builtin_trap();
  HighScoreTable want = readable ? loaded : HighScoreTable();
  want.addScore(entry);
  for (int level = 0; level < kHighScoreLevelCount; ++level)
    if (merged.entries(level) != want.entries(level)) __builtin_trap();
  MemoryStream saved;
  merged.writeTo(saved);
  if (readWholeFile(fileName()) != saved.bytes()) __builtin_trap();
  return 0;
}
