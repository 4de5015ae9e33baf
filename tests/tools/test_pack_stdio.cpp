// SPDX-License-Identifier: GPL-2.0-or-later
// jigsaw-pack as a command-line citizen: its version, "-" for standard input and output, and one
// name for the template-library option.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "JigVersion.h"
#include "app/all_layers.h"
#include "support/test_files.h"

namespace {

// Runs jigsaw-pack as a shell pipeline would and compares its exit code, standard output and
// standard error. Commands are first run on plain files, and that result is the reference for the
// same command with "-" in place of a path. The fixture prepares a stub and a real package for
// these comparisons; the version and help checks need no files. Binary output is compared byte for
// byte, so a stray message on standard output makes a test fail.
TEST(PackStdio, VersionIsTheProjectsVersion) {
  const ToolResult r = runPack({"--version"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "jigsaw-pack " JIG_VERSION "\n");
}

// Each test gets a new fixture object and with it a new directory. If the demo package has not
// been built, the skip leaves SetUp at once and the test body does not run. The stub is just 100
// equal bytes, because it is copied and never executed, but the package must be real for inspect
// to read it.
class PackStdioFiles : public testing::Test {
 protected:
  void SetUp() override {
    const std::string demo = binaryDir() + "/bin/demo.jigpkg";
    if (!std::filesystem::exists(demo)) GTEST_SKIP() << "the demo is not built";
    writeFileBytes(m_dir.file("stub"), Bytes(100, 0x90));
    writeFileBytes(m_dir.file("pkg"), readFileBytes(demo));
  }
  TempDir m_dir;
};

TEST_F(PackStdioFiles, DashReadsStandardInputAndWritesStandardOutput) {
  // The same executable written to a file and to standard output, from files and from standard input.
  ASSERT_EQ(runPack({"exe", "--stub", m_dir.file("stub"), "--package", m_dir.file("pkg"), "-o", m_dir.file("exe")})
                .exitCode,
            0);
  const Bytes want = readFileBytes(m_dir.file("exe"));
  // The input member is the path of the file to feed to standard input, not its contents.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
  } const cases[] = {
      {"package from stdin",
       {"exe", "--stub", m_dir.file("stub"), "--package", "-", "-o", m_dir.file("out")},
       m_dir.file("pkg")},
      {"stub from stdin",
       {"exe", "--stub", "-", "--package", m_dir.file("pkg"), "-o", m_dir.file("out")},
       m_dir.file("stub")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult r = runTool(packToolPath(), c.args, c.input);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFileBytes(m_dir.file("out")), want);
  }
  const ToolResult toStdout = runTool(
      packToolPath(), {"exe", "--stub", m_dir.file("stub"), "--package", "-", "-o", "-"}, m_dir.file("pkg"));
  ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
  // The whole of standard output must equal the executable, so the command may print nothing else
  // there.
  EXPECT_EQ(Bytes(toStdout.out.begin(), toStdout.out.end()), want);

  // What was read from standard input is inspected like the file itself.
  const ToolResult fromFile = runPack({"inspect", m_dir.file("exe")});
  const ToolResult fromStdin = runTool(packToolPath(), {"inspect", "-"}, m_dir.file("exe"));
  ASSERT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
  // Equal output also means that the report cannot contain the path of the inspected file.
  EXPECT_EQ(fromStdin.out, fromFile.out);
}

// The first run fixes what the summary looks like and where it normally goes. The second must send
// the same text to standard error, since on standard output it would be mixed into the library's
// bytes. As the texts are compared whole, the summary cannot name its output.
TEST_F(PackStdioFiles, TheSummaryMovesToStandardErrorWhenStandardOutputCarriesTheFile) {
  const ToolResult file = runPack({"templates", "-o", m_dir.file("all.qvjc")});
  ASSERT_EQ(file.exitCode, 0) << file.err;
  EXPECT_EQ(file.out.rfind("{\"bytes\":", 0), 0u) << file.out;
  const ToolResult piped = runPack({"templates", "-o", "-"});
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(Bytes(piped.out.begin(), piped.out.end()), readFileBytes(m_dir.file("all.qvjc")));
  EXPECT_EQ(piped.err, file.out);
}

TEST_F(PackStdioFiles, OnlyOneInputCanBeStandardInputAndAFailedCommandWritesNothing) {
  // Standard input can be consumed only once, so the command has to refuse the pair and still
  // leave standard output empty.
  const ToolResult both =
      runTool(packToolPath(), {"exe", "--stub", "-", "--package", "-", "-o", "-"}, m_dir.file("pkg"));
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_NE(both.err.find("only one file can be read from standard input"), std::string::npos) << both.err;
  EXPECT_EQ(both.out, "");
  const ToolResult missing =
      runPack({"exe", "--stub", m_dir.file("nothing"), "--package", m_dir.file("pkg"), "-o", "-"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "") << "nothing reaches standard output from a failed command";
}

// The help text stands in for the option list: --library must appear and --templates must not,
// even as the start of a longer name. The executable commands must mention strip(1), because that
// program drops data appended behind an executable, which is where the puzzle lives.
TEST(PackOptions, EveryCommandTakesTheTemplateLibraryAsLibrary) {
  for (const char* sub : {"build", "cut", "levels", "savegame", "solve"}) {
    SCOPED_TRACE(sub);
    const ToolResult r = runPack({sub, "--help"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("--library"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("--templates"), std::string::npos) << r.out;
  }
  for (const char* sub : {"exe", "newexe", "strip"}) {
    SCOPED_TRACE(sub);
    EXPECT_NE(runPack({sub, "--help"}).out.find("strip(1)"), std::string::npos) << "warns against strip";
  }
}
}  // namespace
