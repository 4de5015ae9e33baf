// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/all_layers.h"
#include "package/appended_data.h"
#include "platform/core/errors.h"
#include "support/test_files.h"

namespace {
// Checks how a package and an optional extra block are appended to an executable stub, read back,
// stripped off and replaced. Small byte arrays are joined into whole files by Exe, in the order
// stub, package, 12-byte trailer, extra block, 8-byte trailer, and these serve both as reader
// input and as the expected writer output. Readers work backwards from the end of the file, so the
// extra block has to be recognised before the package trailer in front of it can be found. Strip
// and Inspect run the other two views of the same bytes, which must agree with ReadAppendedData on
// where the stub ends. Output streams start with leftover bytes, so a result that was never
// cleared fails the comparison.
const Bytes kStub = {'\x7f', 'E', 'L', 'F', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
const Bytes kPackage = {'P', 'R', 'J', 'X', 0, 0xFF, 42};
const Bytes kExtra = {'E', 'X', 'T', 'R', 'A', 9};

void putPackageTrailer(Bytes& b, uint32_t size, uint32_t offset) {
  putU32(b, size);
  putU32(b, offset);
  putU32(b, 250577);
}

void putExtraTrailer(Bytes& b, uint32_t size) {
  putU32(b, size);
  putU32(b, 100100);
}

// stub | package | trailer [| extra | trailer], as every writer lays it out.
Bytes exe(const Bytes& stub, const Bytes& package, const Bytes* extra = nullptr) {
  Bytes b = stub;
  putBytes(b, package);
  putPackageTrailer(b, static_cast<uint32_t>(package.size()), static_cast<uint32_t>(stub.size()));
  if (extra) {
    putBytes(b, *extra);
    putExtraTrailer(b, static_cast<uint32_t>(extra->size()));
  }
  return b;
}

Bytes slice(const Bytes& b, size_t from, size_t count) {
  return Bytes(b.begin() + static_cast<ptrdiff_t>(from), b.begin() + static_cast<ptrdiff_t>(from + count));
}

// Streams that start dirty, to show that every operation clears them.
struct CapturedOutput {
  MemoryStream package{Bytes{1, 2, 3}};
  MemoryStream extra{Bytes{4, 5}};
};

Bytes strip(const Bytes& file) {
  MemoryStream src(file);
  MemoryStream stub(Bytes{9, 9, 9});
  stripAppendedData(src, stub);
  EXPECT_EQ(stub.position(), 0);
  return stub.bytes();
}

AppendedDataInfo inspect(const Bytes& file) {
  MemoryStream src(file);
  AppendedDataInfo info;
  info.extraSize = 77;
  EXPECT_EQ(inspectAppendedData(src, info), info.hasPackage);
  return info;
}
}  // namespace

TEST(AppendedData, TrailerMagicBytes) {
  Bytes b;
  MemoryStream s;
  writeExtraTrailer(s, 6);
  putExtraTrailer(b, 6);
  EXPECT_EQ(hex(s.bytes()), "0600000004870100");
  EXPECT_EQ(hex(s.bytes()), hex(b));
  b.clear();
  putPackageTrailer(b, 1, 2);
  EXPECT_EQ(hex(slice(b, 8, 4)), "d1d20300");
}

TEST(AppendedData, BareStubHasNoPackage) {
  MemoryStream f(kStub);
  CapturedOutput out;
  EXPECT_FALSE(readAppendedData(f, out.package, out.extra));
  EXPECT_EQ(out.package.size(), 0);
  EXPECT_EQ(out.extra.size(), 0);
  EXPECT_EQ(strip(kStub), kStub);
  const AppendedDataInfo info = inspect(kStub);
  EXPECT_FALSE(info.hasPackage);
  EXPECT_EQ(info.stubSize, kStub.size());
  EXPECT_EQ(info.packageSize, 0u);
  EXPECT_EQ(info.extraSize, 0u);
}

TEST(AppendedData, PackageOnly) {
  const Bytes file = exe(kStub, kPackage);
  MemoryStream f(file);
  CapturedOutput out;
  EXPECT_TRUE(readAppendedData(f, out.package, out.extra));
  EXPECT_EQ(out.package.bytes(), kPackage);
  EXPECT_EQ(out.package.position(), 0);
  EXPECT_EQ(out.extra.size(), 0);
  EXPECT_EQ(strip(file), kStub);
  const AppendedDataInfo info = inspect(file);
  EXPECT_TRUE(info.hasPackage);
  EXPECT_EQ(info.stubSize, kStub.size());
  EXPECT_EQ(info.packageOffset, kStub.size());
  EXPECT_EQ(info.packageSize, kPackage.size());
  EXPECT_EQ(info.extraSize, 0u);
}

TEST(AppendedData, PackageAndExtraBlock) {
  const Bytes file = exe(kStub, kPackage, &kExtra);
  MemoryStream f(file);
  CapturedOutput out;
  EXPECT_TRUE(readAppendedData(f, out.package, out.extra));
  EXPECT_EQ(out.package.bytes(), kPackage);
  EXPECT_EQ(out.extra.bytes(), kExtra);  // without its trailer
  EXPECT_EQ(out.extra.position(), 0);
  EXPECT_EQ(strip(file), kStub);
  const AppendedDataInfo info = inspect(file);
  EXPECT_TRUE(info.hasPackage);
  EXPECT_EQ(info.packageOffset, kStub.size());
  EXPECT_EQ(info.packageSize, kPackage.size());
  EXPECT_EQ(info.extraSize, kExtra.size());
}

TEST(AppendedData, TheTwoStepsOneByOne) {
  const Bytes file = exe(kStub, kPackage, &kExtra);
  MemoryStream f(file);
  MemoryStream extra, package;
  uint32_t extraSize = 99;
  EXPECT_TRUE(readExtraBlock(f, extra, extraSize));
  EXPECT_EQ(extraSize, kExtra.size());
  EXPECT_EQ(extra.bytes(), kExtra);
  EXPECT_EQ(f.position(), static_cast<int64_t>(file.size() - 8 - kExtra.size()));  // the first extra byte
  EXPECT_TRUE(readPackage(f, package, extraSize));
  EXPECT_EQ(package.bytes(), kPackage);
  // Looking at the end instead finds the extra trailer, not a package trailer.
  EXPECT_FALSE(readPackage(f, package, 0));
  EXPECT_EQ(package.size(), 0);

  const Bytes only = exe(kStub, kPackage);
  MemoryStream g(only);
  extraSize = 99;
  EXPECT_FALSE(readExtraBlock(g, extra, extraSize));
  EXPECT_EQ(extraSize, 0u);
  EXPECT_EQ(extra.size(), 0);
  EXPECT_EQ(g.position(), static_cast<int64_t>(only.size()));
  EXPECT_TRUE(readPackage(g, package, 0));
  EXPECT_EQ(package.bytes(), kPackage);
}

TEST(AppendedData, PackageIsCopiedFromPackageOffset) {
  // Gap between the package and its trailer: the offset, not the position, counts.
  Bytes file = kStub;
  putBytes(file, kPackage);
  putBytes(file, {'g', 'a', 'p'});
  putPackageTrailer(file, static_cast<uint32_t>(kPackage.size()), static_cast<uint32_t>(kStub.size()));
  MemoryStream f(file);
  CapturedOutput out;
  EXPECT_TRUE(readAppendedData(f, out.package, out.extra));
  EXPECT_EQ(out.package.bytes(), kPackage);
  EXPECT_EQ(strip(file), kStub);

  // An offset inside the stub: the copy comes from there, and the stub ends there.
  Bytes inside = kStub;
  putBytes(inside, kPackage);
  putPackageTrailer(inside, 3, 2);
  MemoryStream g(inside);
  EXPECT_TRUE(readAppendedData(g, out.package, out.extra));
  EXPECT_EQ(out.package.bytes(), slice(kStub, 2, 3));
  EXPECT_EQ(strip(inside), slice(kStub, 0, 2));
}

TEST(AppendedData, SoundEdgeLayoutsAreAccepted) {
  struct Case {
    const char* name;
    Bytes file;
    Bytes package;
    Bytes extra;
    Bytes stub;
  };
  const Bytes none;
  std::vector<Case> cases = {
      {"no stub at all", exe(none, kPackage), kPackage, none, none},
      {"empty package", exe(kStub, none), none, none, kStub},
      {"empty extra block", [] { Bytes e; return exe(kStub, kPackage, &e); }(), kPackage, none, kStub},
      {"package and extra, no stub", exe(none, kPackage, &kExtra), kPackage, kExtra, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream f(c.file);
    CapturedOutput out;
    EXPECT_TRUE(readAppendedData(f, out.package, out.extra));
    EXPECT_EQ(out.package.bytes(), c.package);
    EXPECT_EQ(out.extra.bytes(), c.extra);
    EXPECT_EQ(strip(c.file), c.stub);
    EXPECT_TRUE(inspect(c.file).hasPackage);
  }
}

TEST(AppendedData, HostileTrailersAreNoPackage) {
  struct Case {
    const char* name;
    Bytes file;
  };
  const uint32_t s = static_cast<uint32_t>(kStub.size()), p = static_cast<uint32_t>(kPackage.size());
  auto trailed = [&](uint32_t size, uint32_t offset) {
    Bytes b = kStub;
    putBytes(b, kPackage);
    putPackageTrailer(b, size, offset);
    return b;
  };
  auto withExtra = [&](Bytes b, const Bytes& extra, uint32_t size) {
    putBytes(b, extra);
    putExtraTrailer(b, size);
    return b;
  };
  const uint32_t n = static_cast<uint32_t>(trailed(0, 0).size());
  std::vector<Case> cases = {
      {"empty file", {}},
      {"1 byte", {0xD1}},
      {"3 bytes of a magic", {0xD2, 0x03, 0x00}},
      {"package magic alone", [] { Bytes b; putU32(b, 250577); return b; }()},
      {"extra magic alone", [] { Bytes b; putU32(b, 100100); return b; }()},
      {"7 bytes ending in the extra magic", [] { Bytes b = {1, 2, 3}; putU32(b, 100100); return b; }()},
      {"8 bytes ending in the package magic", [] { Bytes b; putU32(b, 0); putU32(b, 250577); return b; }()},
      {"11 bytes ending in the package magic", [] { Bytes b = {0, 0, 0, 0, 0, 0, 0}; putU32(b, 250577); return b; }()},
      {"empty extra block and nothing else", [] { Bytes b; putExtraTrailer(b, 0); return b; }()},
      {"offset past the end", trailed(p, n + 100)},
      {"offset at the end", trailed(1, n)},
      {"offset 0xFFFFFFFF", trailed(p, 0xFFFFFFFF)},
      {"size past the end", trailed(n, s)},
      {"size 0xFFFFFFFF", trailed(0xFFFFFFFF, s)},
      {"offset + size wrap to a small number", trailed(0xFFFFFFFF, 2)},
      {"both 0xFFFFFFFF", trailed(0xFFFFFFFF, 0xFFFFFFFF)},
      {"size reaching into the trailer by one byte", trailed(p + 1, s)},
      {"package is the trailer", trailed(12, s + p)},
      {"package overlapping the extra block", withExtra(trailed(4, n), kExtra, static_cast<uint32_t>(kExtra.size()))},
      {"package overlapping the extra trailer",
       withExtra(trailed(static_cast<uint32_t>(kExtra.size()) + 4, n), kExtra, static_cast<uint32_t>(kExtra.size()))},
      {"extra size larger than the file", withExtra(trailed(p, s), kExtra, 0xFFFF)},
      {"extra size 0xFFFFFFFF", withExtra(trailed(p, s), kExtra, 0xFFFFFFFF)},
      {"extra size one more than the file holds",
       withExtra(trailed(p, s), kExtra, n + static_cast<uint32_t>(kExtra.size()) + 1)},
      {"extra size the whole file before its trailer",
       withExtra(trailed(p, s), kExtra, n + static_cast<uint32_t>(kExtra.size()))},
      {"extra block without a package trailer", withExtra(kStub, kExtra, static_cast<uint32_t>(kExtra.size()))},
      {"extra trailer before the extra block", withExtra(withExtra(kStub, {1, 2, 3}, 3), kExtra, 6)},
      {"extra trailer before an empty extra block", withExtra(withExtra(trailed(p, s), {}, 0), {}, 0)},
      {"extra trailers all the way down", [] {
         Bytes b;
         for (int i = 0; i < 50; ++i) putExtraTrailer(b, 0);
         return b;
       }()},
      {"extra trailer whose u32 before the block is the extra magic",
       [&] { Bytes b = kStub; putU32(b, 100100); putBytes(b, kExtra); putExtraTrailer(b, 6); return b; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedOutput out;
    MemoryStream f(c.file);
    EXPECT_NO_THROW(EXPECT_FALSE(readAppendedData(f, out.package, out.extra)));
    EXPECT_EQ(out.package.size(), 0);
    EXPECT_EQ(out.extra.size(), 0);
    EXPECT_EQ(strip(c.file), c.file);
    const AppendedDataInfo info = inspect(c.file);
    EXPECT_FALSE(info.hasPackage);
    EXPECT_EQ(info.stubSize, c.file.size());
    EXPECT_EQ(info.extraSize, 0u);
    // The single steps with any extra size, sound or not, never throw either.
    for (uint32_t e : {0u, 1u, 8u, n, 0xFFFFFFFFu}) {
      MemoryStream g(c.file);
      uint32_t extraSize = 0;
      EXPECT_NO_THROW(readExtraBlock(g, out.extra, extraSize));
      EXPECT_LE(out.extra.size(), static_cast<int64_t>(c.file.size()));
      EXPECT_NO_THROW(readPackage(g, out.package, e));
      EXPECT_LE(out.package.size(), static_cast<int64_t>(c.file.size()));
    }
  }
}

// An extra block must fit in front of its own trailer: sizes from the file size less 8 up to the
// file size announce bytes the file does not have.
TEST(AppendedData, AnExtraBlockFitsBeforeItsTrailer) {
  const Bytes body(20, 'x');
  struct Case {
    uint32_t announced;  // against a file of 28 bytes
    bool extra;
  } const cases[] = {{20, true}, {19, true}, {21, false}, {24, false}, {27, false}, {28, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.announced);
    Bytes file = body;
    putExtraTrailer(file, c.announced);
    ASSERT_EQ(file.size(), 28u);
    MemoryStream f(file);
    MemoryStream extra(Bytes{7});
    uint32_t extraSize = 77;
    EXPECT_EQ(readExtraBlock(f, extra, extraSize), c.extra);
    EXPECT_EQ(extraSize, c.extra ? c.announced : 0u);
    EXPECT_EQ(extra.bytes(), c.extra ? slice(file, 20 - c.announced, c.announced) : Bytes{});
    EXPECT_EQ(f.position(), c.extra ? int64_t(20 - c.announced) : int64_t(28));
  }
}

TEST(AppendedData, FileFunctions) {
  TempDir dir;
  const std::string exePath = dir.file("game");
  writeFileBytes(exePath, exe(kStub, kPackage, &kExtra));
  CapturedOutput out;
  EXPECT_TRUE(readAppendedData(exePath, out.package, out.extra));
  EXPECT_EQ(out.package.bytes(), kPackage);
  EXPECT_EQ(out.extra.bytes(), kExtra);
  MemoryStream stub;
  stripAppendedData(exePath, stub);
  EXPECT_EQ(stub.bytes(), kStub);
  EXPECT_THROW(readAppendedData(dir.file("missing"), out.package, out.extra), FileOpenError);
  EXPECT_THROW(stripAppendedData(dir.file("missing"), stub), FileOpenError);
}

TEST(AppendedData, WriteExecutableLaysOutStubPackageTrailerAndExtra) {
  TempDir dir;
  const std::string src = dir.file("stub"), dst = dir.file("out");
  writeFileBytes(src, kStub);
  Bytes extraWithTrailer = kExtra;
  putExtraTrailer(extraWithTrailer, static_cast<uint32_t>(kExtra.size()));
  MemoryStream package(kPackage), extra(extraWithTrailer);
  package.seek(0, SeekOrigin::End);  // written from the start whatever the position
  EXPECT_TRUE(writeExecutable(src, dst, package, extra));
  EXPECT_EQ(hex(readFileBytes(dst)), hex(exe(kStub, kPackage, &kExtra)));
  struct stat st {};
  ASSERT_EQ(::stat(dst.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  MemoryStream none;
  EXPECT_TRUE(writeExecutable(src, dst, package, none));
  EXPECT_EQ(readFileBytes(dst), exe(kStub, kPackage));
}

TEST(AppendedData, RewritingAnExecutableReplacesBothBlocks) {
  TempDir dir;
  const std::string src = dir.file("old"), dst = dir.file("new");
  writeFileBytes(src, exe(kStub, kPackage, &kExtra));
  const Bytes newPackage = {'n', 'e', 'w', 0, 1};
  const Bytes newExtra = {'x', 'y'};
  Bytes extraWithTrailer = newExtra;
  putExtraTrailer(extraWithTrailer, 2);
  MemoryStream package(newPackage), extra(extraWithTrailer);
  EXPECT_TRUE(writeExecutable(src, dst, package, extra));
  EXPECT_EQ(readFileBytes(dst), exe(kStub, newPackage, &newExtra));
  CapturedOutput out;
  EXPECT_TRUE(readAppendedData(dst, out.package, out.extra));
  EXPECT_EQ(out.package.bytes(), newPackage);
  EXPECT_EQ(out.extra.bytes(), newExtra);

  // Writing over the source itself works too: the stub is read before the target is replaced.
  EXPECT_TRUE(writeExecutable(dst, dst, package, extra));
  EXPECT_EQ(readFileBytes(dst), exe(kStub, newPackage, &newExtra));
}

TEST(AppendedData, EmptyPackageLeavesAnEmptyTarget) {
  TempDir dir;
  const std::string src = dir.file("stub"), dst = dir.file("out");
  writeFileBytes(src, kStub);
  writeFileBytes(dst, {1, 2, 3});
  MemoryStream package, extra(kExtra);
  EXPECT_FALSE(writeExecutable(src, dst, package, extra));
  EXPECT_TRUE(readFileBytes(dst).empty());
  EXPECT_FALSE(writeExecutable(dir.file("no source"), dir.file("fresh"), package, extra));
  EXPECT_TRUE(readFileBytes(dir.file("fresh")).empty());

  MemoryStream s(kStub), target;
  EXPECT_FALSE(writeExecutable(s, target, package, extra));
  EXPECT_EQ(target.size(), 0);
}

TEST(AppendedData, FailedWriteKeepsTheOldTarget) {
  TempDir dir;
  const std::string dst = dir.file("out");
  writeFileBytes(dst, {1, 2, 3});
  MemoryStream package(kPackage), extra;
  EXPECT_THROW(writeExecutable(dir.file("missing"), dst, package, extra), FileOpenError);
  EXPECT_EQ(readFileBytes(dst), (Bytes{1, 2, 3}));
  EXPECT_THROW(writeExecutable(dst, dir.file("no/such/folder/out"), package, extra), StreamError);
  EXPECT_EQ(readFileBytes(dst), (Bytes{1, 2, 3}));
}

TEST(AppendedData, StreamWriterRoundTrip) {
  MemoryStream source(exe(kStub, {'o', 'l', 'd'})), target, package(kPackage), extra;
  EXPECT_TRUE(writeExecutable(source, target, package, extra));
  EXPECT_EQ(target.bytes(), exe(kStub, kPackage));
  CapturedOutput out;
  EXPECT_TRUE(readAppendedData(target, out.package, out.extra));
  EXPECT_EQ(out.package.bytes(), kPackage);
}
