// jigsaw-pack exe --stub STUB --package PKG [--extra EXTRA] -o OUT
// jigsaw-pack strip FILE -o OUT
#include <memory>
#include <string>

#include "PackCommand.h"
#include "package/uAppendedData.h"
#include "platform/uException.h"
#include "platform/uFiles.h"

namespace {
// Sizes in the trailers are 32-bit.
constexpr uint64_t kMaxBlock = 0xFFFFFFFF;

// The parser fills these strings before the callback runs. Extra stays empty when the option is
// not given, and WriteExe relies on that to leave the block out.
struct TExeOptions {
  std::string Stub, Package, Extra, Out;
};

void WriteExe(const TExeOptions& o) {
  TMemoryStream package(ReadWholeFile(o.Package, kMaxBlock));
  // An empty package would leave an empty executable; refuse before anything is written.
  if (package.Size() == 0) throw Exception("\"" + o.Package + "\" is empty.");
  // Stays empty without --extra, so no second trailer is made. Otherwise the trailer has to land
  // behind the data, hence the seek to the end. The size is taken before the trailer is written
  // and so does not include it; an empty extra file still gets a trailer, with size 0.
  TMemoryStream extra;
  if (!o.Extra.empty()) {
    extra = TMemoryStream(ReadWholeFile(o.Extra, kMaxBlock));
    extra.Seek(0, TSeekOrigin::soEnd);
    WriteExtraTrailer(extra, static_cast<uint32_t>(extra.Size()));
  }
  WriteExecutable(o.Stub, o.Out, package, extra);
}

struct TStripOptions {
  std::string File, Out;
};

// The stub is collected in memory first, so an input that cannot be read fails before the output
// is touched. Mode 0755 keeps the result executable.
void Strip(const TStripOptions& o) {
  TMemoryStream stub;
  StripAppendedData(o.File, stub);
  AtomicWriteFile(o.Out, stub.Memory(), static_cast<size_t>(stub.Size()), 0755);
}

PackCommand exeReg("exe", "Writes a puzzle executable: a stub with a package and extra block behind it",
                   [](CLI::App& sub) {
                     // The options are shared with the callback because parsing happens after this
                     // lambda has returned, and the parser keeps references to the strings.
                     auto o = std::make_shared<TExeOptions>();
                     sub.add_option("--stub", o->Stub, "the executable whose stub is used")->required();
                     sub.add_option("--package", o->Package, "the package to append")->required();
                     sub.add_option("--extra", o->Extra, "the extra block to append behind it");
                     sub.add_option("-o,--output", o->Out, "the executable to write")->required();
                     sub.callback([o] { WriteExe(*o); });
                   });

PackCommand stripReg("strip", "Writes the stub of an executable, without its appended data", [](CLI::App& sub) {
  auto o = std::make_shared<TStripOptions>();
  sub.add_option("FILE", o->File, "the executable")->required();
  sub.add_option("-o,--output", o->Out, "the stub to write")->required();
  sub.callback([o] { Strip(*o); });
});
}  // namespace
