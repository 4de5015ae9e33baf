// SPDX-License-Identifier: GPL-2.0-or-later
// The file layer against hostile targets and inputs: devices, FIFOs, links, files of other users,
// long names, temporaries of killed writers, writers at once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <set>

#include "app/all_layers.h"
#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/streams.h"
#include "support/link_flipper.h"
#include "support/test_files.h"

namespace {

// Exercises atomic replacement and bounded reading on real files in a fresh temporary folder per
// case. The write tests put kOld or nothing at a name, write kNew over it, then look at the
// content, the mode and the folder's full listing, so a leftover temporary shows as well as a
// wrong result. Tables of lambdas build the single-target cases, while races and kills use a link
// flipper or forked children. The read tests check refusals, size limits and file identity. Kinds
// of file are checked with lstat, so a link is not mistaken for what it points to.
const Bytes kOld = {'o', 'l', 'd'};
const Bytes kNew = {'n', 'e', 'w', '!'};

// The 0644 matters for a file that does not exist yet; cases with an existing file expect that
// file's own mode to survive. Inside this namespace the plain name means this helper, so the
// system call is spelled ::write.
void write(const std::string& f, const Bytes& b, NonRegularTargetPolicy special = NonRegularTargetPolicy::Refuse) {
  atomicWriteFile(f, b.data(), b.size(), 0644, special);
}

// The iterator leaves out "." and ".." but returns hidden names, so a forgotten temporary such as
// ".scores.dat.aB3xY9" makes a comparison fail. A set makes the folder's order irrelevant.
std::set<std::string> entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Describes the link itself, not its target. On failure the result stays zeroed, so the file type
// checks made on it fail too. EXPECT is used because ASSERT cannot return from a function with a
// value.
struct stat lstat(const std::string& f) {
  struct stat st {};
  EXPECT_EQ(::lstat(f.c_str(), &st), 0) << f;
  return st;
}

// A target prepared in a fresh folder, what a write to it must do, and what the folder holds after.
struct TargetCase {
  const char* name;
  // An empty name means the target could not be made on this machine, which the test counts as a
  // failure and not as a skip.
  std::function<std::string(const TempDir&)> make;  // returns the name written to
  NonRegularTargetPolicy special;
  // True when the write must throw a StreamError, whichever policy was asked for.
  bool refused;
  // Runs after a refused write as well as after a successful one, with the folder and the name
  // that make returned.
  std::function<void(const TempDir&, const std::string&)> check;
};

// A device of the test's own (a copy of /dev/null): a writer that wrongly replaced it would, as
// root, replace the machine's /dev/null. Without the right to make one, /dev/null itself is safe
// to aim at, since no one but root could replace it.
std::string deviceNode(const TempDir& d) {
  const std::string f = d.file("null");
  // Device 1, 3 is the null device on Linux.
  if (::mknod(f.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return f;
  // Root gets an empty name here, so the case fails instead of aiming a write at the real device.
  return ::geteuid() == 0 ? std::string() : std::string("/dev/null");
}

// The mode is set by chmod after writing, so the umask cannot change it. A failed ASSERT leaves
// just this helper; the calling case goes on with the failure recorded.
void makeFile(const std::string& f, const Bytes& b, mode_t mode) {
  writeFileBytes(f, b);
  ASSERT_EQ(::chmod(f.c_str(), mode), 0);
}

// Each row is independent, and its lambdas capture nothing: all they know comes from the folder
// and name passed in. The names are relative in most links, so they resolve from the folder that
// holds the link.
const TargetCase kTargets[] = {
    {"character device, refused", [](const TempDir& d) {
       return deviceNode(d);
     },
     NonRegularTargetPolicy::Refuse, true, [](const TempDir&, const std::string& f) { EXPECT_TRUE(S_ISCHR(lstat(f).st_mode)); }},
    {"character device, written through", [](const TempDir& d) {
       return deviceNode(d);
     },
     NonRegularTargetPolicy::WriteThrough, false, [](const TempDir&, const std::string& f) { EXPECT_TRUE(S_ISCHR(lstat(f).st_mode)); }},
    {"FIFO, refused", [](const TempDir& d) {
       const std::string f = d.file("fifo");
       EXPECT_EQ(::mkfifo(f.c_str(), 0644), 0);
       return f;
     },
     NonRegularTargetPolicy::Refuse, true, [](const TempDir&, const std::string& f) { EXPECT_TRUE(S_ISFIFO(lstat(f).st_mode)); }},
    {"FIFO without a reader, written through: an error at once", [](const TempDir& d) {
       const std::string f = d.file("fifo");
       // Opening a FIFO for writing normally waits for a reader, and none comes here. A writer
       // that blocked would hang the test, so even WriteThrough has to end in an error.
       EXPECT_EQ(::mkfifo(f.c_str(), 0644), 0);
       return f;
     },
     NonRegularTargetPolicy::WriteThrough, true, [](const TempDir&, const std::string& f) { EXPECT_TRUE(S_ISFIFO(lstat(f).st_mode)); }},
    {"folder", [](const TempDir& d) {
       const std::string f = d.file("sub");
       // WriteThrough covers devices and FIFOs, not folders: the write is still refused and the
       // folder stays.
       EXPECT_EQ(::mkdir(f.c_str(), 0755), 0);
       return f;
     },
     NonRegularTargetPolicy::WriteThrough, true, [](const TempDir&, const std::string& f) { EXPECT_TRUE(S_ISDIR(lstat(f).st_mode)); }},
    {"socket", [](const TempDir& d) {
       const std::string f = d.file("sock");
       // mknod leaves a socket's name in the folder without any process listening on it.
       if (::mknod(f.c_str(), S_IFSOCK | 0644, 0) != 0) return std::string();
       return f;
     },
     NonRegularTargetPolicy::WriteThrough, true, [](const TempDir&, const std::string& f) { EXPECT_TRUE(S_ISSOCK(lstat(f).st_mode)); }},
    {"symlink to a file: the file is replaced, the link stays", [](const TempDir& d) {
       EXPECT_EQ(::mkdir(d.file("real").c_str(), 0755), 0);
       makeFile(d.file("real/scores.dat"), kOld, 0640);
       EXPECT_EQ(::symlink("real/scores.dat", d.file("link").c_str()), 0);
       // Two hops, link2 to link to real/scores.dat, so a writer that resolved one link alone
       // would replace "link" with a file.
       EXPECT_EQ(::symlink("link", d.file("link2").c_str()), 0);
       return d.file("link2");
     },
     NonRegularTargetPolicy::Refuse, false, [](const TempDir& d, const std::string& f) {
       EXPECT_TRUE(S_ISLNK(lstat(f).st_mode));
       EXPECT_TRUE(S_ISLNK(lstat(d.file("link")).st_mode));
       EXPECT_EQ(readFileBytes(d.file("real/scores.dat")), kNew);
       // 0640 differs from the 0644 that write() passes, so this shows the mode was taken over
       // from the replaced file.
       EXPECT_EQ(lstat(d.file("real/scores.dat")).st_mode & 07777, 0640u);
       // The folder of the link's target is the one listed, since that is where the replaced file
       // lives.
       EXPECT_EQ(entries(d.file("real")), std::set<std::string>{"scores.dat"});
     }},
    // Following a link to nothing would create a file wherever the link's maker chose.
    {"dangling symlink, refused", [](const TempDir& d) {
       // The folder exists, so creating made.dat through the link would be possible; its empty
       // listing shows the write did not do so.
       EXPECT_EQ(::mkdir(d.file("elsewhere").c_str(), 0755), 0);
       EXPECT_EQ(::symlink("elsewhere/made.dat", d.file("link").c_str()), 0);
       return d.file("link");
     },
     NonRegularTargetPolicy::Refuse, true, [](const TempDir& d, const std::string& f) {
       EXPECT_TRUE(S_ISLNK(lstat(f).st_mode));
       EXPECT_TRUE(entries(d.file("elsewhere")).empty());
     }},
    {"dangling symlink through a missing folder, refused", [](const TempDir& d) {
       EXPECT_EQ(::symlink("missing/made.dat", d.file("link").c_str()), 0);
       return d.file("link");
     },
     NonRegularTargetPolicy::WriteThrough, true, [](const TempDir& d, const std::string&) {
       // Neither the missing folder nor a temporary may appear beside the link.
       EXPECT_EQ(entries(d.path()), std::set<std::string>{"link"});
     }},
    {"symlink to a folder, refused", [](const TempDir& d) {
       EXPECT_EQ(::mkdir(d.file("sub").c_str(), 0755), 0);
       EXPECT_EQ(::symlink("sub", d.file("link").c_str()), 0);
       return d.file("link");
     },
     NonRegularTargetPolicy::WriteThrough, true, [](const TempDir& d, const std::string& f) {
       EXPECT_TRUE(S_ISLNK(lstat(f).st_mode));
       // The refusal must leave nothing inside the folder the link points to.
       EXPECT_TRUE(entries(d.file("sub")).empty());
     }},
    {"missing file: created", [](const TempDir& d) { return d.file("new.dat"); },
     NonRegularTargetPolicy::Refuse, false, [](const TempDir& d, const std::string& f) {
       EXPECT_EQ(readFileBytes(f), kNew);
       EXPECT_EQ(entries(d.path()), std::set<std::string>{"new.dat"});
     }},
    {"symlink loop", [](const TempDir& d) {
       EXPECT_EQ(::symlink("b", d.file("a").c_str()), 0);
       // a leads to b and b back to a, so following them has no end; the write must give up and
       // leave both links.
       EXPECT_EQ(::symlink("a", d.file("b").c_str()), 0);
       return d.file("a");
     },
     NonRegularTargetPolicy::Refuse, true, [](const TempDir& d, const std::string&) {
       EXPECT_EQ(entries(d.path()), (std::set<std::string>{"a", "b"}));
     }},
    {"symlink to a device", [](const TempDir& d) {
       EXPECT_EQ(::symlink("/dev/null", d.file("link").c_str()), 0);
       return d.file("link");
     },
     NonRegularTargetPolicy::Refuse, true, [](const TempDir&, const std::string&) {
       // Looks at the device and not at the link, because the device is what a wrong replacement
       // would have changed.
       struct stat st {};
       ASSERT_EQ(::lstat("/dev/null", &st), 0);
       EXPECT_TRUE(S_ISCHR(st.st_mode));
     }},
    {"file with its own mode keeps it", [](const TempDir& d) {
       makeFile(d.file("private.dat"), kOld, 0600);
       return d.file("private.dat");
     },
     NonRegularTargetPolicy::Refuse, false, [](const TempDir&, const std::string& f) {
       EXPECT_EQ(lstat(f).st_mode & 07777, 0600u);
       EXPECT_EQ(readFileBytes(f), kNew);
     }},
    {"name at the file-name length limit", [](const TempDir& d) { return d.file(std::string(NAME_MAX, 'n')); },
     NonRegularTargetPolicy::Refuse, false, [](const TempDir& d, const std::string& f) {
       EXPECT_EQ(readFileBytes(f), kNew);
       // The name already uses all NAME_MAX bytes, so a temporary named by adding a suffix to it
       // would be too long to create.
       EXPECT_EQ(entries(d.path()).size(), 1u) << "no temporary left";
     }},
};

TEST(SafeWrite, HostileTargets) {
  for (const TargetCase& c : kTargets) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string f = c.make(dir);
    if (f.empty()) {
      ADD_FAILURE() << "cannot make the target here";  // mknod needs root or a capable container
      continue;
    }
    bool refused = false;
    try {
      write(f, kNew, c.special);
    } catch (const StreamError& e) {
      refused = true;
      // The message must carry the name the caller gave, even when that is a link to some other
      // path.
      EXPECT_NE(e.message().find(f), std::string::npos) << "the message names the file: " << e.message();
    }
    EXPECT_EQ(refused, c.refused);
    c.check(dir, f);
  }
}

// Links swapped between a file and nothing while a writer runs: each write replaces the file a
// link ended at when it was looked at, or is refused; nothing is ever made where a link pointed
// to nothing, nor in a folder swapped in on the way.
TEST(SafeWrite, LinksSwappedWhileWritingNeverWriteElsewhere) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.file("elsewhere").c_str(), 0755), 0);
  makeFile(dir.file("real/scores.dat"), kOld, 0644);
  // This link stays as it is; what changes under it is "hop", the folder on its way. So "via"
  // tests a swapped folder and "link" a swapped last component.
  ASSERT_EQ(::symlink("hop/scores.dat", dir.file("via").c_str()), 0);
  int written = 0, refused = 0;
  {
    // The file itself swapped for a link to nothing, and a folder on the way for one without it.
    const LinkFlipper flipper({{dir.file("link"), "real/scores.dat", "elsewhere/scores.dat"},
                               {dir.file("hop"), "real", "elsewhere"}});
    // Stops once both outcomes were seen 200 times, or after 20000 tries on a machine where one of
    // them is rare.
    for (int i = 0; i < 20000 && (written < 200 || refused < 200); ++i) {
      // Odd rounds write through "link", even rounds through "via".
      const std::string f = dir.file(i % 2 ? "link" : "via");
      try {
        write(f, kNew);
        ++written;
      } catch (const StreamError& e) {
        ++refused;
        EXPECT_NE(e.message().find(f), std::string::npos) << e.message();
        // One wrong message is enough; going on could repeat the same failure thousands of times.
        if (::testing::Test::HasFailure()) break;
      }
    }
  }
  // The flipper's block has ended before the folders are looked at. The streamed part is evaluated
  // just when the check fails, so begin() is not dereferenced on the empty set.
  EXPECT_TRUE(entries(dir.file("elsewhere")).empty()) << *entries(dir.file("elsewhere")).begin();
  EXPECT_EQ(entries(dir.file("real")), std::set<std::string>{"scores.dat"});
  EXPECT_EQ(readFileBytes(dir.file("real/scores.dat")), kNew);
  EXPECT_GT(written, 0);
  // Without a single refusal the race was not exercised, and the checks above would prove little.
  EXPECT_GT(refused, 0) << "the links never pointed to nothing while looked at";
}

