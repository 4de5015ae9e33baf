// SPDX-License-Identifier: GPL-2.0-or-later
// jigsaw-pack build MANIFEST -o OUT [--library FILE]: a package from a TOML manifest.
#include <memory>
#include <string>

#include "manifest/manifest.h"
#include "pack_layer.h"
#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/random.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

namespace {

// Builds a package from a manifest: the manifest fills the project and its settings, the template
// library is chosen, the random generator is seeded, and the project is written to memory and then
// to its destination. A JSON summary comes last, so it is printed only once the package has been
// written. The registration at the end ties this sequence to the command line.
struct BuildOptions {
  std::string manifest, out, library;
};

void build(const BuildOptions& o) {
  PuzzleProject project;
  ManifestSettings settings;
  readManifest(o.manifest, project, settings);
  // With templates carried by the manifest the library path is cleared, and --library has no
  // effect.
  if (settings.carriesTemplates) {
    project.setTemplateLibraryPath("");
  } else {
    // Without --library the project keeps the path it already has. Checking for the file here
    // stops the command before an output is begun and lets the message point to the option.
    if (!o.library.empty()) project.setTemplateLibraryPath(o.library);
    if (!fileExists(project.templateLibraryPath()))
      throw Error(withArgs(translate("jigsaw-pack", "piece-template library \"%1\" not found (see --library)"), {project.templateLibraryPath()}));
  }
  // Seeded again here, so that cuts computed while writing do not depend on how many
  // identifiers the manifest left to be drawn.
  setRandomSeed(settings.seed);
  // The package is completed in memory, so an error while writing the project leaves an existing
  // output file as it was.
  MemoryStream package;
  project.writeTo(package);
  atomicWriteFile(o.out, package.memory(), static_cast<size_t>(package.size()), 0644, NonRegularTargetPolicy::WriteThrough);
  printJson({{"package", o.out},
             {"bytes", package.size()},
             {"pictures", project.pictures.size()},
             {"sounds", project.sounds.size()}});
}

// This object is constructed before main, so its description is only marked for translation here,
// while the option texts are translated when the lambda runs.
SubcommandRegistration reg("build", JIG_TRANSLATE_NOOP("jigsaw-pack", "Builds a puzzle package from a TOML manifest (docs/manifest.md)"),
                [](CLI::App& sub) {
                  // Held by a shared pointer that the callback copies, since the options must
                  // outlive this lambda until the command line has been parsed and the build has
                  // run.
                  auto o = std::make_shared<BuildOptions>();
                  sub.add_option("MANIFEST", o->manifest, translate("jigsaw-pack", "the manifest; its assets are found relative to it"))
                      ->required();
                  stdoutAllowed(
                      sub.add_option("-o,--output", o->out, translate("jigsaw-pack", "the package to write (- for standard output)")))
                      ->required();
                  stdinAllowed(
                      sub.add_option("--library", o->library,
                                     translate("jigsaw-pack", "the piece-template library (default: the installed all.qvjc)")));
                  sub.callback([o] { build(*o); });
                });

}  // namespace

}  // namespace jig::pack
