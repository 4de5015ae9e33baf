// SPDX-License-Identifier: GPL-2.0-or-later
// jigsaw-pack build MANIFEST -o OUT [--library FILE]: a package from a TOML manifest.
#include <memory>
#include <string>

#include "manifest/manifest.h"
#include "subcommand.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/random.h"

namespace {

struct TBuildOptions {
  std::string Manifest, Out, Library;
};

void Build(const TBuildOptions& o) {
  TJigsawProject2 project;
  TManifestSettings settings;
  ReadManifest(o.Manifest, project, settings);
  if (settings.CarriesTemplates) {
    project.SetTemplateLibraryPath("");
  } else {
    if (!o.Library.empty()) project.SetTemplateLibraryPath(o.Library);
    if (!FileExists(project.TemplateLibraryPath()))
      throw Exception("piece-template library \"" + project.TemplateLibraryPath() +
                      "\" not found (see --library)");
  }
  // Seeded again here, so that cuts computed while writing do not depend on how many
  // identifiers the manifest left to be drawn.
  SetRandSeed(settings.Seed);
  TMemoryStream package;
  project.SaveToStream(package);
  AtomicWriteFile(o.Out, package.Memory(), static_cast<size_t>(package.Size()), 0644, stWriteThrough);
  PrintJson({{"package", o.Out},
             {"bytes", package.Size()},
             {"pictures", project.FPictures.size()},
             {"sounds", project.FSounds.size()}});
}

PackCommand reg("build", "Builds a puzzle package from a TOML manifest (docs/manifest.md)",
                [](CLI::App& sub) {
                  auto o = std::make_shared<TBuildOptions>();
                  sub.add_option("MANIFEST", o->Manifest, "the manifest; its assets are found relative to it")
                      ->required();
                  StdoutAllowed(
                      sub.add_option("-o,--output", o->Out, "the package to write (- for standard output)"))
                      ->required();
                  StdinAllowed(
                      sub.add_option("--library", o->Library,
                                     "the piece-template library (default: the installed all.qvjc)"));
                  sub.callback([o] { Build(*o); });
                });

}  // namespace
