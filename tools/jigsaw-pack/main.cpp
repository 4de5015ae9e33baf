// SPDX-License-Identifier: GPL-2.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "JigVersion.h"
#include "commands/subcommand.h"
#include "pack_layer.h"
#include "platform/core/errors.h"
#include "platform/core/text_encoding.h"
#include "platform/core/translation.h"
#include "platform/qt/qt_translations.h"
#include "platform/core/paths.h"

namespace jig::pack {

namespace {
struct SubcommandEntry {
  const char* name;
  const char* description;
  SubcommandRegistration::SubcommandSetup setup;
};
std::vector<SubcommandEntry>& registry() {
  static std::vector<SubcommandEntry> r;
  return r;
}
}  // namespace

SubcommandRegistration::SubcommandRegistration(const char* name, const char* description, SubcommandSetup setup) {
  registry().push_back({name, description, std::move(setup)});
}

namespace {
// A command line that is not understood, as the game ends on one.
constexpr int kUsageStatus = 2;

// Standard input is copied no further than this, like any file the tool reads whole.
constexpr uint64_t kMaxStdin = uint64_t(1) << 30;

// The temporary files standing in for "-", removed however the tool ends.
struct StdioFiles {
  std::string input;
  std::vector<std::string> outputs;
  ~StdioFiles() {
    if (!input.empty()) ::unlink(input.c_str());
    for (const std::string& f : outputs) ::unlink(f.c_str());
  }
};
StdioFiles& stdio() {
  static StdioFiles files;
  return files;
}

// What a "-" for standard input or output could not get: a failure of the system while the
// command line was read, not a mistake in it.
std::string& stdioFailure() {
  static std::string message;
  return message;
}

std::string tempFile(int& fd) {
  const char* dir = std::getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/jigsaw-pack.XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  fd = ::mkstemp(name.data());
  if (const std::string why = fd < 0 ? std::strerror(errno) : ""; fd < 0)
    throw Error(withArgs(translate("jigsaw-pack", "cannot create a temporary file in %1: %2"), {tmpl, why}));
  return name.data();
}

bool copyFd(int from, int to, uint64_t limit, const char* what) {
  std::vector<char> buf(1 << 16);
  uint64_t total = 0;
  for (;;) {
    const ssize_t n = ::read(from, buf.data(), buf.size());
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(std::string("cannot read ") + what + ": " + std::strerror(errno));
    }
    total += uint64_t(n);
    if (total > limit) return false;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buf.data() + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) throw Error(std::string("cannot write ") + what + ": " + std::strerror(errno));
      done += w;
    }
  }
}

std::string stdinToFile() {
  if (!stdio().input.empty()) throw Error(translate("jigsaw-pack", "only one file can be read from standard input"));
  int fd = -1;
  stdio().input = tempFile(fd);
  const bool whole = copyFd(STDIN_FILENO, fd, kMaxStdin, "standard input");
  ::close(fd);
  if (!whole) throw Error(translate("jigsaw-pack", "standard input is larger than 1 GiB"));
  return stdio().input;
}

// After a successful command: the output files on standard output, in the order named.
void flushStdout() {
  std::cout.flush();
  for (const std::string& f : stdio().outputs) {
    const int fd = ::open(f.c_str(), O_RDONLY);
    if (fd < 0) throw Error(translate("jigsaw-pack", "the output for standard output was not written"));
    try {
      copyFd(fd, STDOUT_FILENO, UINT64_MAX, "standard output");
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
  }
}
}  // namespace

CLI::Option* stdinAllowed(CLI::Option* option) {
  return option->transform(CLI::Validator(
      [](std::string& value) {
        try {
          if (value == "-") value = stdinToFile();
        } catch (const Error& e) {
          return stdioFailure() = e.message();
        }
        return std::string();
      },
      ""));
}

CLI::Option* stdoutAllowed(CLI::Option* option) {
  return option->transform(CLI::Validator(
      [](std::string& value) {
        if (value != "-") return std::string();
        try {
          int fd = -1;
          value = tempFile(fd);
          ::close(fd);
        } catch (const Error& e) {
          return stdioFailure() = e.message();
        }
        stdio().outputs.push_back(value);
        return std::string();
      },
      ""));
}

void printJson(const nlohmann::json& j) {
  // Standard output may be carrying an output file; the summary must not mix into it.
  (stdio().outputs.empty() ? std::cout : std::cerr) << j.dump() << std::endl;
}
void namingFile(const std::string& file, const std::function<void()>& body) {
  try {
    body();
  } catch (const Error& e) {
    if (e.message().find(file) != std::string::npos) throw;
    throw Error("\"" + file + "\": " + e.message());
  }
}