TEST(SafeWrite, FifoWithAReaderIsWrittenThrough) {
  TempDir dir;
  const std::string f = dir.file("fifo");
  ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
  // O_NONBLOCK lets the read end open without waiting for a writer. It must be open before the
  // write, which would otherwise be refused like the FIFO without a reader in the table above.
  const int reader = ::open(f.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  write(f, kNew, NonRegularTargetPolicy::WriteThrough);
  // Larger than the four bytes expected, so surplus bytes would show in n.
  Bytes got(16);
  const ssize_t n = ::read(reader, got.data(), got.size());
  ::close(reader);
  ASSERT_EQ(n, 4);
  got.resize(4);
  EXPECT_EQ(got, kNew);
  EXPECT_TRUE(S_ISFIFO(lstat(f).st_mode));
}

// Root may replace anything, so the file of another user must come out with that user's owner and
// mode; anyone else is refused as opening it for writing would refuse them.
TEST(SafeWrite, ReadOnlyFileOfAnotherUser) {
  TempDir dir;
  const std::string f = dir.file("theirs.dat");
  makeFile(f, kOld, 0444);
  const uid_t other = 4242;
  const gid_t otherGroup = 4343;
  const bool root = ::geteuid() == 0;
  if (root) {
    // chown takes bare numbers, so no account with these ids has to exist.
    ASSERT_EQ(::chown(f.c_str(), other, otherGroup), 0);
  }
  bool refused = false;
  try {
    // Without root the file stays the test's own but read-only. Replacing it by a rename would
    // need write permission on the folder alone, so the refusal has to come from looking at the
    // file itself.
    write(f, kNew);
  } catch (const FileCreateError&) {
    refused = true;
  }
  const struct stat st = lstat(f);
  // Holds on both paths: the replacement takes over 0444, and a refused write changes nothing.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  if (root) {
    EXPECT_FALSE(refused);
    EXPECT_EQ(readFileBytes(f), kNew);
    EXPECT_EQ(st.st_uid, other);
    EXPECT_EQ(st.st_gid, otherGroup);
  } else {
    EXPECT_TRUE(refused);
    EXPECT_EQ(readFileBytes(f), kOld);
  }
}

