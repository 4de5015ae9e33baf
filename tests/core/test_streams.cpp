// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "support/test_files.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include "app/all_layers.h"

// Exercises the byte-stream layer from the bottom up: little-endian primitives, copying between
// memory and file streams, zlib packing and unpacking, and atomic file replacement. Streams carry
// one position that reads and writes share, so tests rewind before reading back what they wrote.
// Bad reads are expected to throw ReadError, while failed inflation is expected to throw nothing
// and leave its target empty. The inflate cap is global state, so the test that changes it puts
// the old value back.
TEST(Primitives, LittleEndianRoundTrip) {
  MemoryStream s;
  writeU8(s, 0xAB);
  writeI16(s, -2);
  writeI32(s, -123456789);
  writeU32(s, 0xDEADBEEF);
  writeString(s, "PZZ");
  // By field: ab, then feff for -2, eb32a4f8 for -123456789 (0xF8A432EB), efbeadde, and the string
  // as a four-byte length 03000000 followed by 505a5a.
  EXPECT_EQ(hex(s.bytes()), "abfeffeb32a4f8efbeadde03000000505a5a");
  s.setPosition(0);
  EXPECT_EQ(readU8(s), 0xAB);
  EXPECT_EQ(readI16(s), -2);
  EXPECT_EQ(readI32(s), -123456789);
  EXPECT_EQ(readU32(s), 0xDEADBEEFu);
  EXPECT_EQ(readString(s), "PZZ");
  // The five reads used up all 18 bytes, so one more byte must be refused.
  EXPECT_THROW(readU8(s), ReadError);
}

