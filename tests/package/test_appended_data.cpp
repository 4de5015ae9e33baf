// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "package/appended_data.h"
#include "platform/core/errors.h"
#include "support/test_files.h"

namespace {
const Bytes kStub = {'\x7f', 'E', 'L', 'F', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
const Bytes kPackage = {'P', 'R', 'J', 'X', 0, 0xFF, 42};
const Bytes kExtra = {'E', 'X', 'T', 'R', 'A', 9};

void PutPackageTrailer(Bytes& b, uint32_t size, uint32_t offset) {
  PutU32(b, size);
  PutU32(b, offset);
  PutU32(b, 250577);
}

void PutExtraTrailer(Bytes& b, uint32_t size) {
  PutU32(b, size);
  PutU32(b, 100100);
}

// stub | package | trailer [| extra | trailer], as every writer lays it out.
Bytes Exe(const Bytes& stub, const Bytes& package, const Bytes* extra = nullptr) {
  Bytes b = stub;
  PutBytes(b, package);
  PutPackageTrailer(b, static_cast<uint32_t>(package.size()), static_cast<uint32_t>(stub.size()));
  if (extra) {
    PutBytes(b, *extra);
    PutExtraTrailer(b, static_cast<uint32_t>(extra->size()));
  }
  return b;
}

Bytes Slice(const Bytes& b, size_t from, size_t count) {
  return Bytes(b.begin() + static_cast<ptrdiff_t>(from), b.begin() + static_cast<ptrdiff_t>(from + count));
}

// Streams that start dirty, to show that every operation clears them.
struct TOut {
  TMemoryStream package{Bytes{1, 2, 3}};
  TMemoryStream extra{Bytes{4, 5}};
};

Bytes Strip(const Bytes& file) {
  TMemoryStream src(file);
  TMemoryStream stub(Bytes{9, 9, 9});
  StripAppendedData(src, stub);
  EXPECT_EQ(stub.Position(), 0);
  return stub.Bytes();
}

TAppendedInfo Inspect(const Bytes& file) {
  TMemoryStream src(file);
  TAppendedInfo info;
  info.ExtraSize = 77;
  EXPECT_EQ(InspectAppendedData(src, info), info.HasPackage);
  return info;
}
}  // namespace

TEST(AppendedData, TrailerMagicBytes) {
  Bytes b;
  TMemoryStream s;
  WriteExtraTrailer(s, 6);
  PutExtraTrailer(b, 6);
  EXPECT_EQ(Hex(s.Bytes()), "0600000004870100");
  EXPECT_EQ(Hex(s.Bytes()), Hex(b));
  b.clear();
  PutPackageTrailer(b, 1, 2);
  EXPECT_EQ(Hex(Slice(b, 8, 4)), "d1d20300");
}

TEST(AppendedData, BareStubHasNoPackage) {
  TMemoryStream f(kStub);
  TOut out;
  EXPECT_FALSE(ReadAppendedData(f, out.package, out.extra));
  EXPECT_EQ(out.package.Size(), 0);
  EXPECT_EQ(out.extra.Size(), 0);
  EXPECT_EQ(Strip(kStub), kStub);
  const TAppendedInfo info = Inspect(kStub);
  EXPECT_FALSE(info.HasPackage);
  EXPECT_EQ(info.StubSize, kStub.size());
  EXPECT_EQ(info.PackageSize, 0u);
  EXPECT_EQ(info.ExtraSize, 0u);
}

TEST(AppendedData, PackageOnly) {
  const Bytes file = Exe(kStub, kPackage);
  TMemoryStream f(file);
  TOut out;
  EXPECT_TRUE(ReadAppendedData(f, out.package, out.extra));
  EXPECT_EQ(out.package.Bytes(), kPackage);
  EXPECT_EQ(out.package.Position(), 0);
  EXPECT_EQ(out.extra.Size(), 0);
  EXPECT_EQ(Strip(file), kStub);
  const TAppendedInfo info = Inspect(file);
  EXPECT_TRUE(info.HasPackage);
  EXPECT_EQ(info.StubSize, kStub.size());
  EXPECT_EQ(info.PackageOffset, kStub.size());
  EXPECT_EQ(info.PackageSize, kPackage.size());
  EXPECT_EQ(info.ExtraSize, 0u);
}

TEST(AppendedData, PackageAndExtraBlock) {
  const Bytes file = Exe(kStub, kPackage, &kExtra);
  TMemoryStream f(file);
  TOut out;
  EXPECT_TRUE(ReadAppendedData(f, out.package, out.extra));
  EXPECT_EQ(out.package.Bytes(), kPackage);
  EXPECT_EQ(out.extra.Bytes(), kExtra);  // without its trailer
  EXPECT_EQ(out.extra.Position(), 0);
  EXPECT_EQ(Strip(file), kStub);
  const TAppendedInfo info = Inspect(file);
  EXPECT_TRUE(info.HasPackage);
  EXPECT_EQ(info.PackageOffset, kStub.size());
  EXPECT_EQ(info.PackageSize, kPackage.size());
  EXPECT_EQ(info.ExtraSize, kExtra.size());
}

TEST(AppendedData, TheTwoStepsOneByOne) {
  const Bytes file = Exe(kStub, kPackage, &kExtra);
  TMemoryStream f(file);
  TMemoryStream extra, package;
  uint32_t extraSize = 99;
  EXPECT_TRUE(ReadExtraBlock(f, extra, extraSize));
  EXPECT_EQ(extraSize, kExtra.size());
  EXPECT_EQ(extra.Bytes(), kExtra);
  EXPECT_EQ(f.Position(), static_cast<int64_t>(file.size() - 8 - kExtra.size()));  // the first extra byte
  EXPECT_TRUE(ReadPackage(f, package, extraSize));
  EXPECT_EQ(package.Bytes(), kPackage);
  // Looking at the end instead finds the extra trailer, not a package trailer.
  EXPECT_FALSE(ReadPackage(f, package, 0));
  EXPECT_EQ(package.Size(), 0);

  const Bytes only = Exe(kStub, kPackage);
  TMemoryStream g(only);
  extraSize = 99;
  EXPECT_FALSE(ReadExtraBlock(g, extra, extraSize));
  EXPECT_EQ(extraSize, 0u);
  EXPECT_EQ(extra.Size(), 0);
  EXPECT_EQ(g.Position(), static_cast<int64_t>(only.size()));
  EXPECT_TRUE(ReadPackage(g, package, 0));
  EXPECT_EQ(package.Bytes(), kPackage);
}

TEST(AppendedData, PackageIsCopiedFromPackageOffset) {
  // Gap between the package and its trailer: the offset, not the position, counts.
  Bytes file = kStub;
  PutBytes(file, kPackage);
  PutBytes(file, {'g', 'a', 'p'});
  PutPackageTrailer(file, static_cast<uint32_t>(kPackage.size()), static_cast<uint32_t>(kStub.size()));
  TMemoryStream f(file);
  TOut out;
  EXPECT_TRUE(ReadAppendedData(f, out.package, out.extra));
  EXPECT_EQ(out.package.Bytes(), kPackage);
  EXPECT_EQ(Strip(file), kStub);

  // An offset inside the stub: the copy comes from there, and the stub ends there.
  Bytes inside = kStub;
  PutBytes(inside, kPackage);
  PutPackageTrailer(inside, 3, 2);
  TMemoryStream g(inside);
  EXPECT_TRUE(ReadAppendedData(g, out.package, out.extra));
  EXPECT_EQ(out.package.Bytes(), Slice(kStub, 2, 3));
  EXPECT_EQ(Strip(inside), Slice(kStub, 0, 2));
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
      {"no stub at all", Exe(none, kPackage), kPackage, none, none},
      {"empty package", Exe(kStub, none), none, none, kStub},
      {"empty extra block", [] { Bytes e; return Exe(kStub, kPackage, &e); }(), kPackage, none, kStub},
      {"package and extra, no stub", Exe(none, kPackage, &kExtra), kPackage, kExtra, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream f(c.file);
    TOut out;
    EXPECT_TRUE(ReadAppendedData(f, out.package, out.extra));
    EXPECT_EQ(out.package.Bytes(), c.package);
    EXPECT_EQ(out.extra.Bytes(), c.extra);
    EXPECT_EQ(Strip(c.file), c.stub);
    EXPECT_TRUE(Inspect(c.file).HasPackage);
  }
}

TEST(AppendedData, HostileTrailersAreNoPackage) {
  struct Case {
    const char* name;
    Bytes file;
  };
  const uint32_t S = static_cast<uint32_t>(kStub.size()), P = static_cast<uint32_t>(kPackage.size());
  auto trailed = [&](uint32_t size, uint32_t offset) {
    Bytes b = kStub;
    PutBytes(b, kPackage);
    PutPackageTrailer(b, size, offset);
    return b;
  };
  auto withExtra = [&](Bytes b, const Bytes& extra, uint32_t size) {
    PutBytes(b, extra);
    PutExtraTrailer(b, size);
    return b;
  };
  const uint32_t N = static_cast<uint32_t>(trailed(0, 0).size());
  std::vector<Case> cases = {
      {"empty file", {}},
      {"1 byte", {0xD1}},
      {"3 bytes of a magic", {0xD2, 0x03, 0x00}},
      {"package magic alone", [] { Bytes b; PutU32(b, 250577); return b; }()},
      {"extra magic alone", [] { Bytes b; PutU32(b, 100100); return b; }()},
      {"7 bytes ending in the extra magic", [] { Bytes b = {1, 2, 3}; PutU32(b, 100100); return b; }()},
      {"8 bytes ending in the package magic", [] { Bytes b; PutU32(b, 0); PutU32(b, 250577); return b; }()},
      {"11 bytes ending in the package magic", [] { Bytes b = {0, 0, 0, 0, 0, 0, 0}; PutU32(b, 250577); return b; }()},
      {"empty extra block and nothing else", [] { Bytes b; PutExtraTrailer(b, 0); return b; }()},
      {"offset past the end", trailed(P, N + 100)},
      {"offset at the end", trailed(1, N)},
      {"offset 0xFFFFFFFF", trailed(P, 0xFFFFFFFF)},
      {"size past the end", trailed(N, S)},
      {"size 0xFFFFFFFF", trailed(0xFFFFFFFF, S)},
      {"offset + size wrap to a small number", trailed(0xFFFFFFFF, 2)},
      {"both 0xFFFFFFFF", trailed(0xFFFFFFFF, 0xFFFFFFFF)},
      {"size reaching into the trailer by one byte", trailed(P + 1, S)},
      {"package is the trailer", trailed(12, S + P)},
      {"package overlapping the extra block", withExtra(trailed(4, N), kExtra, static_cast<uint32_t>(kExtra.size()))},
      {"package overlapping the extra trailer",
       withExtra(trailed(static_cast<uint32_t>(kExtra.size()) + 4, N), kExtra, static_cast<uint32_t>(kExtra.size()))},
      {"extra size larger than the file", withExtra(trailed(P, S), kExtra, 0xFFFF)},
      {"extra size 0xFFFFFFFF", withExtra(trailed(P, S), kExtra, 0xFFFFFFFF)},
      {"extra size one more than the file holds",
       withExtra(trailed(P, S), kExtra, N + static_cast<uint32_t>(kExtra.size()) + 1)},
      {"extra size the whole file before its trailer",
       withExtra(trailed(P, S), kExtra, N + static_cast<uint32_t>(kExtra.size()))},
      {"extra block without a package trailer", withExtra(kStub, kExtra, static_cast<uint32_t>(kExtra.size()))},
      {"extra trailer before the extra block", withExtra(withExtra(kStub, {1, 2, 3}, 3), kExtra, 6)},
      {"extra trailer before an empty extra block", withExtra(withExtra(trailed(P, S), {}, 0), {}, 0)},
      {"extra trailers all the way down", [] {
         Bytes b;
         for (int i = 0; i < 50; ++i) PutExtraTrailer(b, 0);
         return b;
       }()},
      {"extra trailer whose u32 before the block is the extra magic",
       [&] { Bytes b = kStub; PutU32(b, 100100); PutBytes(b, kExtra); PutExtraTrailer(b, 6); return b; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOut out;
    TMemoryStream f(c.file);
    EXPECT_NO_THROW(EXPECT_FALSE(ReadAppendedData(f, out.package, out.extra)));
    EXPECT_EQ(out.package.Size(), 0);
    EXPECT_EQ(out.extra.Size(), 0);
    EXPECT_EQ(Strip(c.file), c.file);
    const TAppendedInfo info = Inspect(c.file);
    EXPECT_FALSE(info.HasPackage);
    EXPECT_EQ(info.StubSize, c.file.size());
    EXPECT_EQ(info.ExtraSize, 0u);
    // The single steps with any extra size, sound or not, never throw either.
    for (uint32_t e : {0u, 1u, 8u, N, 0xFFFFFFFFu}) {
      TMemoryStream g(c.file);
      uint32_t extraSize = 0;
      EXPECT_NO_THROW(ReadExtraBlock(g, out.extra, extraSize));
      EXPECT_LE(out.extra.Size(), static_cast<int64_t>(c.file.size()));
      EXPECT_NO_THROW(ReadPackage(g, out.package, e));
      EXPECT_LE(out.package.Size(), static_cast<int64_t>(c.file.size()));
    }
  }
}

TEST(AppendedData, FileFunctions) {
  TempDir dir;
  const std::string exe = dir.File("game");
  WriteFileBytes(exe, Exe(kStub, kPackage, &kExtra));
  TOut out;
  EXPECT_TRUE(ReadAppendedData(exe, out.package, out.extra));
  EXPECT_EQ(out.package.Bytes(), kPackage);
  EXPECT_EQ(out.extra.Bytes(), kExtra);
  TMemoryStream stub;
  StripAppendedData(exe, stub);
  EXPECT_EQ(stub.Bytes(), kStub);
  EXPECT_THROW(ReadAppendedData(dir.File("missing"), out.package, out.extra), EFOpenError);
  EXPECT_THROW(StripAppendedData(dir.File("missing"), stub), EFOpenError);
}

TEST(AppendedData, WriteExecutableLaysOutStubPackageTrailerAndExtra) {
  TempDir dir;
  const std::string src = dir.File("stub"), dst = dir.File("out");
  WriteFileBytes(src, kStub);
  Bytes extraWithTrailer = kExtra;
  PutExtraTrailer(extraWithTrailer, static_cast<uint32_t>(kExtra.size()));
  TMemoryStream package(kPackage), extra(extraWithTrailer);
  package.Seek(0, TSeekOrigin::soEnd);  // written from the start whatever the position
  EXPECT_TRUE(WriteExecutable(src, dst, package, extra));
  EXPECT_EQ(Hex(ReadFileBytes(dst)), Hex(Exe(kStub, kPackage, &kExtra)));
  struct stat st {};
  ASSERT_EQ(::stat(dst.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  TMemoryStream none;
  EXPECT_TRUE(WriteExecutable(src, dst, package, none));
  EXPECT_EQ(ReadFileBytes(dst), Exe(kStub, kPackage));
}

TEST(AppendedData, RewritingAnExecutableReplacesBothBlocks) {
  TempDir dir;
  const std::string src = dir.File("old"), dst = dir.File("new");
  WriteFileBytes(src, Exe(kStub, kPackage, &kExtra));
  const Bytes newPackage = {'n', 'e', 'w', 0, 1};
  const Bytes newExtra = {'x', 'y'};
  Bytes extraWithTrailer = newExtra;
  PutExtraTrailer(extraWithTrailer, 2);
  TMemoryStream package(newPackage), extra(extraWithTrailer);
  EXPECT_TRUE(WriteExecutable(src, dst, package, extra));
  EXPECT_EQ(ReadFileBytes(dst), Exe(kStub, newPackage, &newExtra));
  TOut out;
  EXPECT_TRUE(ReadAppendedData(dst, out.package, out.extra));
  EXPECT_EQ(out.package.Bytes(), newPackage);
  EXPECT_EQ(out.extra.Bytes(), newExtra);

  // Writing over the source itself works too: the stub is read before the target is replaced.
  EXPECT_TRUE(WriteExecutable(dst, dst, package, extra));
  EXPECT_EQ(ReadFileBytes(dst), Exe(kStub, newPackage, &newExtra));
}

TEST(AppendedData, EmptyPackageLeavesAnEmptyTarget) {
  TempDir dir;
  const std::string src = dir.File("stub"), dst = dir.File("out");
  WriteFileBytes(src, kStub);
  WriteFileBytes(dst, {1, 2, 3});
  TMemoryStream package, extra(kExtra);
  EXPECT_FALSE(WriteExecutable(src, dst, package, extra));
  EXPECT_TRUE(ReadFileBytes(dst).empty());
  EXPECT_FALSE(WriteExecutable(dir.File("no source"), dir.File("fresh"), package, extra));
  EXPECT_TRUE(ReadFileBytes(dir.File("fresh")).empty());

  TMemoryStream s(kStub), target;
  EXPECT_FALSE(WriteExecutable(s, target, package, extra));
  EXPECT_EQ(target.Size(), 0);
}

TEST(AppendedData, FailedWriteKeepsTheOldTarget) {
  TempDir dir;
  const std::string dst = dir.File("out");
  WriteFileBytes(dst, {1, 2, 3});
  TMemoryStream package(kPackage), extra;
  EXPECT_THROW(WriteExecutable(dir.File("missing"), dst, package, extra), EFOpenError);
  EXPECT_EQ(ReadFileBytes(dst), (Bytes{1, 2, 3}));
  EXPECT_THROW(WriteExecutable(dst, dir.File("no/such/folder/out"), package, extra), EStreamError);
  EXPECT_EQ(ReadFileBytes(dst), (Bytes{1, 2, 3}));
}

TEST(AppendedData, StreamWriterRoundTrip) {
  TMemoryStream source(Exe(kStub, {'o', 'l', 'd'})), target, package(kPackage), extra;
  EXPECT_TRUE(WriteExecutable(source, target, package, extra));
  EXPECT_EQ(target.Bytes(), Exe(kStub, kPackage));
  TOut out;
  EXPECT_TRUE(ReadAppendedData(target, out.package, out.extra));
  EXPECT_EQ(out.package.Bytes(), kPackage);
}