TEST(SafeWrite, NewFileTakesTheUmask) {
  TempDir dir;
  // The umask belongs to the whole process, so it is put back before the checks, which might
  // otherwise leave it changed for later tests.
  const mode_t old = ::umask(027);
  atomicWriteFile(dir.file("a"), "x", 1, 0666);
  atomicWriteFile(dir.file("b"), "x", 1, 0755);
  ::umask(old);
  // The umask 027 removes group write and all rights of others: 0666 becomes 0640, and 0755
  // becomes 0750.
  EXPECT_EQ(lstat(dir.file("a")).st_mode & 07777, 0640u);
  EXPECT_EQ(lstat(dir.file("b")).st_mode & 07777, 0750u);
}

// Temporaries of a killed writer go; the one a live writer holds (locked), and names that only
// look alike, stay.
TEST(SafeWrite, StaleTemporariesAreRemovedLiveOnesKept) {
  TempDir dir;
  const std::string f = dir.file("scores.dat");
  writeFileBytes(f, kOld);
  // The first two have the shape of a temporary for scores.dat: a dot, the name, a dot and six
  // letters or digits. The others miss it by eight characters, by four, by another file's name and
  // by the missing leading dot.
  for (const char* name : {".scores.dat.aB3xY9", ".scores.dat.000000", ".scores.dat.toolong1", ".scores.dat.lock",
                           ".other.dat.aB3xY9", "scores.dat.aB3xY9"})
    writeFileBytes(dir.file(name), {1});
  // This name has the full shape of a temporary, so the lock is all that can save it.
  writeFileBytes(dir.file(".scores.dat.LiVe01"), {2});
  const int live = ::open(dir.file(".scores.dat.LiVe01").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  // An flock belongs to the open file description, so it also stands against another open of the
  // same file within this process.
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  write(f, kNew);
  ::close(live);
  // Just the two unlocked names of the right shape are gone.
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"scores.dat", ".scores.dat.toolong1", ".scores.dat.lock",
                                                        ".other.dat.aB3xY9", "scores.dat.aB3xY9",
                                                        ".scores.dat.LiVe01"}));
  EXPECT_EQ(readFileBytes(f), kNew);

  // A long name's temporaries are cut short the same way.
  const std::string longName(NAME_MAX, 'q');
  // The 7 reserves room for the dot and the six characters added here, so the whole name still
  // fits in NAME_MAX.
  const std::string stale = hiddenPrefix(longName, 7) + ".zzzzzz";
  ASSERT_LE(stale.size(), size_t(NAME_MAX));
  writeFileBytes(dir.file(stale), {1});
  write(dir.file(longName), kNew);
  EXPECT_FALSE(std::filesystem::exists(dir.file(stale)));
}

