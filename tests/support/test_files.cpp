// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/test_files.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include "app/all_layers.h"

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "jigtest.XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  m_path = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  m_oldCur = old.rlim_cur;
  m_oldMax = old.rlim_max;
  m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit now = old;
  now.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &now);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit old {};
  old.rlim_cur = static_cast<rlim_t>(m_oldCur);
  old.rlim_max = static_cast<rlim_t>(m_oldMax);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, m_oldHandler);
}

void writeFileBytes(const std::string& fileName, const Bytes& data) {
  std::ofstream f(fileName, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!f) throw std::runtime_error("cannot write " + fileName);
}

Bytes readFileBytes(const std::string& fileName) {
  std::ifstream f(fileName, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + fileName);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void putU16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void putU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putStr(Bytes& b, const std::string& s) {
  putU32(b, static_cast<uint32_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

void putBytes(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

Bytes u32(uint32_t v) {
  Bytes b;
  putU32(b, v);
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) putBytes(b, p);
  return b;
}

std::string hex(const Bytes& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uint8_t c : b) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

#include <sys/wait.h>
#include <fcntl.h>
#include <sys/resource.h>

std::string binaryDir() {
  const char* d = std::getenv("JIG_BINARY_DIR");
  return d ? d : ".";
}

std::string sourceDir() {
  const char* d = std::getenv("JIG_SOURCE_DIR");
  return d ? d : ".";
}

std::string packToolPath() { return binaryDir() + "/bin/jigsaw-pack"; }

ToolResult runTool(const std::string& program, const std::vector<std::string>& args,
                   const std::string& stdinFile) {
  TempDir dir;
  const std::string outFile = dir.file("out"), errFile = dir.file("err");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(o, 1);
    ::dup2(e, 2);
    if (!stdinFile.empty()) {
      const int i = ::open(stdinFile.c_str(), O_RDONLY);
      if (i < 0) ::_exit(126);
      ::dup2(i, 0);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  ToolResult r;
  r.peakKb = usage.ru_maxrss;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const Bytes o = readFileBytes(outFile), e = readFileBytes(errFile);
  r.out.assign(o.begin(), o.end());
  r.err.assign(e.begin(), e.end());
  return r;
}

int64_t peakGrowthKbInChild(const std::function<void()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    struct rusage before {}, after {};
    ::getrusage(RUSAGE_SELF, &before);
    try {
      work();
    } catch (...) {
    }
    ::getrusage(RUSAGE_SELF, &after);
    const int64_t grown = int64_t(after.ru_maxrss) - int64_t(before.ru_maxrss);
    const ssize_t n = ::write(fds[1], &grown, sizeof grown);
    ::_exit(n == ssize_t(sizeof grown) ? 0 : 1);
  }
  ::close(fds[1]);
  int64_t grown = -1;
  if (pid < 0 || ::read(fds[0], &grown, sizeof grown) != ssize_t(sizeof grown)) grown = -1;
  ::close(fds[0]);
  if (pid > 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  return grown;
}
