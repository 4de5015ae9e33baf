// SPDX-License-Identifier: GPL-2.0-or-later
// The module loader against modules, links and folders another local user could plant or
// swap: what is checked is what runs, and a planted module's code never runs.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/all_layers.h"
#include "platform/core/loadable_modules.h"
#include "support/link_flipper.h"
#include "support/test_files.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kGood = 42;  // what the good module's entry answers

// A fresh folder for one case, with the mark the planted module's constructor would leave.
struct ModuleRig {
  TempDir dir;
  std::string marker = dir.file("planted-code-ran");
  ModuleRig() { ::setenv("JIG_PROBE_MARKER", marker.c_str(), 1); }
  ~ModuleRig() { ::unsetenv("JIG_PROBE_MARKER"); }

  std::string put(const char* module, const std::string& name, mode_t mode = 0755) const {
    const std::string f = dir.file(name);
    std::filesystem::copy_file(module, f);
    EXPECT_EQ(::chmod(f.c_str(), mode), 0) << f;
    return f;
  }
  std::string folder(const std::string& name, mode_t mode = 0755) const {
    const std::string f = dir.file(name);
    EXPECT_EQ(::mkdir(f.c_str(), 0755), 0) << f;
    EXPECT_EQ(::chmod(f.c_str(), mode), 0) << f;
    return f;
  }
  void link(const std::string& to, const std::string& name) const {
    EXPECT_EQ(::symlink(to.c_str(), dir.file(name).c_str()), 0) << name;
  }
  bool plantedCodeRan() const { return std::filesystem::exists(marker); }
};

// What a candidate came to: its entry's answer when it loaded (and it is then unloaded again).
int answerOf(ModuleCandidate& c) {
  if (!c.handle) return 0;
  auto entry = reinterpret_cast<int (*)()>(::dlsym(c.handle, "probeValue"));
  const int answer = entry ? entry() : -1;
  ::dlclose(c.handle);
  ::close(c.fd);
  return answer;
}

// What a case expects when nothing counts as found, and the next folder would be looked in.
const char* const kNothingThere = "(nothing there)";

struct LoaderCase {
  const char* name;
  std::function<std::string(const ModuleRig&)> make;  // puts "libprobe.so" in the folder it returns
  const char* says;  // what the refusal says; nullptr: the good module loads; or kNothingThere
};

void runCases(const LoaderCase* begin, const LoaderCase* end) {
  for (const LoaderCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    ModuleRig rig;
    const std::string folder = c->make(rig);
    ModuleCandidate got = loadModuleFile(folder, "libprobe.so");
    EXPECT_EQ(got.found, c->says != kNothingThere);
    if (c->says == kNothingThere) {
      EXPECT_EQ(got.error, "");
      EXPECT_EQ(got.handle, nullptr);
    } else if (!c->says) {
      EXPECT_EQ(got.error, "");
      EXPECT_EQ(answerOf(got), kGood);
    } else {
      EXPECT_EQ(got.handle, nullptr);
      EXPECT_NE(got.error.find(c->says), std::string::npos) << got.error;
      EXPECT_NE(got.error.find(folder + "/libprobe.so"), std::string::npos) << "names the file: " << got.error;
      answerOf(got);
    }
    EXPECT_FALSE(rig.plantedCodeRan());
  }
}

