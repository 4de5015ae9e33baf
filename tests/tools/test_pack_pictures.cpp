// SPDX-License-Identifier: GPL-2.0-or-later
// The authoring tool on pictures that declare huge sizes in a few hundred bytes: what no puzzle
// can use is refused on one line at once, and the largest allowed picture costs a small part of
// its full size. Peak memory is each run's own, against the same command on a tiny picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/puzzle_project.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/files.h"
#include "platform/core/streams.h"
#include "support/test_files.h"

namespace {

Bytes JpegDeclaring(uint16_t W, uint16_t H) {
  TBitmap32 b(16, 16, Color32(90, 140, 60));
  Bytes j = EncodeJpeg(b);
  for (size_t i = 2; i + 9 < j.size();) {
    const size_t len = size_t(j[i + 2]) << 8 | j[i + 3];
    if (j[i + 1] == 0xC0) {
      j[i + 5] = uint8_t(H >> 8), j[i + 6] = uint8_t(H), j[i + 7] = uint8_t(W >> 8), j[i + 8] = uint8_t(W);
      return j;
    }
    i += 2 + len;
  }
  ADD_FAILURE() << "no frame header";
  return j;
}

// A GIF of one 1 x 1 frame on a screen of W x H: 35 bytes.
Bytes GifDeclaring(uint16_t W, uint16_t H) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  PutU16(b, W);
  PutU16(b, H);
  PutBytes(b, {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, ','});
  PutBytes(b, {0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'});
  return b;
}

// A package whose one puzzle picture is Jpeg, written with the build's template library.
Bytes PackageWith(const Bytes& Jpeg) {
  TJigsawProject2 p;
  p.SetTemplateLibraryPath(BinaryDir() + "/bin/all.qvjc");
  TBMPData& picture = p.AddPicture(0, 0);
  picture.Name = "picture";
  picture.Data.WriteBuffer(Jpeg.data(), int64_t(Jpeg.size()));
  TMemoryStream out;
  p.SaveToStream(out);
  return out.Bytes();
}

constexpr int64_t kMiB = 1024;  // in KiB, as peakKb counts

}  // namespace

TEST(PackPictures, BeyondAnyPuzzleIsRefusedOnOneLineWithoutMemory) {
  TempDir dir;
  const struct {
    const char* name;
    Bytes data;
  } rows[] = {
      {"huge.jpg", JpegDeclaring(16384, 16384)},
      {"huge.gif", GifDeclaring(16384, 16384)},
  };
  WriteFileBytes(dir.File("tiny.jpg"), JpegDeclaring(16, 16));
  const ToolResult tiny = RunPack({"cut", dir.File("tiny.jpg"), "-o", dir.File("tiny.png")});
  ASSERT_EQ(tiny.exitCode, 0) << tiny.err;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    WriteFileBytes(dir.File(r.name), r.data);
    const ToolResult cut = RunPack({"cut", dir.File(r.name), "-o", dir.File("out.png")});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.err, "jigsaw-pack: \"" + dir.File(r.name) + "\": " + (r.name[5] == 'j' ? "JPEG" : "GIF") +
                           " image too large: 16384 x 16384 pixels, more than a puzzle can use (64 megapixels)\n");
    EXPECT_LT(cut.peakKb, tiny.peakKb + 16 * kMiB) << "KiB";
    EXPECT_FALSE(FileExists(dir.File("out.png")));
  }
}

TEST(PackPictures, LargestAllowedPictureCostsAFractionOfItsSize) {
  // The full picture alone is 256 MB; the old decode took about 1 GB for a cut.
  TempDir dir;
  WriteFileBytes(dir.File("tiny.jpg"), JpegDeclaring(16, 16));
  WriteFileBytes(dir.File("large.jpg"), JpegDeclaring(8192, 8192));
  WriteFileBytes(dir.File("large.gif"), GifDeclaring(8192, 8192));
  WriteFileBytes(dir.File("tiny.pkg"), PackageWith(JpegDeclaring(16, 16)));
  WriteFileBytes(dir.File("large.pkg"), PackageWith(JpegDeclaring(8192, 8192)));
  const struct {
    const char* name;
    std::vector<std::string> tiny, large;
    int64_t allowance;  // KiB over the same command on the tiny picture
  } rows[] = {
      {"cut", {"cut", dir.File("tiny.jpg"), "-o", dir.File("t.png")},
       {"cut", dir.File("large.jpg"), "-o", dir.File("l.png")}, 96 * kMiB},
      {"cut GIF", {"cut", dir.File("tiny.jpg"), "-o", dir.File("t.png")},
       {"cut", dir.File("large.gif"), "-o", dir.File("g.png")}, 96 * kMiB},
      {"inspect", {"inspect", dir.File("tiny.pkg")}, {"inspect", dir.File("large.pkg")}, 16 * kMiB},
      {"unpack", {"unpack", dir.File("tiny.pkg"), "-o", dir.File("t")},
       {"unpack", dir.File("large.pkg"), "-o", dir.File("l")}, 16 * kMiB},
      {"newexe", {"newexe", "--from", BinaryDir() + "/bin/jigsaw-demo", "--picture", dir.File("tiny.jpg"), "-o",
                  dir.File("t.exe")},
       {"newexe", "--from", BinaryDir() + "/bin/jigsaw-demo", "--picture", dir.File("large.jpg"), "-o",
        dir.File("l.exe")},
       16 * kMiB},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const ToolResult tiny = RunPack(r.tiny);
    const ToolResult large = RunPack(r.large);
    EXPECT_EQ(tiny.exitCode, 0) << tiny.err;
    EXPECT_EQ(large.exitCode, 0) << large.err;
    EXPECT_LT(large.peakKb, tiny.peakKb + r.allowance) << "KiB, against " << tiny.peakKb;
  }
}