// A writer killed at any moment leaves the old file or the new one, never a mix; the next write
// clears what it left.
TEST(SafeWrite, KilledWriterLeavesOldOrNewFile) {
  TempDir dir;
  const std::string f = dir.file("big.dat");
  // Both contents are 1 MiB long, so their size cannot tell them apart and a mix has to show in
  // the bytes.
  const Bytes a(1 << 20, 'a');
  const Bytes b(1 << 20, 'b');
  write(f, a);
  // The pause before the kill grows from 2 ms to 23 ms over the eight rounds, so that the kills
  // land at different points of the child's work.
  for (int round = 0; round < 8; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child has no way out of this loop but a signal or an uncaught exception, so it does
      // not run on into the parent's part of the test.
      for (;;) {
        atomicWriteFile(f, b.data(), b.size());
        atomicWriteFile(f, a.data(), a.size());
      }
    }
    ::usleep(static_cast<useconds_t>(2000 + round * 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Read after waitpid, when the child is gone and can no longer change the file.
    const Bytes got = readFileBytes(f);
    ASSERT_TRUE(got == a || got == b) << "round " << round << ": " << got.size() << " bytes";
  }
  // The kills may have left temporaries; their locks ended with the process, so this write can
  // recognise them as stale.
  write(f, kNew);
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"big.dat"});
}