const LoaderCase kCases[] = {
    {"a module of ours in a folder of ours", [](const ModuleRig& r) {
       r.put(JIG_PROBE_GOOD, "libprobe.so");
       return r.dir.path();
     },
     nullptr},
    {"our link to it, as an install's libx.so to libx.so.1", [](const ModuleRig& r) {
       r.put(JIG_PROBE_GOOD, "libprobe.so.1");
       r.link("libprobe.so.1", "libprobe.so");
       return r.dir.path();
     },
     nullptr},
    {"our links through folders of ours, absolute and with ..", [](const ModuleRig& r) {
       r.folder("lib");
       r.folder("bin");
       r.put(JIG_PROBE_GOOD, "lib/libprobe.so");
       r.link(r.dir.file("bin/../lib"), "modules");
       return r.dir.file("bin/../modules");
     },
     nullptr},
    {"group-writable file", [](const ModuleRig& r) {
       r.put(JIG_PROBE_PLANTED, "libprobe.so", 0775);
       return r.dir.path();
     },
     "its group or others may write it"},
    {"file writable by others", [](const ModuleRig& r) {
       r.put(JIG_PROBE_PLANTED, "libprobe.so", 0757);
       return r.dir.path();
     },
     "its group or others may write it"},
    {"folder writable by others", [](const ModuleRig& r) {
       r.folder("shared", 0777);
       r.put(JIG_PROBE_PLANTED, "shared/libprobe.so");
       return r.dir.file("shared");
     },
     "shared/ is writable by others"},
    {"folder writable by others but sticky, as /tmp: our file in it", [](const ModuleRig& r) {
       r.folder("tmp", 01777);
       r.put(JIG_PROBE_GOOD, "tmp/libprobe.so");
       return r.dir.file("tmp");
     },
     nullptr},
    {"our link in a folder writable by others", [](const ModuleRig& r) {
       r.folder("shared", 0777);
       r.put(JIG_PROBE_PLANTED, "libplanted.so");
       r.link("../libplanted.so", "shared/libprobe.so");
       return r.dir.file("shared");
     },
     "goes through the link"},
    {"our link into a folder writable by others", [](const ModuleRig& r) {
       r.folder("shared", 0777);
       r.put(JIG_PROBE_PLANTED, "shared/libplanted.so");
       r.link("shared/libplanted.so", "libprobe.so");
       return r.dir.path();
     },
     "shared/ is writable by others"},
    {"our folder reached through a folder writable by others", [](const ModuleRig& r) {
       r.folder("shared", 0777);
       r.folder("shared/lib");
       r.put(JIG_PROBE_PLANTED, "shared/lib/libprobe.so");
       r.link("shared/lib", "lib");
       return r.dir.file("lib");
     },
     "goes through a link, and its folder"},
    {"a FIFO under the name: refused at once", [](const ModuleRig& r) {
       EXPECT_EQ(::mkfifo(r.dir.file("libprobe.so").c_str(), 0644), 0);
       return r.dir.path();
     },
     "it is not a regular file"},
    {"a folder under the name", [](const ModuleRig& r) {
       r.folder("libprobe.so");
       return r.dir.path();
     },
     "it is not a regular file"},
    {"a link to nothing: the next folder is looked in", [](const ModuleRig& r) {
       r.link("gone/libprobe.so", "libprobe.so");
       return r.dir.path();
     },
     kNothingThere},
    {"a link through a file where a folder should be", [](const ModuleRig& r) {
       writeFileBytes(r.dir.file("file"), {1});
       r.link("file/libprobe.so", "libprobe.so");
       return r.dir.path();
     },
     kNothingThere},
    {"no such folder", [](const ModuleRig& r) { return r.dir.file("missing"); }, kNothingThere},
    {"a link loop", [](const ModuleRig& r) {
       r.link("libprobe.so", "libprobe.so");
       return r.dir.path();
     },
     "symbolic links"},
    {"a module that asks for a function no program has: fails at once, naming it", [](const ModuleRig& r) {
       r.put(JIG_PROBE_UNRESOLVED, "libprobe.so");
       return r.dir.path();
     },
     "jigProbeMissingFunction"},
};

TEST(ModuleLoader, CandidatesOfOursLoadPlantedOnesAreRefusedWithWhy) { runCases(std::begin(kCases), std::end(kCases)); }

// Files, links and folders of another user: only root can make them, and CI runs as root.
const LoaderCase kOtherUserCases[] = {
    {"a module of another user", [](const ModuleRig& r) {
       EXPECT_EQ(::chown(r.put(JIG_PROBE_PLANTED, "libprobe.so").c_str(), kNobody, kNobody), 0);
       return r.dir.path();
     },
     "it belongs to another user (uid 65534)"},
    {"another user's link to a module of root's", [](const ModuleRig& r) {
       r.put(JIG_PROBE_GOOD, "libgood.so");
       r.link("libgood.so", "libprobe.so");
       EXPECT_EQ(::lchown(r.dir.file("libprobe.so").c_str(), kNobody, kNobody), 0);
       return r.dir.path();
     },
     "the link"},
    {"a folder of another user", [](const ModuleRig& r) {
       r.folder("theirs");
       r.put(JIG_PROBE_PLANTED, "theirs/libprobe.so");
       EXPECT_EQ(::chown(r.dir.file("theirs").c_str(), kNobody, kNobody), 0);
       return r.dir.file("theirs");
     },
     "theirs/ belongs to another user"},
    {"our link through a folder of another user", [](const ModuleRig& r) {
       r.folder("theirs");
       r.folder("theirs/lib");
       r.put(JIG_PROBE_PLANTED, "theirs/lib/libprobe.so");
       EXPECT_EQ(::chown(r.dir.file("theirs").c_str(), kNobody, kNobody), 0);
       r.link("theirs/lib/libprobe.so", "libprobe.so");
       return r.dir.path();
     },
     "theirs/ belongs to another user"},
};