TEST(Primitives, ShortReadsAndHugeLengthsRaiseReadError) {
  struct Case {
    const char* name;
    Bytes data;
  };
  // The first two fail on the four-byte length itself. The third promises 5 characters and holds
  // 2, and the last promises 4294967295 with none behind it. An allocation failure would not pass,
  // since ReadError is the type expected.
  const Case cases[] = {
      {"empty stream", {}},
      {"three bytes for an int", {1, 2, 3}},
      {"string length past the end", {5, 0, 0, 0, 'a', 'b'}},
      {"string length of 4 GiB", {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream s(c.data);
    EXPECT_THROW(readString(s), ReadError);
  }
}

TEST(Streams, CopyFromRefusesCountsPastTheEndBeforeCopying) {
  MemoryStream src(Bytes{1, 2, 3, 4});
  MemoryStream dst;
  src.setPosition(1);
  // From position 1 only 3 bytes remain. The refusal must come before anything moves, so the
  // target stays empty and the source position stays at 1.
  EXPECT_THROW(dst.copyFrom(src, 4), ReadError);
  EXPECT_EQ(dst.size(), 0);
  EXPECT_EQ(src.position(), 1);
  dst.copyFrom(src, 3);
  EXPECT_EQ(dst.bytes(), (Bytes{2, 3, 4}));
  dst.copyFrom(src, 0);  // a zero count copies nothing
  EXPECT_EQ(dst.size(), 3);
  // The copy of 3 left the source at its end, where even a skip of one byte is refused.
  EXPECT_THROW(src.skip(1), ReadError);
}

TEST(Streams, ReadStreamTakesExactlyItsLengthRewoundOrNothing) {
  struct Case {
    const char* name;
    int64_t n;
    Bytes want;
    bool ok;  // false: refused with ReadError, nothing read
  };
  // The source holds 4 bytes and starts at position 1, so 3 is the largest length allowed. The
  // last length is 4294967295 as a 64-bit value; cut down to 32 signed bits it would turn into -1.
  const Case cases[] = {
      {"all that remains", 3, {2, 3, 4}, true},
      {"fewer", 2, {2, 3}, true},
      {"none", 0, {}, true},
      {"one past the end", 4, {}, false},
      {"negative", -1, {}, false},
      {"4 GiB", int64_t(0xFFFFFFFFu), {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream src(Bytes{1, 2, 3, 4});
    src.setPosition(1);
    if (!c.ok) {
      EXPECT_THROW(readStream(src, c.n), ReadError);
      EXPECT_EQ(src.position(), 1);
      continue;
    }
    MemoryStream got = readStream(src, c.n);
    EXPECT_EQ(got.bytes(), c.want);
    // The result comes back rewound, ready to be read, while the source has moved on by exactly n.
    EXPECT_EQ(got.position(), 0);
    EXPECT_EQ(src.position(), 1 + c.n);
  }
}

TEST(Streams, MemorySeekAndOverwrite) {
  MemoryStream s;
  writeI32(s, 1);
  writeI32(s, 2);
  s.setPosition(2);
  writeI16(s, 0x0707);
  // The two bytes written at position 2 straddle nothing but the upper half of the first integer;
  // the second integer and the size of 8 are unchanged.
  EXPECT_EQ(hex(s.bytes()), "0100070702000000");
  s.seek(-2, SeekOrigin::End);
  EXPECT_EQ(s.position(), 6);
  // 6 - 100 would be negative; the seek stops at 0 instead of throwing.
  s.seek(-100, SeekOrigin::Current);
  EXPECT_EQ(s.position(), 0);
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
  // Each copy moves 5 bytes, more than the 4 the target holds, so even the overwriting cases grow
  // it: from position 1 the target ends at 6 bytes.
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
    writeFileBytes(dir.file("src"), source);
    writeFileBytes(dir.file("dst"), target);
    MemoryStream memSrc(source);
    MemoryStream memDst(target);
    std::unique_ptr<FileStream> fileSrc, fileDst;
    if (c.sourceInFile) fileSrc = std::make_unique<FileStream>(dir.file("src"), FileMode::OpenRead);
    if (c.targetInFile) fileDst = std::make_unique<FileStream>(dir.file("dst"), FileMode::OpenReadWrite);
    // The casts give both branches the common base type; without them the conditional would have
    // to reconcile two different stream classes.
    ByteStream& from = c.sourceInFile ? static_cast<ByteStream&>(*fileSrc) : memSrc;
    ByteStream& to = c.targetInFile ? static_cast<ByteStream&>(*fileDst) : memDst;
    from.setPosition(2);
    to.setPosition(c.targetPos);
    to.copyFrom(from, 5);
    EXPECT_EQ(from.position(), 7);
    EXPECT_EQ(to.position(), c.targetPos + 5);
    Bytes expected = target;
    // Builds the wanted bytes without using a stream. For target position 6 the 4 bytes grow to
    // 11, and the result is 10 11 12 13 0 0 3 4 5 6 7.
    if (expected.size() < size_t(c.targetPos + 5)) expected.resize(size_t(c.targetPos + 5), 0);
    std::copy(source.begin() + 2, source.begin() + 7, expected.begin() + c.targetPos);
    // Closes the target file before it is read back, so the comparison sees the finished file.
    fileDst.reset();
    EXPECT_EQ(c.targetInFile ? readFileBytes(dir.file("dst")) : memDst.bytes(), expected);
  }
}

TEST(Streams, CopyFromItselfAndFromAShrunkenFile) {
  // A stream copying from itself reads first, moving its one position, then writes there.
  MemoryStream s(Bytes{1, 2, 3, 4});
  s.setPosition(1);
  s.copyFrom(s, 3);
  // Reading 2 3 4 moves the position from 1 to 4, and the write then starts there, which appends
  // instead of overwriting.
  EXPECT_EQ(s.bytes(), (Bytes{1, 2, 3, 4, 2, 3, 4}));
  EXPECT_EQ(s.position(), 7);

  // A file that ends before the count it promised leaves the memory target as it was.
  TempDir dir;
  writeFileBytes(dir.file("f"), Bytes{1, 2, 3, 4, 5, 6});
  FileStream f(dir.file("f"), FileMode::OpenRead);
  MemoryStream target(Bytes{9, 9});
  target.setPosition(2);
  ASSERT_EQ(f.remaining(), 6);
  // Shortens the file behind the open stream, after it has reported 6 bytes remaining. Only 3 of
  // the promised 6 can then be read.
  ASSERT_EQ(::truncate(dir.file("f").c_str(), 3), 0);
  EXPECT_THROW(target.readFrom(f, 6), ReadError);
  EXPECT_EQ(target.bytes(), (Bytes{9, 9}));
  EXPECT_EQ(target.position(), 2);
}

TEST(Streams, MemoryWritesInsideAcrossAndPastTheEnd) {
  struct Case {
    const char* name;
    int64_t pos;
    const char* hex;  // the stream after writing 07 08 09 into 01 02 03 04 at pos
  };
  // Writing at 2 replaces 03 04 and adds one byte; writing at 6 first fills positions 4 and 5 with
  // zeros.
  const Case cases[] = {
      {"inside", 0, "07080904"},
      {"across the end", 2, "0102070809"},
      {"at the end", 4, "01020304070809"},
      {"past the end: zeros up to it", 6, "010203040000070809"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream s(Bytes{1, 2, 3, 4});
    s.setPosition(c.pos);
    // The temporary Bytes lives until the end of this full statement, so its pointer is valid
    // during the write.
    s.writeExactly(Bytes{7, 8, 9}.data(), 3);
    EXPECT_EQ(hex(s.bytes()), c.hex);
    EXPECT_EQ(s.position(), c.pos + 3);
  }
}

TEST(Streams, FileStreamReadsAndReportsMissingFiles) {
  TempDir dir;
  writeFileBytes(dir.file("a.bin"), Bytes{9, 8, 7});
  FileStream f(dir.file("a.bin"), FileMode::OpenRead);
  EXPECT_EQ(f.size(), 3);
  f.setPosition(1);
  EXPECT_EQ(readU8(f), 8);
  EXPECT_THROW(FileStream(dir.file("missing"), FileMode::OpenRead), FileOpenError);
  // Creating a file does not create its missing parent folders, and the error type differs from
  // that of a failed open.
  EXPECT_THROW(FileStream(dir.file("no/such/dir"), FileMode::Create), FileCreateError);
}

TEST(Compression, RoundTripWithZlibFraming) {
  MemoryStream src;
  for (int i = 0; i < 10000; ++i) writeI32(src, i % 97);
  MemoryStream packed;
  // The source is still positioned at its end after the writes, yet all 40000 bytes are expected
  // back, so packing must not start from the current position.
  deflateStream(src, packed);
  ASSERT_GE(packed.size(), 2);
  EXPECT_EQ(packed.bytes()[0], 0x78);  // zlib header, default level
  EXPECT_EQ(packed.bytes()[1], 0x9C);
  EXPECT_EQ(packed.position(), 0);
  MemoryStream out;
  inflateStream(packed, out);
  EXPECT_EQ(out.bytes(), src.bytes());
  EXPECT_EQ(out.position(), 0);
  // Source and target are the same stream here, so the packed bytes must not be lost before they
  // have been consumed.
  inflateStream(packed, packed);  // in place
  EXPECT_EQ(packed.bytes(), src.bytes());
}

TEST(Compression, FailuresLeaveTheTargetEmpty) {
  MemoryStream src;
  writeString(src, std::string(5000, 'x'));
  MemoryStream packed;
  deflateStream(src, packed);
  // Dropping 6 bytes removes the four-byte zlib checksum and the last 2 bytes before it.
  Bytes truncated(packed.bytes().begin(), packed.bytes().end() - 6);
  Bytes garbage = {1, 2, 3, 4, 5};
  for (const Bytes* in : {&truncated, &garbage}) {
    MemoryStream s(*in);
    // The target starts with content, so a size of 0 shows that it was cleared and not merely left
    // alone.
    MemoryStream out(Bytes{1, 2, 3});
    inflateStream(s, out);
    EXPECT_EQ(out.size(), 0);
  }
}

// Inflating grows its output in steps; output of many steps must come out whole, a stream of
// exactly the cap is kept and one byte more is refused, and a stream cut off anywhere fails.
TEST(Compression, OutputOfManyStepsAndExactlyTheCap) {
  Bytes plain(3 << 20);  // several growth steps, and more than four times its packed size
  uint32_t x = 12345;
  for (size_t i = 0; i < plain.size(); ++i) {
    x = x * 1103515245u + 12345u;
    // One block of 1000 bytes in seven gets the generator's top byte, which hardly packs; the
    // others repeat 0 to 15. That keeps the output varied but still over four times its packed
    // size.
    plain[i] = uint8_t((i / 1000) % 7 == 0 ? x >> 24 : i & 0x0F);
  }
  uLongf len = compressBound(plain.size());
  Bytes packed(len);
  // compress2 takes the buffer's capacity in len and returns the size it used, hence the resize
  // afterwards.
  ASSERT_EQ(compress2(packed.data(), &len, plain.data(), plain.size(), 6), Z_OK);
  packed.resize(len);
  ASSERT_LT(packed.size() * 4, plain.size());

  MemoryStream out;
  decompressBytes(packed.data(), packed.size(), out, plain.size());
  EXPECT_EQ(out.size(), int64_t(plain.size())) << "exactly the cap";
  EXPECT_TRUE(out.bytes() == plain);
  EXPECT_EQ(out.position(), 0);
  // out still holds the full result of the previous call, so the refusal must also clear it.
  decompressBytes(packed.data(), packed.size(), out, plain.size() - 1);
  EXPECT_EQ(out.size(), 0) << "one byte past the cap";
  // The cuts leave just the header, a third of the stream, all the data without its four-byte
  // checksum, and all but the checksum's last byte.
  for (size_t cut : {size_t(2), packed.size() / 3, packed.size() - 4, packed.size() - 1}) {
    SCOPED_TRACE(cut);
    MemoryStream damaged(Bytes{1});
    decompressBytes(packed.data(), cut, damaged, inflateCap());
    EXPECT_EQ(damaged.size(), 0);
  }
  decompressBytes(nullptr, 0, out, inflateCap());
  EXPECT_EQ(out.size(), 0) << "nothing to inflate";
}

TEST(Compression, BombIsRefusedAtTheCap) {
  // 64 MiB of zeros deflate to about 64 KiB; with a 1 MiB cap inflation stops at once.
  const Bytes zeros(64 << 20, 0);
  uLongf len = compressBound(zeros.size());
  Bytes packed(len);
  ASSERT_EQ(compress2(packed.data(), &len, zeros.data(), zeros.size(), 9), Z_OK);
  packed.resize(len);
  MemoryStream s(packed);
  MemoryStream out;
  inflateStream(s, out, 1 << 20);
  EXPECT_EQ(out.size(), 0);
  // The cap is saved, raised to exactly the unpacked size for the call that passes none, and
  // restored below. EXPECT lets the test go on after a failure, so the restore is still reached;
  // an ASSERT would return before it.
  const uint64_t old = inflateCap();
  setInflateCap(64 << 20);
  inflateStream(s, out);
  EXPECT_EQ(out.size(), int64_t(64) << 20);
  setInflateCap(old);
}

TEST(AtomicWrite, ReplacesTheFileAndLeavesNoTemporary) {
  TempDir dir;
  const std::string f = dir.file("scores.dat");
  writeFileBytes(f, Bytes{1, 1, 1});
  const std::string data = "new";
  atomicWriteFile(f, data.data(), data.size());
  EXPECT_EQ(readFileBytes(f), (Bytes{'n', 'e', 'w'}));
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  // Only scores.dat may be in the folder; a temporary file left beside it would make the count 2.
  EXPECT_EQ(entries, 1);
  EXPECT_THROW(atomicWriteFile(dir.file("no/such/dir/x"), "a", 1), FileCreateError);
}
