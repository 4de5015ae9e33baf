// SPDX-License-Identifier: GPL-2.0-or-later
// The authoring tool on pictures that declare huge sizes in a few hundred bytes: what no puzzle
// can use is refused on one line at once, and the largest allowed picture costs a small part of
// its full size. Peak memory is each run's own, against the same command on a tiny picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/all_layers.h"
#include "package/puzzle_project.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/paths.h"
#include "platform/core/streams.h"
#include "support/test_files.h"

namespace {

Bytes jpegDeclaring(uint16_t w, uint16_t h) {
  Bitmap32 b(16, 16, color32(90, 140, 60));
  Bytes j = encodeJpeg(b);
  for (size_t i = 2; i + 9 < j.size();) {
    const size_t len = size_t(j[i + 2]) << 8 | j[i + 3];
    if (j[i + 1] == 0xC0) {
      j[i + 5] = uint8_t(h >> 8), j[i + 6] = uint8_t(h), j[i + 7] = uint8_t(w >> 8), j[i + 8] = uint8_t(w);
      return j;
    }
    i += 2 + len;
  }
  ADD_FAILURE() << "no frame header";
  return j;
}

// A GIF of one 1 x 1 frame on a screen of W x H: 35 bytes.
Bytes gifDeclaring(uint16_t w, uint16_t h) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  putU16(b, w);
  putU16(b, h);
  putBytes(b, {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, ','});
  putBytes(b, {0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'});
  return b;
}

// A package whose one puzzle picture is Jpeg, written with the build's template library.
Bytes packageWith(const Bytes& jpeg) {
  PuzzleProject p;
  p.setTemplateLibraryPath(binaryDir() + "/bin/all.qvjc");
  ProjectPicture& picture = p.addPicture(0, 0);
  picture.name = "picture";
  picture.data.writeExactly(jpeg.data(), int64_t(jpeg.size()));
  MemoryStream out;
  p.writeTo(out);
  return out.bytes();
}

constexpr int64_t kMiB = 1024;  // in KiB, as peakKb counts

}  // namespace

TEST(PackPictures, BeyondAnyPuzzleIsRefusedOnOneLineWithoutMemory) {
  TempDir dir;
  const struct {
    const char* name;
    Bytes data;
  } rows[] = {
      {"huge.jpg", jpegDeclaring(16384, 16384)},
      {"huge.gif", gifDeclaring(16384, 16384)},
  };
  writeFileBytes(dir.file("tiny.jpg"), jpegDeclaring(16, 16));
  const ToolResult tiny = runPack({"cut", dir.file("tiny.jpg"), "-o", dir.file("tiny.png")});
  ASSERT_EQ(tiny.exitCode, 0) << tiny.err;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    writeFileBytes(dir.file(r.name), r.data);
    const ToolResult cut = runPack({"cut", dir.file(r.name), "-o", dir.file("out.png")});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.err, "jigsaw-pack: \"" + dir.file(r.name) + "\": " + (r.name[5] == 'j' ? "JPEG" : "GIF") +
                           " image too large: 16384 x 16384 pixels, more than a puzzle can use (64 megapixels)\n");
    EXPECT_LT(cut.peakKb, tiny.peakKb + 16 * kMiB) << "KiB";
    EXPECT_FALSE(fileExists(dir.file("out.png")));
  }
}

TEST(PackPictures, LargestAllowedPictureCostsAFractionOfItsSize) {
  // The full picture alone is 256 MB; the old decode took about 1 GB for a cut.
  TempDir dir;
  writeFileBytes(dir.file("tiny.jpg"), jpegDeclaring(16, 16));
  writeFileBytes(dir.file("large.jpg"), jpegDeclaring(8192, 8192));
  writeFileBytes(dir.file("large.gif"), gifDeclaring(8192, 8192));
  writeFileBytes(dir.file("tiny.pkg"), packageWith(jpegDeclaring(16, 16)));
  writeFileBytes(dir.file("large.pkg"), packageWith(jpegDeclaring(8192, 8192)));
  const struct {
    const char* name;
    std::vector<std::string> tiny, large;
    int64_t allowance;  // KiB over the same command on the tiny picture
  } rows[] = {
      {"cut", {"cut", dir.file("tiny.jpg"), "-o", dir.file("t.png")},
       {"cut", dir.file("large.jpg"), "-o", dir.file("l.png")}, 96 * kMiB},
      {"cut GIF", {"cut", dir.file("tiny.jpg"), "-o", dir.file("t.png")},
       {"cut", dir.file("large.gif"), "-o", dir.file("g.png")}, 96 * kMiB},
      {"inspect", {"inspect", dir.file("tiny.pkg")}, {"inspect", dir.file("large.pkg")}, 16 * kMiB},
      {"unpack", {"unpack", dir.file("tiny.pkg"), "-o", dir.file("t")},
       {"unpack", dir.file("large.pkg"), "-o", dir.file("l")}, 16 * kMiB},
      {"newexe", {"newexe", "--from", binaryDir() + "/bin/jigsaw-demo", "--picture", dir.file("tiny.jpg"), "-o",
                  dir.file("t.exe")},
       {"newexe", "--from", binaryDir() + "/bin/jigsaw-demo", "--picture", dir.file("large.jpg"), "-o",
        dir.file("l.exe")},
       16 * kMiB},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const ToolResult tiny = runPack(r.tiny);
    const ToolResult large = runPack(r.large);
    EXPECT_EQ(tiny.exitCode, 0) << tiny.err;
    EXPECT_EQ(large.exitCode, 0) << large.err;
    EXPECT_LT(large.peakKb, tiny.peakKb + r.allowance) << "KiB, against " << tiny.peakKb;
  }
}