TEST(ModuleLoader, FilesLinksAndFoldersOfAnotherUserAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of another user";
  runCases(std::begin(kOtherUserCases), std::end(kOtherUserCases));
}

// The old hole: a name checked, then loaded by name, lost to a link flipped in between. Here the
// module's name and a folder on its way are flipped between ours and a planted one while the
// loader runs: each load is the good module or a refusal, and the planted code never runs.
TEST(ModuleLoader, LinksFlippedWhileLoadingNeverRunPlantedCode) {
  ModuleRig rig;
  rig.put(JIG_PROBE_GOOD, "libgood.so");
  // Planted by another user where we can make one, and group-writable where we cannot.
  const std::string planted = rig.put(JIG_PROBE_PLANTED, "libplanted.so", 0775);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(planted.c_str(), kNobody, kNobody), 0);
  }
  rig.folder("ours");
  rig.put(JIG_PROBE_GOOD, "ours/libprobe.so");
  rig.folder("shared", 0777);
  rig.put(JIG_PROBE_PLANTED, "shared/libprobe.so");
  int loaded = 0, refused = 0;
  {
    const LinkFlipper flipper({{rig.dir.file("libprobe.so"), "libgood.so", "libplanted.so"},
                               {rig.dir.file("lib"), "ours", "shared"}});
    for (int i = 0; i < 20000 && (loaded < 1500 || refused < 1500); ++i) {
      const std::string folder = i % 2 ? rig.dir.path() : rig.dir.file("lib");
      ModuleCandidate c = loadModuleFile(folder, "libprobe.so");
      if (c.handle) {
        ++loaded;
        EXPECT_EQ(answerOf(c), kGood);
      } else if (c.found) {
        ++refused;
        EXPECT_NE(c.error.find("libprobe.so is not loaded"), std::string::npos) << c.error;
      }
      if (rig.plantedCodeRan() || ::testing::Test::HasFailure()) break;
    }
  }
  EXPECT_FALSE(rig.plantedCodeRan()) << "after " << loaded << " loads and " << refused << " refusals";
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0) << "the links never pointed at the planted module while looked at";
}

// Through loadModuleEntry: a refused module is the answer for its name, and each module loaded
// keeps the descriptor it came through, so "/proc/self/fd/N" never comes to stand for a second
// module while the first is loaded under that name (the second would be taken for the first).
TEST(ModuleLoader, ModulesLoadedOneAfterAnotherStayApart) {
  ModuleRig rig;
  rig.put(JIG_PROBE_GOOD, "libjig-probe-first.so");
  rig.put(JIG_PROBE_PLANTED, "libjig-probe-planted.so", 0775);
  rig.put(JIG_PROBE_GOOD, "libjig-probe-second.so");
  std::string error;
  void* first = loadModuleEntry("jig-probe-first", "probeValue", error, {rig.dir.path()});
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(loadModuleEntry("jig-probe-planted", "probeValue", error, {rig.dir.path()}), nullptr);
  EXPECT_NE(error.find(rig.dir.file("libjig-probe-planted.so") + " is not loaded"), std::string::npos) << error;
  void* second = loadModuleEntry("jig-probe-second", "probeValue", error, {rig.dir.path()});
  ASSERT_NE(second, nullptr) << error;
  EXPECT_NE(second, first) << "the second module is a file of its own";
  EXPECT_EQ(reinterpret_cast<int (*)()>(second)(), kGood);
  EXPECT_FALSE(rig.plantedCodeRan());
}

}  // namespace
