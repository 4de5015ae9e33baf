// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "support/test_files.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

TEST(Primitives, LittleEndianRoundTrip) {
  TMemoryStream s;
  WriteByte(s, 0xAB);
  WriteWord(s, -2);
  WriteInt(s, -123456789);
  WriteDWord(s, 0xDEADBEEF);
  WriteString(s, "PZZ");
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
    EXPECT_THROW(ReadString(s), EReadError);
  }
}

TEST(Streams, CopyFromRefusesCountsPastTheEndBeforeCopying) {
  TMemoryStream src(Bytes{1, 2, 3, 4});
  TMemoryStream dst;
  src.SetPosition(1);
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
  WriteWord(s, 0x0707);
  EXPECT_EQ(Hex(s.Bytes()), "0100070702000000");
  s.Seek(-2, TSeekOrigin::soEnd);
  EXPECT_EQ(s.Position(), 6);
  s.Seek(-100, TSeekOrigin::soCurrent);
  EXPECT_EQ(s.Position(), 0);
}

// Memory streams are copied from and into where their bytes lie; every pairing of memory and
// file streams must give the same bytes and leave both positions where a plain copy would.
TEST(Streams, CopyFromEveryPairingOfMemoryAndFile) {
  struct Case {
    const char* name;
    bool sourceInFile;
    bool targetInFile;
    int64_t targetPos;  // where the target is before the copy; its bytes are 10 11 12 13
  };
  const Case cases[] = {
      {"memory to memory, appended", false, false, 4},   {"memory to memory, overwriting", false, false, 1},
      {"memory to memory, past the end", false, false, 6}, {"file to memory, appended", true, false, 4},
      {"file to memory, overwriting", true, false, 3},   {"file to memory, past the end", true, false, 6},
      {"memory to file, overwriting", false, true, 2},    {"file to file, appended", true, true, 4},
  };
  const Bytes source = {1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes target = {10, 11, 12, 13};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir.File("src"), source);
    WriteFileBytes(dir.File("dst"), target);
    TMemoryStream memSrc(source);
    TMemoryStream memDst(target);
    std::unique_ptr<TFileStream> fileSrc, fileDst;
    if (c.sourceInFile) fileSrc = std::make_unique<TFileStream>(dir.File("src"), fmOpenRead);
    if (c.targetInFile) fileDst = std::make_unique<TFileStream>(dir.File("dst"), fmOpenReadWrite);
    TStream& from = c.sourceInFile ? static_cast<TStream&>(*fileSrc) : memSrc;
    TStream& to = c.targetInFile ? static_cast<TStream&>(*fileDst) : memDst;
    from.SetPosition(2);
    to.SetPosition(c.targetPos);
    to.CopyFrom(from, 5);
    EXPECT_EQ(from.Position(), 7);
    EXPECT_EQ(to.Position(), c.targetPos + 5);
    Bytes expected = target;
    if (expected.size() < size_t(c.targetPos + 5)) expected.resize(size_t(c.targetPos + 5), 0);
    std::copy(source.begin() + 2, source.begin() + 7, expected.begin() + c.targetPos);
    fileDst.reset();
    EXPECT_EQ(c.targetInFile ? ReadFileBytes(dir.File("dst")) : memDst.Bytes(), expected);
  }
}

TEST(Streams, CopyFromItselfAndFromAShrunkenFile) {
  // A stream copying from itself reads first, moving its one position, then writes there.
  TMemoryStream s(Bytes{1, 2, 3, 4});
  s.SetPosition(1);
  s.CopyFrom(s, 3);
  EXPECT_EQ(s.Bytes(), (Bytes{1, 2, 3, 4, 2, 3, 4}));
  EXPECT_EQ(s.Position(), 7);

  // A file that ends before the count it promised leaves the memory target as it was.
  TempDir dir;
  WriteFileBytes(dir.File("f"), Bytes{1, 2, 3, 4, 5, 6});
  TFileStream f(dir.File("f"), fmOpenRead);
  TMemoryStream target(Bytes{9, 9});
  target.SetPosition(2);
  ASSERT_EQ(f.Remaining(), 6);
  ASSERT_EQ(::truncate(dir.File("f").c_str(), 3), 0);
  EXPECT_THROW(target.ReadFrom(f, 6), EReadError);
  EXPECT_EQ(target.Bytes(), (Bytes{9, 9}));
  EXPECT_EQ(target.Position(), 2);
}

