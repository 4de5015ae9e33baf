// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/uException.h"
#include "platform/uFiles.h"
#include "platform/uStreamPrims.h"
#include "platform/uStreams.h"
#include "support/TestFiles.h"

#include <filesystem>

// Checks the byte streams and what is built on them: primitive reads and writes, copying and
// seeking, file access, zlib compression and replacing a file in one step. Data mostly goes into a
// memory stream, is rewound where needed and read back. Reading past the end raises an error,
// whereas a failed decompression raises none and is known only by its empty target.
TEST(Primitives, LittleEndianRoundTrip) {
  TMemoryStream s;
  WriteByte(s, 0xAB);
  WriteWord(s, -2);
  WriteInt(s, -123456789);
  WriteDWord(s, 0xDEADBEEF);
  WriteString(s, "PZZ");
  // In order: one byte, a 16-bit word, two 32-bit values, then a string as a 32-bit length and its
  // characters. Each number has its low byte first, so -123456789, or 0xF8A432EB, becomes
  // eb32a4f8.
  EXPECT_EQ(Hex(s.Bytes()), "abfeffeb32a4f8efbeadde03000000505a5a");
  s.SetPosition(0);
  EXPECT_EQ(ReadByte(s), 0xAB);
  EXPECT_EQ(ReadWord(s), -2);
  EXPECT_EQ(ReadInt(s), -123456789);
  EXPECT_EQ(ReadDWord(s), 0xDEADBEEFu);
  EXPECT_EQ(ReadString(s), "PZZ");
  EXPECT_THROW(ReadByte(s), EReadError);
}