// Writers at once, each clearing stale temporaries, never take another's file for stale.
TEST(SafeWrite, WritersAtOnceAllSucceed) {
  TempDir dir;
  const std::string f = dir.file("shared.dat");
  constexpr int kWriters = 3, kWrites = 100;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each child writes its own digit, 1000 times: '0', '1' or '2'.
      const Bytes mine(1000, static_cast<uint8_t>('0' + w));
      // Counted and handed over as the exit status, since a failure recorded in the child would
      // not reach the parent's test result. The child leaves by _exit, which skips the exit
      // handlers copied from the parent.
      int failures = 0;
      for (int i = 0; i < kWrites; ++i) try {
          atomicWriteFile(f, mine.data(), mine.size());
        } catch (const Error&) {
          ++failures;
        }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal fails here too, because WIFEXITED is false for it.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  }
  // Which writer comes last is open, so the length is checked and not the digit.
  EXPECT_EQ(readFileBytes(f).size(), 1000u);
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"shared.dat"});
}

// ---- readers ----

struct ReadCase {
  const char* name;
  std::function<std::string(const TempDir&)> make;
  // The answer expected of both ways in, readWholeFile and a FileStream opened for reading.
  bool reads;
};

TEST(SafeRead, NonRegularInputsAreRefusedAtOnce) {
  const ReadCase cases[] = {
      {"FIFO without a writer", [](const TempDir& d) {
         // Opening a FIFO for reading normally waits for a writer, so a reader that did not guard
         // against this would hang here.
         EXPECT_EQ(::mkfifo(d.file("fifo").c_str(), 0644), 0);
         return d.file("fifo");
       },
       false},
      {"endless device", [](const TempDir&) { return std::string("/dev/zero"); }, false},
      {"folder", [](const TempDir& d) { return d.path(); }, false},
      {"empty file", [](const TempDir& d) {
         // Nothing to read is not an error: an empty file counts as read.
         writeFileBytes(d.file("empty"), {});
         return d.file("empty");
       },
       true},
      {"link to a file", [](const TempDir& d) {
         writeFileBytes(d.file("f"), kOld);
         EXPECT_EQ(::symlink("f", d.file("l").c_str()), 0);
         return d.file("l");
       },
       true},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string f = c.make(dir);
    bool read = true;
    try {
      readWholeFile(f);
    } catch (const StreamError& e) {
      read = false;
      EXPECT_NE(e.message().find(f), std::string::npos) << e.message();
    }
    EXPECT_EQ(read, c.reads);
    bool opened = true;
    try {
      // Opening alone must already refuse the input, before any byte is asked for.
      FileStream s(f, FileMode::OpenRead);
    } catch (const FileOpenError&) {
      opened = false;
    }
    EXPECT_EQ(opened, c.reads);
  }
}