TEST(Streams, MemoryWritesInsideAcrossAndPastTheEnd) {
  struct Case {
    const char* name;
    int64_t pos;
    const char* hex;  // the stream after writing 07 08 09 into 01 02 03 04 at pos
  };
  const Case cases[] = {
      {"inside", 0, "07080904"},
      {"across the end", 2, "0102070809"},
      {"at the end", 4, "01020304070809"},
      {"past the end: zeros up to it", 6, "010203040000070809"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream s(Bytes{1, 2, 3, 4});
    s.SetPosition(c.pos);
    s.WriteBuffer(Bytes{7, 8, 9}.data(), 3);
    EXPECT_EQ(Hex(s.Bytes()), c.hex);
    EXPECT_EQ(s.Position(), c.pos + 3);
  }
}

TEST(Streams, FileStreamReadsAndReportsMissingFiles) {
  TempDir dir;
  WriteFileBytes(dir.File("a.bin"), Bytes{9, 8, 7});
  TFileStream f(dir.File("a.bin"), fmOpenRead);
  EXPECT_EQ(f.Size(), 3);
  f.SetPosition(1);
  EXPECT_EQ(ReadByte(f), 8);
  EXPECT_THROW(TFileStream(dir.File("missing"), fmOpenRead), EFOpenError);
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
  EXPECT_EQ(packed.Position(), 0);
  TMemoryStream out;
  DecompressStream(packed, out);
  EXPECT_EQ(out.Bytes(), src.Bytes());
  EXPECT_EQ(out.Position(), 0);
  DecompressStream(packed, packed);  // in place
  EXPECT_EQ(packed.Bytes(), src.Bytes());
}

TEST(Compression, FailuresLeaveTheTargetEmpty) {
  TMemoryStream src;
  WriteString(src, std::string(5000, 'x'));
  TMemoryStream packed;
  CompressStream(src, packed);
  Bytes truncated(packed.Bytes().begin(), packed.Bytes().end() - 6);
  Bytes garbage = {1, 2, 3, 4, 5};
  for (const Bytes* in : {&truncated, &garbage}) {
    TMemoryStream s(*in);
    TMemoryStream out(Bytes{1, 2, 3});
    DecompressStream(s, out);
    EXPECT_EQ(out.Size(), 0);
  }
}

// Inflating grows its output in steps; output of many steps must come out whole, a stream of
// exactly the cap is kept and one byte more is refused, and a stream cut off anywhere fails.
TEST(Compression, OutputOfManyStepsAndExactlyTheCap) {
  Bytes plain(3 << 20);  // several growth steps, and more than four times its packed size
  uint32_t x = 12345;
  for (size_t i = 0; i < plain.size(); ++i) {
    x = x * 1103515245u + 12345u;
    plain[i] = uint8_t((i / 1000) % 7 == 0 ? x >> 24 : i & 0x0F);
  }
  uLongf len = compressBound(plain.size());
  Bytes packed(len);
  ASSERT_EQ(compress2(packed.data(), &len, plain.data(), plain.size(), 6), Z_OK);
  packed.resize(len);
  ASSERT_LT(packed.size() * 4, plain.size());

  TMemoryStream out;
  DecompressBytes(packed.data(), packed.size(), out, plain.size());
  EXPECT_EQ(out.Size(), int64_t(plain.size())) << "exactly the cap";
  EXPECT_TRUE(out.Bytes() == plain);
  EXPECT_EQ(out.Position(), 0);
  DecompressBytes(packed.data(), packed.size(), out, plain.size() - 1);
  EXPECT_EQ(out.Size(), 0) << "one byte past the cap";
  for (size_t cut : {size_t(2), packed.size() / 3, packed.size() - 4, packed.size() - 1}) {
    SCOPED_TRACE(cut);
    TMemoryStream damaged(Bytes{1});
    DecompressBytes(packed.data(), cut, damaged, InflateCap());
    EXPECT_EQ(damaged.Size(), 0);
  }
  DecompressBytes(nullptr, 0, out, InflateCap());
  EXPECT_EQ(out.Size(), 0) << "nothing to inflate";
}

TEST(Compression, BombIsRefusedAtTheCap) {
  // 64 MiB of zeros deflate to about 64 KiB; with a 1 MiB cap inflation stops at once.
  const Bytes zeros(64 << 20, 0);
  uLongf len = compressBound(zeros.size());
  Bytes packed(len);
  ASSERT_EQ(compress2(packed.data(), &len, zeros.data(), zeros.size(), 9), Z_OK);
  packed.resize(len);
  TMemoryStream s(packed);
  TMemoryStream out;
  DecompressStream(s, out, 1 << 20);
  EXPECT_EQ(out.Size(), 0);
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
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
  EXPECT_THROW(AtomicWriteFile(dir.File("no/such/dir/x"), "a", 1), EFCreateError);
}
