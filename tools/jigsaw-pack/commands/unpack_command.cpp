// SPDX-License-Identifier: GPL-2.0-or-later
// jigsaw-pack unpack PACKAGE_OR_EXE -o DIR: a manifest and its assets, which `build` turns back
// into the same package.
#include <filesystem>
#include <memory>
#include <string>

#include "manifest/manifest.h"
#include "subcommand.h"
#include "package_walk.h"
#include "package/appended_data.h"
#include "package/replacement_pictures.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"

namespace {

struct TUnpackArgs {
  std::string Input;
  TUnpackOptions Options;
};

const char* ExtraPictureExt(TImageFormat format) {
  switch (format) {
    case ifBMP:
      return ".bmp";
    case ifJPEG:
      return ".jpg";
    case ifGIF:
      return ".gif";
    default:
      return ".bin";
  }
}

void Unpack(const TUnpackArgs& a) {
  std::vector<uint8_t> file = ReadWholeFile(a.Input);
  TMemoryStream stream(file.data(), static_cast<int64_t>(file.size()));
  TMemoryStream package;
  TMemoryStream extra;
  std::vector<uint8_t> bytes;
  if (ReadAppendedData(stream, package, extra))
    bytes = package.TakeBytes();
  else if (LooksLikePackage(file))
    bytes = std::move(file);
  else
    throw Exception("\"" + a.Input + "\" is neither a package nor an executable that carries one");

  const TPackageWalk walk = WalkPackage(bytes);
  if (!walk.Error.empty()) throw Exception("\"" + a.Input + "\": " + walk.Error);
  TJigsawProject2 project;
  LoadStoredProject(bytes, walk, project);
  const std::vector<std::string> files = WriteManifest(project, a.Options);

  // An executable's own pictures are no part of its package; they are written beside it.
  nlohmann::json extraFiles = nlohmann::json::array();
  if (extra.Size() > 0) {
    TExtJigsawImages images;
    images.LoadFromStream(extra);
    for (int32_t i = 0; i < images.Count(); ++i) {
      const TExtJigsawImage& item = images.Items(i);
      const std::string name = "extra/picture-" + std::to_string(i) + ExtraPictureExt(item.ImgFormat());
      std::filesystem::create_directories(a.Options.Dir + "/extra");
      AtomicWriteFile(a.Options.Dir + "/" + name, item.Stream().Memory(), item.Stream().Bytes().size());
      extraFiles.push_back(name);
    }
  }
  PrintJson(
      {{"manifest", a.Options.Dir + "/manifest.toml"}, {"files", files}, {"extra_pictures", extraFiles}});
}

PackCommand reg(
    "unpack", "Writes a package (or an executable's package) as a manifest and its assets",
    [](CLI::App& sub) {
      auto a = std::make_shared<TUnpackArgs>();
      StdinAllowed(sub.add_option("PACKAGE_OR_EXE", a->Input,
                                  "a package file, or an executable carrying one (- for standard input)"))
          ->required();
      sub.add_option("-o,--output", a->Options.Dir, "the folder to write into")->required();
      sub.add_option("--seed", a->Options.Seed,
                     "the manifest's seed; a stored cut computed while writing comes out the same only "
                     "with the seed it was built with");
      sub.add_flag("--keep-templates", a->Options.KeepTemplates,
                   "carry the package's piece templates instead of choosing them from the library");
      sub.callback([a] { Unpack(*a); });
    });

}  // namespace