// Standard input as a pipe is read through its /proc name, and its limit is told truly.
TEST(SafeRead, PipeIsReadWithinItsLimit) {
  // The child sends 3 * 100000 bytes, more than a Linux pipe holds by default, so it has to be a
  // process of its own: one process writing first and reading later would block.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const Bytes data(100000, 'p');
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child drops its copy of the read end. Once the parent closes its own, a write still
  // waiting fails or raises SIGPIPE, and the child ends instead of blocking the parent's wait.
  if (child == 0) {
    ::close(fds[0]);
    for (int i = 0; i < 3; ++i)
      if (::write(fds[1], data.data(), data.size()) != ssize_t(data.size())) ::_exit(1);
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent has closed its write end by now; while it held one, the reader could not see the
  // end of the data.
  const std::string name = "/proc/self/fd/" + std::to_string(fds[0]);
  try {
    readWholeFile(name, 250000);
    ADD_FAILURE() << "300000 bytes read under a limit of 250000";
  } catch (const ReadError& e) {
    EXPECT_NE(e.message().find("more than 250000 bytes"), std::string::npos) << e.message();
  }
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);

  ASSERT_EQ(::pipe(fds), 0);
  // 1000 bytes fit in the pipe's buffer, so here a single process can write first and read
  // afterwards.
  ASSERT_EQ(::write(fds[1], data.data(), 1000), 1000);
  ::close(fds[1]);
  EXPECT_EQ(readWholeFile("/proc/self/fd/" + std::to_string(fds[0])), Bytes(1000, 'p'));
  ::close(fds[0]);
}

