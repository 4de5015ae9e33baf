// SPDX-License-Identifier: GPL-2.0-or-later
// jigsaw-pack exe --stub STUB --package PKG [--extra EXTRA | --extra-pictures PIC...] -o OUT
// jigsaw-pack strip FILE -o OUT
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "subcommand.h"
#include "package_walk.h"
#include "package/appended_data.h"
#include "package/replacement_pictures.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"

namespace {
// Sizes in the trailers are 32-bit.
constexpr uint64_t kMaxBlock = 0xFFFFFFFF;

struct TExeOptions {
  std::string Stub, Package, Extra, Out;
  std::vector<std::string> ExtraPictures;
};

// The extra block of the given pictures, carried as they are (each must decode), with puzzle
// picture IDs that none of the package's pictures has.
TMemoryStream ExtraPicturesBlock(const std::vector<std::string>& files, const std::vector<uint8_t>& package) {
  std::vector<uint32_t> used = WalkedPictureIDs(WalkPackage(package));
  TExtJigsawImages images;
  uint32_t next = 1;
  for (const std::string& file : files) {
    std::vector<uint8_t> bytes = ReadWholeFile(file, kMaxBlock);
    TImageFormat format = ifBMP;
    switch (DetectPictureFormat(bytes.data(), bytes.size())) {
      case pfBmp: format = ifBMP; break;
      case pfJpeg: format = ifJPEG; break;
      case pfGif: format = ifGIF; break;
      default: throw Exception("\"" + file + "\" is not a BMP, JPEG or GIF picture");
    }
    try {
      DecodePicture(bytes.data(), bytes.size());
    } catch (const Exception& e) {
      throw Exception("\"" + file + "\": " + e.Message());
    }
    while (std::find(used.begin(), used.end(), next) != used.end()) ++next;
    if (next > 0xFFFF) throw Exception("no puzzle picture ID left for \"" + file + "\"");
    used.push_back(next);
    TExtJigsawImage& item = images.Add();
    item.SetImageID(next);
    item.SetImgType(itPicture);
    item.SetImgFormat(format);
    item.Stream().WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  TMemoryStream block;
  images.SaveToStream(block);
  return block;
}

void WriteExe(const TExeOptions& o) {
  TMemoryStream package(ReadWholeFile(o.Package, kMaxBlock));
  // An empty package would leave an empty executable; refuse before anything is written.
  if (package.Size() == 0) throw Exception("\"" + o.Package + "\" is empty.");
  // An executable whose tail is no package would not start; the package must at least look like
  // one (its preamble or its zlib stream).
  if (!LooksLikePackage(package.Bytes())) throw Exception("\"" + o.Package + "\" is not a puzzle package.");
  TMemoryStream extra;
  if (!o.Extra.empty() && !o.ExtraPictures.empty()) throw Exception("give either --extra or --extra-pictures");
  if (!o.Extra.empty()) extra = TMemoryStream(ReadWholeFile(o.Extra, kMaxBlock));
  if (!o.ExtraPictures.empty()) extra = ExtraPicturesBlock(o.ExtraPictures, package.Bytes());
  if (!o.Extra.empty() || !o.ExtraPictures.empty()) {
    if (extra.Size() > int64_t(kMaxBlock)) throw Exception("the extra block is too large");
    extra.Seek(0, TSeekOrigin::soEnd);
    WriteExtraTrailer(extra, static_cast<uint32_t>(extra.Size()));
  }
  WriteExecutable(o.Stub, o.Out, package, extra, stWriteThrough);
}

struct TStripOptions {
  std::string File, Out;
};

void Strip(const TStripOptions& o) {
  TMemoryStream stub;
  StripAppendedData(o.File, stub);
  AtomicWriteFile(o.Out, stub.Memory(), static_cast<size_t>(stub.Size()), 0755, stWriteThrough);
}

PackCommand exeReg("exe", "Writes a puzzle executable: a stub with a package and extra block behind it",
                   [](CLI::App& sub) {
                     auto o = std::make_shared<TExeOptions>();
                     StdinAllowed(sub.add_option("--stub", o->Stub,
                                                 "the executable whose stub is used (- for standard input)"))
                         ->required();
                     StdinAllowed(sub.add_option("--package", o->Package,
                                                 "the package to append (- for standard input)"))
                         ->required();
                     StdinAllowed(sub.add_option("--extra", o->Extra, "the extra block to append behind it"));
                     sub.add_option("--extra-pictures", o->ExtraPictures,
                                    "BMP, JPEG or GIF pictures to carry in the extra block; they replace the "
                                    "package's puzzle pictures when the executable starts");
                     StdoutAllowed(sub.add_option("-o,--output", o->Out,
                                                  "the executable to write (- for standard output)"))
                         ->required();
                     sub.footer(
                         "Do not run strip(1) or any tool that rewrites executables on the result: "
                         "it cuts off the appended package.");
                     sub.callback([o] { WriteExe(*o); });
                   });

PackCommand stripReg("strip", "Writes the stub of an executable, without its appended data", [](CLI::App& sub) {
  auto o = std::make_shared<TStripOptions>();
  StdinAllowed(sub.add_option("FILE", o->File, "the executable (- for standard input)"))->required();
  StdoutAllowed(sub.add_option("-o,--output", o->Out, "the stub to write (- for standard output)"))
      ->required();
  sub.footer(
      "This is the only safe way to strip a puzzle executable: strip(1) and the like cut off the "
      "appended package without a trace.");
  sub.callback([o] { Strip(*o); });
});
}  // namespace
