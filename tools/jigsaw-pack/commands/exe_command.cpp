// SPDX-License-Identifier: GPL-2.0-or-later
// jigsaw-pack exe --stub STUB --package PKG [--extra EXTRA | --extra-pictures PIC...] -o OUT
// jigsaw-pack strip FILE -o OUT
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pack_layer.h"
#include "package/appended_data.h"
#include "package/replacement_pictures.h"
#include "package_walk.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

namespace {
// Sizes in the trailers are 32-bit.
constexpr uint64_t kMaxBlock = 0xFFFFFFFF;

// Joins a stub, a package and an optional extra block into a puzzle executable, and in a second
// command writes the stub of such a file alone. writeExe() does its own checks and builds the
// extra block in memory before it calls the function that writes the output. The extra block is
// either read from a file or built by extraPicturesBlock(), which needs the package to keep clear
// of its picture IDs. Each command's callback holds its options through a shared pointer, as they
// are filled in only after registration.
struct ExeOptions {
  std::string stub, package, extra, out;
  std::vector<std::string> extraPictures;
};

// The extra block of the given pictures, carried as they are (each must decode), with puzzle
// picture IDs that none of the package's pictures has.
MemoryStream extraPicturesBlock(const std::vector<std::string>& files, const std::vector<uint8_t>& package) {
  // Starts with the package's IDs and gains each ID given out below, so two added pictures cannot
  // share one either.
  std::vector<uint32_t> used = walkedPictureIDs(walkPackage(package));
  ReplacementPictures images;
  // Carries on from one picture to the next and skips IDs in use. If the package has 1, 2 and 4,
  // three added pictures get 3, 5 and 6.
  uint32_t next = 1;
  for (const std::string& file : files) {
    std::vector<uint8_t> bytes = readWholeFile(file, kMaxBlock);
    StoredPictureFormat format = StoredPictureFormat::Bmp;
    // The format is taken from the content, not from the file name. Other kinds, such as PNG, are
    // refused even if they could be decoded.
    switch (detectPictureFormat(bytes.data(), bytes.size())) {
      case PictureFormat::Bmp: format = StoredPictureFormat::Bmp; break;
      case PictureFormat::Jpeg: format = StoredPictureFormat::Jpeg; break;
      case PictureFormat::Gif: format = StoredPictureFormat::Gif; break;
      default: throw Error(withArgs(translate("jigsaw-pack", "\"%1\" is not a BMP, JPEG or GIF picture"), {file}));
    }
    try {
      // The decoded bitmap is dropped. The call is made for its exception, which is passed on with
      // the file name in front, so that a damaged picture is found now and not when the executable
      // starts.
      decodePicture(bytes.data(), bytes.size());
    } catch (const Error& e) {
      throw Error("\"" + file + "\": " + e.message());
    }
    while (std::find(used.begin(), used.end(), next) != used.end()) ++next;
    // 65535 is the last ID that can be given out; the search reaching 65536 means that none is
    // left.
    if (next > 0xFFFF) throw Error(withArgs(translate("jigsaw-pack", "no puzzle picture ID left for \"%1\""), {file}));
    used.push_back(next);
    ReplacementPicture& item = images.append();
    item.setImageId(next);
    item.setImgType(ReplacementPictureRole::Picture);
    item.setImgFormat(format);
    item.stream().writeExactly(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  MemoryStream block;
  images.writeTo(block);
  return block;
}

void writeExe(const ExeOptions& o) {
  // The limit on reading keeps the package size within the 32 bits of the trailer.
  MemoryStream package(readWholeFile(o.package, kMaxBlock));
  // An empty package would leave an empty executable; refuse before anything is written.
  if (package.size() == 0) throw Error(withArgs(translate("jigsaw-pack", "\"%1\" is empty."), {o.package}));
  // An executable whose tail is no package would not start; the package must at least look like
  // one (its preamble or its zlib stream).
  if (!looksLikePackage(package.bytes())) throw Error(withArgs(translate("jigsaw-pack", "\"%1\" is not a puzzle package."), {o.package}));
  MemoryStream extra;
  if (!o.extra.empty() && !o.extraPictures.empty()) throw Error(translate("jigsaw-pack", "give either --extra or --extra-pictures"));
  if (!o.extra.empty()) extra = MemoryStream(readWholeFile(o.extra, kMaxBlock));
  if (!o.extraPictures.empty()) extra = extraPicturesBlock(o.extraPictures, package.bytes());
  // Tests the options and not the size of the block: without either option there is no trailer,
  // while an empty --extra file still gets one, with size 0.
  if (!o.extra.empty() || !o.extraPictures.empty()) {
    // Each picture was held to the limit by itself, but several together with their headers can
    // exceed it.
    if (extra.size() > int64_t(kMaxBlock)) throw Error(translate("jigsaw-pack", "the extra block is too large"));
    // The trailer belongs behind the block, so the stream is moved to its end first; writing
    // elsewhere would overwrite block data. The size is taken before the trailer is added and so
    // does not count it.
    extra.seek(0, SeekOrigin::End);
    writeExtraTrailer(extra, static_cast<uint32_t>(extra.size()));
  }
  writeExecutable(o.stub, o.out, package, extra, NonRegularTargetPolicy::WriteThrough);
}

struct StripOptions {
  std::string file, out;
};

// The stub is collected in memory first, so a failure while reading the executable leaves the
// output untouched.
void strip(const StripOptions& o) {
  MemoryStream stub;
  stripAppendedData(o.file, stub);
  // Mode 0755 because the stub is itself a program to be run.
  atomicWriteFile(o.out, stub.memory(), static_cast<size_t>(stub.size()), 0755, NonRegularTargetPolicy::WriteThrough);
}

// Constructing this object at namespace scope registers the command during static initialization,
// so no call from elsewhere in this file is needed.
SubcommandRegistration exeReg("exe", JIG_TRANSLATE_NOOP("jigsaw-pack", "Writes a puzzle executable: a stub with a package and extra block behind it"),
                   [](CLI::App& sub) {
                     auto o = std::make_shared<ExeOptions>();
                     stdinAllowed(sub.add_option("--stub", o->stub,
                                                 translate("jigsaw-pack", "the executable whose stub is used (- for standard input)")))
                         ->required();
                     stdinAllowed(sub.add_option("--package", o->package,
                                                 translate("jigsaw-pack", "the package to append (- for standard input)")))
                         ->required();
                     stdinAllowed(sub.add_option("--extra", o->extra, translate("jigsaw-pack", "the extra block to append behind it")));
                     sub.add_option("--extra-pictures", o->extraPictures,
                                    translate("jigsaw-pack", "BMP, JPEG or GIF pictures to carry in the extra block; they replace the "
                                    "package's puzzle pictures when the executable starts"));
                     stdoutAllowed(sub.add_option("-o,--output", o->out,
                                                  translate("jigsaw-pack", "the executable to write (- for standard output)")))
                         ->required();
                     sub.footer(
                         translate("jigsaw-pack", "Do not run strip(1) or any tool that rewrites executables on the result: "
                         "it cuts off the appended package."));
                     sub.callback([o] { writeExe(*o); });
                   });

SubcommandRegistration stripReg("strip", JIG_TRANSLATE_NOOP("jigsaw-pack", "Writes the stub of an executable, without its appended data"), [](CLI::App& sub) {
  auto o = std::make_shared<StripOptions>();
  stdinAllowed(sub.add_option("FILE", o->file, translate("jigsaw-pack", "the executable (- for standard input)")))->required();
  stdoutAllowed(sub.add_option("-o,--output", o->out, translate("jigsaw-pack", "the stub to write (- for standard output)")))
      ->required();
  sub.footer(
      translate("jigsaw-pack", "This is the only safe way to strip a puzzle executable: strip(1) and the like cut off the "
      "appended package without a trace."));
  sub.callback([o] { strip(*o); });
});
}  // namespace

}  // namespace jig::pack
