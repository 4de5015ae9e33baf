// SPDX-License-Identifier: GPL-2.0-or-later
// The splash picture's chunk stream.

#include <gtest/gtest.h>

#include "package/splash_picture.h"
#include "platform/core/errors.h"
#include "support/test_files.h"

namespace {

Bytes Chunk(uint32_t marker, const Bytes& data) {
  Bytes b;
  PutU32(b, marker);
  PutU32(b, static_cast<uint32_t>(data.size()));
  PutBytes(b, data);
  return b;
}

Bytes End() { return Chunk(kSplashEndChunk, {}); }

const Bytes kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 0xFF, 0xD9};

Bytes Saved(const TSplash& s) {
  TMemoryStream m;
  s.SaveToStream(m);
  return m.Bytes();
}

void Load(TSplash& s, const Bytes& b) {
  TMemoryStream m(b);
  s.LoadFromStream(m);
}

}  // namespace

TEST(Splash, NewSplashIsEmptyAndStaysEmptyThroughItsStream) {
  TSplash s;
  EXPECT_TRUE(s.Empty());
  const Bytes b = Saved(s);
  // The picture chunk is written even when empty.
  EXPECT_EQ(Hex(b), Hex(Cat({Chunk(kSplashPictureChunk, {}), End()})));
  EXPECT_EQ(Hex(b), "01adadad0000000000adadad00000000");
  TSplash t;
  Load(t, b);
  EXPECT_TRUE(t.Empty());
}

TEST(Splash, PictureIsOnePictureChunkAndTheEndChunk) {
  TSplash s;
  s.SetJpegData(kJpeg);
  EXPECT_FALSE(s.Empty());
  const Bytes b = Saved(s);
  EXPECT_EQ(Hex(b), Hex(Cat({Chunk(kSplashPictureChunk, kJpeg), End()})));
  TSplash t;
  Load(t, b);
  EXPECT_EQ(t.JpegData(), kJpeg);
  EXPECT_EQ(Hex(Saved(t)), Hex(b));
}

TEST(Splash, ReadingRules) {
  struct Case {
    const char* name;
    Bytes stream;
    Bytes expected;
  };
  const Bytes other = {9, 9, 9};
  const Case cases[] = {
      {"other chunks are skipped", Cat({Chunk(0x12345678, other), Chunk(kSplashPictureChunk, kJpeg), End()}),
       kJpeg},
      {"the last picture chunk wins",
       Cat({Chunk(kSplashPictureChunk, other), Chunk(kSplashPictureChunk, kJpeg), End()}), kJpeg},
      {"an empty picture chunk empties the splash", Cat({Chunk(kSplashPictureChunk, {}), End()}), {}},
      {"nothing after the end chunk is read", Cat({End(), Chunk(kSplashPictureChunk, kJpeg)}), other},
      {"the end chunk's size is not followed",
       Cat({Chunk(kSplashPictureChunk, kJpeg), Chunk(kSplashEndChunk, {1})}), kJpeg},
      {"without a picture chunk the bytes stay", End(), other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSplash s;
    s.SetJpegData(other);
    Load(s, c.stream);
    EXPECT_EQ(Hex(s.JpegData()), Hex(c.expected));
  }
}

TEST(Splash, ReadsFromTheStartOfItsStream) {
  TMemoryStream m(Cat({Chunk(kSplashPictureChunk, kJpeg), End()}));
  m.Seek(0, TSeekOrigin::soEnd);
  TSplash s;
  s.LoadFromStream(m);
  EXPECT_EQ(s.JpegData(), kJpeg);
}

TEST(Splash, DamagedStreamsFailCleanly) {
  struct Case {
    const char* name;
    Bytes stream;
  };
  Bytes pastEnd;
  PutU32(pastEnd, kSplashPictureChunk);
  PutU32(pastEnd, 0xFFFFFFFF);
  PutBytes(pastEnd, Bytes(16, 0));
  Bytes skipPastEnd;
  PutU32(skipPastEnd, 7);
  PutU32(skipPastEnd, 100);
  PutBytes(skipPastEnd, End());
  const Case cases[] = {
      {"empty stream", {}},
      {"half a chunk header", Bytes{1, 0xAD, 0xAD, 0xAD, 0}},
      {"no end chunk", Chunk(kSplashPictureChunk, kJpeg)},
      {"picture size past the end", pastEnd},
      {"other chunk size past the end", skipPastEnd},
      {"end chunk cut short", Cat({Chunk(kSplashPictureChunk, kJpeg), Bytes{0, 0xAD, 0xAD, 0xAD}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSplash s;
    s.SetJpegData(kJpeg);
    EXPECT_THROW(Load(s, c.stream), EReadError);
    EXPECT_EQ(s.JpegData(), kJpeg);  // unchanged
  }
}

TEST(Splash, AssignCopiesTheBytes) {
  TSplash a;
  a.SetJpegData(kJpeg);
  TSplash b;
  b.Assign(a);
  EXPECT_EQ(b.JpegData(), kJpeg);
  a.Clear();
  EXPECT_TRUE(a.Empty());
  EXPECT_FALSE(b.Empty());
}
