#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "PackCommand.h"
#include "platform/uException.h"
#include "platform/uText.h"

namespace {
struct Entry {
  const char* name;
  const char* description;
  PackCommand::Setup setup;
};
std::vector<Entry>& Registry() {
  static std::vector<Entry> r;
  return r;
}
}  // namespace

PackCommand::PackCommand(const char* name, const char* description, Setup setup) {
  Registry().push_back({name, description, std::move(setup)});
}

void NamingFile(const std::string& File, const std::function<void()>& Body) {
  try {
    Body();
  } catch (const Exception& e) {
    if (e.Message().find(File) != std::string::npos) throw;
    throw Exception("\"" + File + "\": " + e.Message());
  }
}

void PrintJson(const nlohmann::json& j) { std::cout << j.dump() << std::endl; }

nlohmann::json JsonText(const std::string& bytes) { return DisplayText(bytes); }

namespace {
// Every error is one line on stderr, whatever its message holds (some, such as the icon
// replacement's, are laid out over several lines for a message box).
void PrintError(const std::string& message) {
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
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"jigsaw-pack: builds, inspects and edits puzzle packages and their files"};
  app.require_subcommand(1);
  for (auto& e : Registry()) e.setup(*app.add_subcommand(e.name, e.description));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    PrintError(e.what());
    return 1;
  } catch (const std::exception& e) {
    PrintError(e.what());
    return 1;
  }
  return 0;
}
