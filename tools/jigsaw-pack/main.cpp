#include <cstdio>
#include <exception>
#include <iostream>
#include <vector>

#include "PackCommand.h"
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

void PrintJson(const nlohmann::json& j) { std::cout << j.dump() << std::endl; }

nlohmann::json JsonText(const std::string& bytes) { return DisplayText(bytes); }

int main(int argc, char** argv) {
  CLI::App app{"jigsaw-pack: builds, inspects and edits puzzle packages and their files"};
  app.require_subcommand(1);
  for (auto& e : Registry()) e.setup(*app.add_subcommand(e.name, e.description));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    std::cerr << "jigsaw-pack: " << e.what() << std::endl;
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "jigsaw-pack: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
