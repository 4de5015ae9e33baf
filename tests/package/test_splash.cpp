// SPDX-License-Identifier: GPL-2.0-or-later
// The splash picture's chunk stream.

#include <gtest/gtest.h>

#include "app/all_layers.h"
#include "package/splash_picture.h"
#include "platform/core/errors.h"
#include "support/test_files.h"

namespace {

// Checks how a SplashPicture is written to and read from a stream of chunks, each made of a u32
// marker, a u32 data size and the data. The helpers build such streams by hand, so the tests can
// compare saved bytes with an independent form and can feed the reader streams that saving would
// not give. Reading is checked for its rules on order and unknown chunks, and for keeping the old
// bytes when it throws.
Bytes chunk(uint32_t marker, const Bytes& data) {
  Bytes b;
  putU32(b, marker);
  putU32(b, static_cast<uint32_t>(data.size()));
  putBytes(b, data);
  return b;
}

Bytes end() { return chunk(kSplashEndChunk, {}); }

const Bytes kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 0xFF, 0xD9};

Bytes saved(const SplashPicture& s) {
  MemoryStream m;
  s.writeTo(m);
  return m.bytes();
}

void load(SplashPicture& s, const Bytes& b) {
  MemoryStream m(b);
  s.readFrom(m);
}

}  // namespace

TEST(Splash, NewSplashIsEmptyAndStaysEmptyThroughItsStream) {
  SplashPicture s;
  EXPECT_TRUE(s.empty());
  const Bytes b = saved(s);
  // The picture chunk is written even when empty.
  EXPECT_EQ(hex(b), hex(cat({chunk(kSplashPictureChunk, {}), end()})));
  // The literal pins the marker values and the byte order: 01adadad is the marker 0xADADAD01 in
  // little-endian order, and a size of 0 follows it.
  EXPECT_EQ(hex(b), "01adadad0000000000adadad00000000");
  SplashPicture t;
  load(t, b);
  EXPECT_TRUE(t.empty());
}

TEST(Splash, PictureIsOnePictureChunkAndTheEndChunk) {
  SplashPicture s;
  s.setJpegData(kJpeg);
  EXPECT_FALSE(s.empty());
  const Bytes b = saved(s);
  EXPECT_EQ(hex(b), hex(cat({chunk(kSplashPictureChunk, kJpeg), end()})));
  SplashPicture t;
  load(t, b);
  EXPECT_EQ(t.jpegData(), kJpeg);
  EXPECT_EQ(hex(saved(t)), hex(b));
}

TEST(Splash, ReadingRules) {
  struct Case {
    const char* name;
    Bytes stream;
    Bytes expected;
  };
  const Bytes other = {9, 9, 9};
  const Case cases[] = {
      {"other chunks are skipped", cat({chunk(0x12345678, other), chunk(kSplashPictureChunk, kJpeg), end()}),
       kJpeg},
      {"the last picture chunk wins",
       cat({chunk(kSplashPictureChunk, other), chunk(kSplashPictureChunk, kJpeg), end()}), kJpeg},
      {"an empty picture chunk empties the splash", cat({chunk(kSplashPictureChunk, {}), end()}), {}},
      {"nothing after the end chunk is read", cat({end(), chunk(kSplashPictureChunk, kJpeg)}), other},
      {"the end chunk's size is not followed",
       cat({chunk(kSplashPictureChunk, kJpeg), chunk(kSplashEndChunk, {1})}), kJpeg},
      {"without a picture chunk the bytes stay", end(), other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplashPicture s;
    // The splash starts out with the three bytes of other, so a case that expects other shows that
    // reading left the old data alone.
    s.setJpegData(other);
    load(s, c.stream);
    EXPECT_EQ(hex(s.jpegData()), hex(c.expected));
  }
}

TEST(Splash, ReadsFromTheStartOfItsStream) {
  MemoryStream m(cat({chunk(kSplashPictureChunk, kJpeg), end()}));
  // The position is left at the end, where a reader that does not seek back would find no chunk
  // header.
  m.seek(0, SeekOrigin::End);
  SplashPicture s;
  s.readFrom(m);
  EXPECT_EQ(s.jpegData(), kJpeg);
}

TEST(Splash, DamagedStreamsFailCleanly) {
  struct Case {
    const char* name;
    Bytes stream;
  };
  Bytes pastEnd;
  putU32(pastEnd, kSplashPictureChunk);
  // The size claims 4294967295 bytes while 16 follow, so it has to be held against what is left in
  // the stream.
  putU32(pastEnd, 0xFFFFFFFF);
  putBytes(pastEnd, Bytes(16, 0));
  Bytes skipPastEnd;
  putU32(skipPastEnd, 7);
  // The unknown chunk claims 100 bytes, but just the 8 bytes of the end chunk follow.
  putU32(skipPastEnd, 100);
  putBytes(skipPastEnd, end());
  const Case cases[] = {
      {"empty stream", {}},
      {"half a chunk header", Bytes{1, 0xAD, 0xAD, 0xAD, 0}},
      {"no end chunk", chunk(kSplashPictureChunk, kJpeg)},
      {"picture size past the end", pastEnd},
      {"other chunk size past the end", skipPastEnd},
      {"end chunk cut short", cat({chunk(kSplashPictureChunk, kJpeg), Bytes{0, 0xAD, 0xAD, 0xAD}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplashPicture s;
    s.setJpegData(kJpeg);
    EXPECT_THROW(load(s, c.stream), ReadError);
    EXPECT_EQ(s.jpegData(), kJpeg);  // unchanged
  }
}

TEST(Splash, AssignCopiesTheBytes) {
  SplashPicture a;
  a.setJpegData(kJpeg);
  SplashPicture b;
  b.assign(a);
  EXPECT_EQ(b.jpegData(), kJpeg);
  // Clearing the source shows that b holds bytes of its own.
  a.clear();
  EXPECT_TRUE(a.empty());
  EXPECT_FALSE(b.empty());
}
