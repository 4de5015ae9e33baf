// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include "pack_layer.h"

namespace jig::pack {

// A subcommand adds itself to the tool from its own file:
//   static SubcommandRegistration reg("inspect", [](CLI::App& app) { ... app.callback(...); });
// The callback does the work; any exception it throws becomes "jigsaw-pack: <message>", exit 1.
struct SubcommandRegistration {
  using SubcommandSetup = std::function<void(CLI::App& sub)>;
  SubcommandRegistration(const char* name, const char* description, SubcommandSetup setup);
};

// Runs Body; an error it raises that does not name File yet is raised again as "FILE": message,
// so that a command reading several files says which one failed.
void namingFile(const std::string& file, const std::function<void()>& body);

// Prints one JSON object on one line: on stdout, or on stderr when stdout carries an output file.
void printJson(const nlohmann::json& j);

// "-" as the file of an option: an input option reads standard input (copied to a temporary
// file first, so every reader sees a plain file) and an output option writes to standard output
// once the command has succeeded. Returns the option.
CLI::Option* stdinAllowed(CLI::Option* option);
CLI::Option* stdoutAllowed(CLI::Option* option);
// A byte string as JSON text: UTF-8 when valid, else Windows-1252 decoded.
nlohmann::json jsonText(const std::string& bytes);

}  // namespace jig::pack