TEST(Primitives, ShortReadsAndHugeLengthsRaiseReadError) {
  struct Case {
    const char* name;
    Bytes data;
  };
  const Case cases[] = {
      {"empty stream", {}},
      {"three bytes for an int", {1, 2, 3}},
      {"string length past the end", {5, 0, 0, 0, 'a', 'b'}},
      {"string length of 4 GiB", {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream s(c.data);
    // ReadString takes its length first, so the first two cases fail there and the other two at
    // the characters.
    EXPECT_THROW(ReadString(s), EReadError);
  }
}

TEST(Streams, CopyFromRefusesCountsPastTheEndBeforeCopying) {
  TMemoryStream src(Bytes{1, 2, 3, 4});
  TMemoryStream dst;
  src.SetPosition(1);
  // From position 1 only three bytes are left. The refused copy moves neither stream, so the
  // caller can retry with a smaller count.
  EXPECT_THROW(dst.CopyFrom(src, 4), EReadError);
  EXPECT_EQ(dst.Size(), 0);
  EXPECT_EQ(src.Position(), 1);
  dst.CopyFrom(src, 3);
  EXPECT_EQ(dst.Bytes(), (Bytes{2, 3, 4}));
  dst.CopyFrom(src, 0);  // a zero count copies nothing
  EXPECT_EQ(dst.Size(), 3);
  EXPECT_THROW(src.Skip(1), EReadError);
}

TEST(Streams, MemorySeekAndOverwrite) {
  TMemoryStream s;
  WriteInt(s, 1);
  WriteInt(s, 2);
  s.SetPosition(2);
  // Writing inside the stream overwrites bytes 2 and 3, across the first integer only, and does
  // not lengthen it.
  WriteWord(s, 0x0707);
  EXPECT_EQ(Hex(s.Bytes()), "0100070702000000");
  s.Seek(-2, TSeekOrigin::soEnd);
  EXPECT_EQ(s.Position(), 6);
  // Position 6 minus 100 would be negative; it is held at 0 and raises nothing.
  s.Seek(-100, TSeekOrigin::soCurrent);
  EXPECT_EQ(s.Position(), 0);
}

TEST(Streams, FileStreamReadsAndReportsMissingFiles) {
  TempDir dir;
  WriteFileBytes(dir.File("a.bin"), Bytes{9, 8, 7});
  TFileStream f(dir.File("a.bin"), fmOpenRead);
  EXPECT_EQ(f.Size(), 3);
  f.SetPosition(1);
  EXPECT_EQ(ReadByte(f), 8);
  EXPECT_THROW(TFileStream(dir.File("missing"), fmOpenRead), EFOpenError);
  // Creating a file does not create the folders above it.
  EXPECT_THROW(TFileStream(dir.File("no/such/dir"), fmCreate), EFCreateError);
}

TEST(Compression, RoundTripWithZlibFraming) {
  TMemoryStream src;
  for (int i = 0; i < 10000; ++i) WriteInt(src, i % 97);
  TMemoryStream packed;
  CompressStream(src, packed);
  ASSERT_GE(packed.Size(), 2);
  EXPECT_EQ(packed.Bytes()[0], 0x78);  // zlib header, default level
  EXPECT_EQ(packed.Bytes()[1], 0x9C);
  // The compressed stream is left at its start, ready for reading without a seek.
  EXPECT_EQ(packed.Position(), 0);
  TMemoryStream out;
  DecompressStream(packed, out);
  EXPECT_EQ(out.Bytes(), src.Bytes());
  EXPECT_EQ(out.Position(), 0);
  // Nothing rewinds the stream between the two calls, and its old contents must survive as input
  // until the result is complete.
  DecompressStream(packed, packed);  // in place
  EXPECT_EQ(packed.Bytes(), src.Bytes());
}

TEST(Compression, FailuresLeaveTheTargetEmpty) {
  TMemoryStream src;
  WriteString(src, std::string(5000, 'x'));
  TMemoryStream packed;
  CompressStream(src, packed);
  // Six bytes take away the four of the checksum and two of the deflated data.
  Bytes truncated(packed.Bytes().begin(), packed.Bytes().end() - 6);
  Bytes garbage = {1, 2, 3, 4, 5};
  for (const Bytes* in : {&truncated, &garbage}) {
    TMemoryStream s(*in);
    // The target starts with three bytes, so a size of 0 shows that it was cleared, not just left
    // alone.
    TMemoryStream out(Bytes{1, 2, 3});
    DecompressStream(s, out);
    EXPECT_EQ(out.Size(), 0);
  }
}

TEST(Compression, BombIsRefusedAtTheCap) {
  // 64 MiB of zeros deflate to about 64 KiB; with a 1 MiB cap inflation stops at once.
  const Bytes zeros(64 << 20, 0);
  // len goes in as the room available and comes back as the compressed size.
  uLongf len = compressBound(zeros.size());
  Bytes packed(len);
  ASSERT_EQ(compress2(packed.data(), &len, zeros.data(), zeros.size(), 9), Z_OK);
  packed.resize(len);
  TMemoryStream s(packed);
  TMemoryStream out;
  DecompressStream(s, out, 1 << 20);
  EXPECT_EQ(out.Size(), 0);
  // The cap is shared by the whole process, so it is put back for later tests. Without a third
  // argument the call below follows it, and output of exactly the cap is still accepted.
  const uint64_t old = InflateCap();
  SetInflateCap(64 << 20);
  DecompressStream(s, out);
  EXPECT_EQ(out.Size(), int64_t(64) << 20);
  SetInflateCap(old);
}

TEST(AtomicWrite, ReplacesTheFileAndLeavesNoTemporary) {
  TempDir dir;
  const std::string f = dir.File("scores.dat");
  WriteFileBytes(f, Bytes{1, 1, 1});
  const std::string data = "new";
  AtomicWriteFile(f, data.data(), data.size());
  EXPECT_EQ(ReadFileBytes(f), (Bytes{'n', 'e', 'w'}));
  // A temporary file left beside the target would make this count 2.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
  EXPECT_THROW(AtomicWriteFile(dir.File("no/such/dir/x"), "a", 1), EFCreateError);
}
