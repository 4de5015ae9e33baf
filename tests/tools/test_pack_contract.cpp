// SPDX-License-Identifier: GPL-2.0-or-later
// jigsaw-pack's contract on hostile input, over every subcommand that reads a file: an error is
// exit status 1 and exactly one line on stderr, a FIFO is refused at once, nothing is left
// behind; outputs that are devices are written to, never replaced.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <algorithm>
#include <random>

#include "app/all_layers.h"
#include "support/test_files.h"

namespace {

// Runs the pack tool as a separate process and judges it by exit status, standard error and what
// it leaves on disk. A table of command lines is crossed with three kinds of bad input, a FIFO, an
// empty file and random bytes, and each pair runs in its own temporary folder. Further tests cover
// the wording of errors, devices and pipes, a noisy sound clip and mistakes on the command line.
// Status 1 stands for input or output that failed, status 2 for a command line that was not
// understood. The helper here defines what a proper status 1 error looks like, and the other tests
// share it.
void expectOneLineError(const ToolResult& r) {
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err.rfind("jigsaw-pack: ", 0), 0u) << r.err;
  // Without this stop an empty string would pass the next check: find gives npos, and size() - 1
  // wraps round to the same value.
  ASSERT_FALSE(r.err.empty());
  // The first line break must also be the last character, which means exactly one line, properly
  // ended.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// The fixed seed makes the bytes the same on every run, so a failure can be repeated. A shorter
// block is the beginning of a longer one.
Bytes junk(size_t n) {
  std::mt19937 rng(7);
  Bytes b(n);
  for (auto& c : b) c = static_cast<uint8_t>(rng());
  return b;
}

// One way of running the tool with the hostile file X in one place; the other places get good
// files. ok: the input is acceptable as it is (an opaque stub or extra block).
struct Use {
  const char* name;
  // Builds the command line from the path x of the hostile file and the case's folder d. The test
  // puts a small file "stub" and a picture "pic.jpg" into d beforehand, so an entry can name them
  // as its good files.
  std::function<std::vector<std::string>(const std::string& x, const TempDir& d)> args;
  // Entries that leave these out expect an error. There is no flag for a FIFO, because no
  // subcommand may accept one.
  bool emptyOk = false, junkOk = false;
};

std::string bin(const std::string& f) { return binaryDir() + "/bin/" + f; }

// To cover a new subcommand that reads a file, add an entry for each place where a file can be
// given. An entry that writes to d.file("out") is also checked for leaving nothing there after an
// error.
const Use kUses[] = {
    {"inspect", [](const std::string& x, const TempDir&) { return std::vector<std::string>{"inspect", x}; }},
    {"inspect --as", [](const std::string& x, const TempDir&) { return std::vector<std::string>{"inspect", "--as", "scripts", x}; }},
    {"unpack", [](const std::string& x, const TempDir& d) { return std::vector<std::string>{"unpack", x, "-o", d.file("out")}; }},
    {"build", [](const std::string& x, const TempDir& d) { return std::vector<std::string>{"build", x, "-o", d.file("out.pkg")}; }, true},
    {"exe --stub", [](const std::string& x, const TempDir& d) {
       return std::vector<std::string>{"exe", "--stub", x, "--package", bin("demo.jigpkg"), "-o", d.file("out")};
     }, true, true},
    {"exe --package", [](const std::string& x, const TempDir& d) {
       return std::vector<std::string>{"exe", "--stub", d.file("stub"), "--package", x, "-o", d.file("out")};
     }},
    {"exe --extra", [](const std::string& x, const TempDir& d) {
       return std::vector<std::string>{"exe", "--stub", d.file("stub"), "--package", bin("demo.jigpkg"), "--extra", x, "-o", d.file("out")};
     }, true, true},
    {"exe --extra-pictures", [](const std::string& x, const TempDir& d) {
       return std::vector<std::string>{"exe", "--stub", d.file("stub"), "--package", bin("demo.jigpkg"), "--extra-pictures", x, "-o", d.file("out")};
     }},
    {"strip", [](const std::string& x, const TempDir& d) { return std::vector<std::string>{"strip", x, "-o", d.file("out")}; }, true, true},
    {"newexe --from", [](const std::string& x, const TempDir& d) {
       return std::vector<std::string>{"newexe", "--from", x, "--picture", d.file("pic.jpg"), "-o", d.file("out")};
     }},
    {"newexe --picture", [](const std::string& x, const TempDir& d) {
       // The link gives the hostile file a name ending in .jpg without changing what it is. It is
       // created while the arguments are built, so this function can run only once for each
       // folder.
       std::filesystem::create_symlink(x, d.file("x.jpg"));
       return std::vector<std::string>{"newexe", "--from", bin("jigsaw-demo"), "--picture", d.file("x.jpg"), "-o", d.file("out")};
     }},
    {"icon EXE", [](const std::string& x, const TempDir& d) { return std::vector<std::string>{"icon", x, d.file("stub")}; }},
    {"icon ICON", [](const std::string& x, const TempDir& d) { return std::vector<std::string>{"icon", d.file("stub"), x}; }},
    {"levels", [](const std::string& x, const TempDir&) { return std::vector<std::string>{"levels", x}; }},
    {"levels --library", [](const std::string& x, const TempDir& d) {
       return std::vector<std::string>{"levels", d.file("pic.jpg"), "--library", x};
     }},
    {"cut", [](const std::string& x, const TempDir& d) { return std::vector<std::string>{"cut", x, "-o", d.file("out.png")}; }},
    {"cut --library", [](const std::string& x, const TempDir& d) {
       return std::vector<std::string>{"cut", d.file("pic.jpg"), "--library", x, "-o", d.file("out.png")};
     }},
    {"savegame", [](const std::string& x, const TempDir& d) { return std::vector<std::string>{"savegame", x, "-o", d.file("out.jsw")}; }},
    {"solve", [](const std::string& x, const TempDir& d) { return std::vector<std::string>{"solve", x, "-o", d.file("out.png")}; }},
    {"sound", [](const std::string& x, const TempDir&) { return std::vector<std::string>{"sound", x}; }},
    {"scores add", [](const std::string& x, const TempDir&) {
       return std::vector<std::string>{"scores", "add", x, "--level", "0", "--name", "a", "--time", "1"};
     }},
};

class PackContract : public testing::TestWithParam<const char*> {};

TEST_P(PackContract, EverySubcommandOnIt) {
  const std::string picture = sourceDir() + "/data/demo/pictures/dune.jpg";
  if (!std::filesystem::exists(bin("demo.jigpkg")) || !std::filesystem::exists(picture))
    GTEST_SKIP() << "the demo is not built";
  // The parameter serves twice: it selects how the hostile file is made and is also that file's
  // name.
  const char* kind = GetParam();
  {
    for (const Use& u : kUses) {
      SCOPED_TRACE(std::string(u.name) + " on " + kind);
      TempDir d;
      // Begins with the four bytes that mark an ELF file; the rest is filler, as the tool is
      // expected to take a stub without looking into it.
      writeFileBytes(d.file("stub"), {0x7F, 'E', 'L', 'F', 1, 2, 3});
      std::filesystem::copy_file(picture, d.file("pic.jpg"));
      const std::string x = d.file(kind);
      if (std::string(kind) == "fifo")
        ASSERT_EQ(::mkfifo(x.c_str(), 0644), 0);
      else
        writeFileBytes(x, std::string(kind) == "empty" ? Bytes{} : junk(3000));
      const ToolResult r = runPack(u.args(x, d));
      // Never true for a FIFO, so each subcommand has to refuse it.
      const bool ok = (std::string(kind) == "empty" && u.emptyOk) || (std::string(kind) == "junk" && u.junkOk);
      if (ok) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
      } else {
        expectOneLineError(r);
        EXPECT_FALSE(std::filesystem::exists(d.file("out"))) << "nothing written";
      }
      if (std::string(kind) == "fifo") {
        struct stat st {};
        // lstat looks at the path itself without opening it, so it cannot block, and it shows that
        // the FIFO was neither removed nor replaced by a regular file.
        ASSERT_EQ(::lstat(x.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
      }
    }
  }
}

// The kinds become part of the test names, so a new one may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, PackContract, testing::Values("fifo", "empty", "junk"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// The errors of the commands themselves, each on one line and naming what was wrong.
TEST(PackErrors, SayWhatWasWrong) {
  TempDir d;
  if (!std::filesystem::exists(bin("demo.jigpkg"))) GTEST_SKIP() << "the demo is not built";
  // A puzzle executable (a small stub) whose package is damaged.
  const uint32_t stub = 16;
  Bytes damaged = cat({Bytes(stub, 0x90), readFileBytes(bin("demo.jigpkg"))});
  // Taken before the trailer is appended, so it counts the package alone.
  const uint32_t packageSize = uint32_t(damaged.size() - stub);
  // Keeps the first 20 bytes of the package and zeroes what follows, up to 200000 bytes past the
  // stub or the end of the package. The start still looks like a package while the content is
  // ruined.
  for (size_t i = stub + 20; i < stub + 200000 && i < damaged.size(); ++i) damaged[i] = 0;
  // The trailer is added after the damage and stays intact: it gives the package's size and its
  // offset, 16, so the package can still be found and the error has to come from reading it.
  putBytes(damaged, cat({u32(packageSize), u32(stub), u32(250577)}));
  writeFileBytes(d.file("damaged"), damaged);
  writeFileBytes(d.file("junk"), junk(500));
  writeFileBytes(d.file("stub"), {1, 2, 3});
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* says;
  };
  // The cases share one folder. The picture x.jpg named in the damaged package case is never
  // created, so the expected message also requires that the package is complained about before the
  // picture.
  const Case cases[] = {
      {"grid, negative minimum", {"grid", "--picture", "100x100", "--board", "800x600", "--min", "-5", "--max", "10"}, "--min"},
      {"grid, negative maximum", {"grid", "--picture", "100x100", "--board", "800x600", "--min", "0", "--max", "-1"}, "--max"},
      {"grid, minimum above maximum", {"grid", "--picture", "100x100", "--board", "800x600", "--min", "50", "--max", "10"}, "--min"},
      {"newexe from a damaged package", {"newexe", "--from", d.file("damaged"), "--picture", d.file("x.jpg"), "-o", d.file("out")},
       "Cannot read the puzzle package of \""},
      {"exe with bytes that are no package", {"exe", "--stub", d.file("stub"), "--package", d.file("junk"), "-o", d.file("out")},
       "is not a puzzle package"},
      {"cut with a library of junk", {"cut", sourceDir() + "/data/demo/pictures/dune.jpg", "--library", d.file("junk"), "-o",
       d.file("out")}, "junk"},
      {"a folder as the output", {"cut", sourceDir() + "/data/demo/pictures/dune.jpg", "-o", d.path()}, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult r = runPack(c.args);
    expectOneLineError(r);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Since the folder is shared, a file left behind by one case would make the later ones fail
    // here as well.
    EXPECT_FALSE(std::filesystem::exists(d.file("out")));
  }
}

// A device named as the output is written to and stays a device; standard input that is a pipe
// is read.
TEST(PackOutputs, DevicesAndPipes) {
  TempDir d;
  const std::string picture = sourceDir() + "/data/demo/pictures/dune.jpg";
  const std::string null = d.file("null");
  // Character device 1, 3 is the null device on Linux. A node of its own in the temporary folder
  // means that a tool which replaced its output would not harm the system's /dev/null. Creating
  // one needs privileges, hence the skip.
  if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "mknod is not allowed here";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"cut", picture, "--seed", "1", "-o", null},
        std::vector<std::string>{"templates", "-o", null},
        std::vector<std::string>{"exe", "--stub", picture, "--package", bin("demo.jigpkg"), "-o", null}}) {
    SCOPED_TRACE(args[0]);
    const ToolResult r = runPack(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    struct stat st {};
    // Checks the path after the run: a tool that wrote a temporary file and renamed it over the
    // output would leave a regular file here.
    ASSERT_EQ(::lstat(null.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still a device";
  }
  // Standard output as the output, and a pipe as the input.
  ToolResult r = runTool("/bin/sh", {"-c", "\"$0\" cut \"$1\" --seed 1 -o /dev/stdout | head -c 8 | od -An -tx1", packToolPath(), picture});
  // The shell takes the words after the script as $0 and $1, here the tool and the picture. A
  // pipeline's status is that of its last command, od, so the test looks at the first bytes of the
  // image instead of the status.
  EXPECT_NE(r.out.find("89 50 4e 47"), std::string::npos) << r.out << r.err;  // a PNG signature
  // Here the tool is last in the pipeline, so its own status comes back. A pipe on standard input
  // is read, whereas a FIFO given by its path is refused.
  r = runTool("/bin/sh", {"-c", "cat \"$1\" | \"$0\" inspect /dev/stdin", packToolPath(), bin("demo.jigpkg")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"kind\":\"package\""), std::string::npos);
  r = runTool("/bin/sh", {"-c", "printf hello | \"$0\" inspect /dev/stdin", packToolPath()});
  expectOneLineError(r);
  // Five bytes must be refused for their content; a pipe has no size known in advance, and that
  // must not turn into a complaint about size.
  EXPECT_EQ(r.err.find("too large"), std::string::npos) << r.err;
}

// A clip of damaged MP3 frames makes the decoder complain once per frame; that is one line.
TEST(PackSound, GarbageMp3IsOneLineOfComplaint) {
  TempDir d;
  Bytes mp3;
  // Made once and repeated: each round adds 4 header bytes and these 413, or 417 bytes, so 300
  // rounds give 125100.
  const Bytes junkBytes = junk(413);
  for (int i = 0; i < 300; ++i) {
    putBytes(mp3, {0xFF, 0xFB, 0x90, 0x64});
    putBytes(mp3, junkBytes);
  }
  writeFileBytes(d.file("garbage.mp3"), mp3);
  const ToolResult r = runPack({"sound", d.file("garbage.mp3")});
  // Either outcome of the command is accepted, so the status is not checked, only the number of
  // lines. The message is cut to 2000 characters to keep a failure readable.
  EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 2000);
}

// A command line the tool does not understand: which word, where, and the usage of the command it
// was given to, under the tool's own name whatever path started it; status 2, as the game's.
TEST(PackUsage, AMistakeNamesTheWordAndShowsTheUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
    const char* usage;
  } const cases[] = {
      {{"frob"}, "jigsaw-pack: unknown subcommand 'frob'", "Usage: jigsaw-pack [OPTIONS] SUBCOMMAND"},
      {{"--frob"}, "jigsaw-pack: unknown option '--frob'", "Usage: jigsaw-pack [OPTIONS] SUBCOMMAND"},
      {{}, "jigsaw-pack: A subcommand is required", "Usage: jigsaw-pack [OPTIONS] SUBCOMMAND"},
      {{"inspect", "--frob", "x"}, "jigsaw-pack: unknown option '--frob'", "Usage: jigsaw-pack inspect [OPTIONS] FILE"},
      {{"inspect", "a", "b"}, "jigsaw-pack: unexpected argument 'b'", "Usage: jigsaw-pack inspect [OPTIONS] FILE"},
      {{"inspect"}, "jigsaw-pack: FILE is required", "Usage: jigsaw-pack inspect [OPTIONS] FILE"},
      {{"scores", "frob"}, "jigsaw-pack: unknown subcommand 'frob'", "Usage: jigsaw-pack scores [OPTIONS] SUBCOMMAND"},
      {{"sound", "--format", "ogg", "x"}, "jigsaw-pack: --format: ogg not in {wav,midi,mp3,wma}",
       "Usage: jigsaw-pack sound [OPTIONS] FILE"},
  };
  // Started by a path of another shape: the usage still says jigsaw-pack.
  const std::string viaPath = binaryDir() + "/bin/../bin/jigsaw-pack";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const ToolResult r = runTool(viaPath, c.args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out, "");
    // Compares the whole of standard error, so an extra line or a path in place of the tool's name
    // fails. For "scores frob" the second line is the usage of scores, the command that was given
    // the unknown word.
    EXPECT_EQ(r.err, std::string(c.error) + "\n" + c.usage + "\n");
  }
  // Help that was asked for is no mistake: it goes to standard output with status 0.
  const ToolResult help = runTool(viaPath, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: jigsaw-pack [OPTIONS] SUBCOMMAND"), std::string::npos) << help.out;
}

}  // namespace