nlohmann::json jsonText(const std::string& bytes) { return displayText(bytes); }

namespace {
// Every error is one line on stderr, whatever its message holds (some, such as the icon
// replacement's, are laid out over several lines for a message box).
void printError(const std::string& message) {
  std::string line;
  bool gap = false;
  for (char c : message) {
    if (c == '\n' || c == '\r') {
      gap = true;
      continue;
    }
    if (gap && !line.empty() && line.back() != ' ') line += ' ';
    gap = false;
    line += c;
  }
  std::cerr << "jigsaw-pack: " << line << std::endl;
}

// A mistake on the command line: which word was not understood where, then the usage of the
// (sub)command it was given to.
void printUsageError(const CLI::App& app, const CLI::ParseError& error) {
  const CLI::App* command = &app;
  while (!command->get_subcommands().empty()) command = command->get_subcommands().back();
  std::string message = error.what();
  const std::vector<std::string> extra = command->remaining();
  if (!extra.empty()) {
    const std::string& word = extra.front();
    const bool hasSubcommands = !command->get_subcommands([](const CLI::App*) { return true; }).empty();
    if (word.size() > 1 && word[0] == '-')
      message = withArgs(translate("jigsaw-pack", "unknown option '%1'"), {word});
    else if (hasSubcommands)
      message = withArgs(translate("jigsaw-pack", "unknown subcommand '%1'"), {word});
    else
      message = withArgs(translate("jigsaw-pack", "unexpected argument '%1'"), {word});
  }
  std::string name;
  for (const CLI::App* c = command; c; c = c->get_parent()) name = c->get_name() + (name.empty() ? "" : " ") + name;
  printError(message);
  const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app.get_formatter());  // the translated labels
  std::cerr << (formatter ? *formatter : CLI::Formatter()).make_usage(command, name) << std::flush;
}

// The help's own words, which CLI11 writes in English; subcommands inherit them.
void translateHelpLayout(CLI::App& app) {
  app.option_defaults()->group(translate("jigsaw-pack", "Options"));
  app.set_help_flag("-h,--help", translate("jigsaw-pack", "Print this help message and exit"));
  static const char* const kLabels[] = {
      JIG_TRANSLATE_NOOP("jigsaw-pack", "Usage"),      JIG_TRANSLATE_NOOP("jigsaw-pack", "OPTIONS"),
      JIG_TRANSLATE_NOOP("jigsaw-pack", "SUBCOMMAND"), JIG_TRANSLATE_NOOP("jigsaw-pack", "Positionals"),
      JIG_TRANSLATE_NOOP("jigsaw-pack", "REQUIRED"),   JIG_TRANSLATE_NOOP("jigsaw-pack", "Excludes"),
      JIG_TRANSLATE_NOOP("jigsaw-pack", "Needs"),
  };
  for (const char* label : kLabels) app.get_formatter()->label(label, translate("jigsaw-pack", label));
}

// A subcommand's -h is made before it takes the parent's defaults, so it stands in CLI11's own
// "Options" group until moved.
void translateHelpFlags(CLI::App& command) {
  if (CLI::Option* help = command.get_help_ptr()) help->group(translate("jigsaw-pack", "Options"));
  for (CLI::App* sub : command.get_subcommands([](const CLI::App*) { return true; })) translateHelpFlags(*sub);
}
}  // namespace

}  // namespace jig::pack

using namespace jig::pack;

int main(int argc, char** argv) {
  // A reader that goes away early makes writing fail, so the temporary files are still removed.
  std::signal(SIGPIPE, SIG_IGN);
  jig::qtui::loadTranslations(executablePath());
  // Named here, so that the usage lines say jigsaw-pack whatever path started it.
  CLI::App app{translate("jigsaw-pack", "jigsaw-pack: builds, inspects and edits puzzle packages and their files"),
               "jigsaw-pack"};
  translateHelpLayout(app);
  app.set_version_flag("--version", std::string("jigsaw-pack ") + JIG_VERSION,
                       translate("jigsaw-pack", "Display program version information and exit"));
  app.require_subcommand(1);
  for (auto& e : registry()) {
    CLI::App* sub = app.add_subcommand(e.name, translate("jigsaw-pack", e.description))->group(translate("jigsaw-pack", "Subcommands"));
    e.setup(*sub);
    translateHelpFlags(*sub);
  }
  try {
    app.parse(argc, argv);
    flushStdout();
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    if (!stdioFailure().empty()) {
      printError(stdioFailure());
      return 1;
    }
    printUsageError(app, e);
    return kUsageStatus;
  } catch (const std::exception& e) {
    printError(e.what());
    return 1;
  }
  return 0;
}
