// SPDX-License-Identifier: GPL-2.0-or-later
// jigsaw-pack unpack PACKAGE_OR_EXE -o DIR: a manifest and its assets, which `build` turns back
// into the same package.
#include <filesystem>
#include <memory>
#include <string>

#include "manifest/manifest.h"
#include "pack_layer.h"
#include "package/appended_data.h"
#include "package/replacement_pictures.h"
#include "package_walk.h"
#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

namespace {

// Splits a package, bare or carried by an executable, into a manifest with its assets, and puts
// the executable's own pictures beside them. The setup binds the options to one shared UnpackArgs,
// which the callback hands to unpack(). That function finds the package bytes, walks their
// records, loads them into a project and has writeManifest() write it out. The extra pictures come
// after the manifest and the JSON summary last, so a step that throws leaves no summary, though
// files written before it may remain.
struct UnpackArgs {
  std::string input;
  UnpackOptions options;
};

// A format without a case of its own gets .bin, so the picture's bytes are still written out
// instead of stopping the command.
const char* extraPictureExt(StoredPictureFormat format) {
  switch (format) {
    case StoredPictureFormat::Bmp:
      return ".bmp";
    case StoredPictureFormat::Jpeg:
      return ".jpg";
    case StoredPictureFormat::Gif:
      return ".gif";
    default:
      return ".bin";
  }
}

void unpack(const UnpackArgs& a) {
  std::vector<uint8_t> file = readWholeFile(a.input);
  MemoryStream stream(file.data(), static_cast<int64_t>(file.size()));
  MemoryStream package;
  MemoryStream extra;
  std::vector<uint8_t> bytes;
  // Appended data is looked for first; only without it is the whole file tested as a bare package.
  // That branch moves the file's bytes away, so nothing below may read them from there.
  if (readAppendedData(stream, package, extra))
    bytes = package.takeBytes();
  else if (looksLikePackage(file))
    bytes = std::move(file);
  else
    throw Error(withArgs(translate("jigsaw-pack", "\"%1\" is neither a package nor an executable that carries one"), {a.input}));

  const PackageRecordWalk walk = walkPackage(bytes);
  // Damage found by the walk ends the command here, before anything is written; describePackage()
  // instead goes on and shows what it can.
  if (!walk.error.empty()) throw Error("\"" + a.input + "\": " + walk.error);
  PuzzleProject project;
  loadStoredProject(bytes, walk, project);
  const std::vector<std::string> files = writeManifest(project, a.options);

  // An executable's own pictures are no part of its package; they are written beside it.
  nlohmann::json extraFiles = nlohmann::json::array();
  if (extra.size() > 0) {
    ReplacementPictures images;
    images.readFrom(extra);
    for (int32_t i = 0; i < images.count(); ++i) {
      const ReplacementPicture& item = images.at(i);
      // Named by position, not by picture id, so two pictures with one id cannot overwrite each
      // other: a GIF at index 1 becomes extra/picture-1.gif. The name is relative to the output
      // folder and is listed that way in the summary.
      const std::string name = "extra/picture-" + std::to_string(i) + extraPictureExt(item.imgFormat());
      // Inside the loop, so a block without pictures leaves no empty folder; repeating the call
      // for a folder that exists does no harm.
      std::filesystem::create_directories(a.options.outputDir + "/extra");
      atomicWriteFile(a.options.outputDir + "/" + name, item.stream().memory(), item.stream().bytes().size());
      extraFiles.push_back(name);
    }
  }
  printJson(
      {{"manifest", a.options.outputDir + "/manifest.toml"}, {"files", files}, {"extra_pictures", extraFiles}});
}

SubcommandRegistration reg(
    "unpack", JIG_TRANSLATE_NOOP("jigsaw-pack", "Writes a package (or an executable's package) as a manifest and its assets"),
    [](CLI::App& sub) {
      auto a = std::make_shared<UnpackArgs>();
      stdinAllowed(sub.add_option("PACKAGE_OR_EXE", a->input,
                                  translate("jigsaw-pack", "a package file, or an executable carrying one (- for standard input)")))
          ->required();
      sub.add_option("-o,--output", a->options.outputDir, translate("jigsaw-pack", "the folder to write into"))->required();
      sub.add_option("--seed", a->options.seed,
                     translate("jigsaw-pack", "the manifest's seed; a stored cut computed while writing comes out the same only "
                     "with the seed it was built with"));
      sub.add_flag("--keep-templates", a->options.keepTemplates,
                   translate("jigsaw-pack", "carry the package's piece templates instead of choosing them from the library"));
      sub.callback([a] { unpack(*a); });
    });

}  // namespace

}  // namespace jig::pack