// The limit is the most a reader takes: a file or a pipe of exactly that many bytes is read,
// one byte more is refused, whether the size is known beforehand or only while reading.
TEST(SafeRead, ExactlyTheLimitIsReadOneByteMoreIsRefused) {
  // The loops below give four cases: a file and a pipe, each with 1000 and with 1001 bytes. A file
  // can tell its size beforehand, a pipe cannot.
  constexpr uint64_t kLimit = 1000;
  for (const bool pipe : {false, true})
    for (const uint64_t size : {kLimit, kLimit + 1}) {
      SCOPED_TRACE(std::string(pipe ? "pipe" : "file") + " of " + std::to_string(size) + " bytes");
      const Bytes data(size, 'q');
      TempDir dir;
      std::string name = dir.file("limit.bin");
      int fds[2] = {-1, -1};
      if (pipe) {
        ASSERT_EQ(::pipe(fds), 0);
        ASSERT_EQ(::write(fds[1], data.data(), data.size()), ssize_t(data.size()));  // within the pipe's buffer
        ::close(fds[1]);
        name = "/proc/self/fd/" + std::to_string(fds[0]);
      } else {
        writeFileBytes(name, data);
      }
      try {
        EXPECT_EQ(readWholeFile(name, kLimit), data);
        // Reached when nothing was thrown, so the size must have been the limit itself; the
        // handler below demands the opposite for a refusal.
        EXPECT_EQ(size, kLimit) << "read past the limit";
      } catch (const ReadError& e) {
        EXPECT_GT(size, kLimit) << e.message();
        EXPECT_NE(e.message().find("more than 1000 bytes"), std::string::npos) << e.message();
      }
      if (pipe) ::close(fds[0]);
    }
}

TEST(SafeRead, FileIdentityIgnoresSpelling) {
  TempDir dir;
  writeFileBytes(dir.file("game"), kOld);
  ASSERT_EQ(::symlink("game", dir.file("link").c_str()), 0);
  // A hard link is a second name for the same file, with no link to follow.
  ASSERT_EQ(::link(dir.file("game").c_str(), dir.file("hard").c_str()), 0);
  // Same bytes as "game", so an identity drawn from the content would wrongly match below.
  writeFileBytes(dir.file("other"), kOld);
  FileIdentity game, id;
  ASSERT_TRUE(fileIdentityOf(dir.file("game"), game));
  // Four spellings of one file: a symbolic link, a hard link, a "." in the path, and a way up out
  // of the folder and back in by its own name.
  for (const std::string& spelling : {dir.file("link"), dir.file("hard"), dir.path() + "/./game", dir.file("../" +
                                          extractFileName(dir.path()) + "/game")}) {
    SCOPED_TRACE(spelling);
    ASSERT_TRUE(fileIdentityOf(spelling, id));
    EXPECT_EQ(id, game);
  }
  ASSERT_TRUE(fileIdentityOf(dir.file("other"), id));
  EXPECT_FALSE(id == game);
  // A missing file is reported by the return value, not by an exception.
  EXPECT_FALSE(fileIdentityOf(dir.file("missing"), id));
  FileStream s(dir.file("link"), FileMode::OpenRead);
  // Opened through the link, the stream reports the file it reached and not the link.
  EXPECT_EQ(s.identity(), game);
}

}  // namespace
