// SPDX-License-Identifier: GPL-2.0-or-later
// jigsaw-pack newexe --from EXE --picture PIC... -o OUT
#include <memory>
#include <string>
#include <vector>

#include "subcommand.h"
#include "exe_builder/exe_builder.h"
#include "package/appended_data.h"
#include "package/puzzle_project.h"
#include "platform/core/errors.h"

namespace {
struct TNewExeOptions {
  std::string From, Out;
  std::vector<std::string> Pictures;
};

const char* IconText(TIconStep step) {
  switch (step) {
    case TIconStep::isReplaced:
      return "replaced";
    case TIconStep::isSkipped:
      return "skipped";
    case TIconStep::isNone:
      break;
  }
  return "none";
}

void NewExe(const TNewExeOptions& o) {
  TMemoryStream package, extra;
  if (!ReadAppendedData(o.From, package, extra))
    throw Exception("\"" + o.From + "\" carries no puzzle package.");

  // The project is written again as the running game would write it. Its own piece templates go
  // with it unchanged, so no template library is needed beside the tool. Pictures carried by the
  // source's extra block are left out: the new ones take their place anyway.
  TJigsawProject2 project;
  project.SetTemplateLibraryPath("");
  try {
    project.LoadFromStream(package);
  } catch (const Exception& e) {
    throw Exception("Cannot read the puzzle package of \"" + o.From + "\": " + e.Message());
  }
  TMemoryStream saved;
  project.SaveToStream(saved);

  const TBuildResult r = BuildExecutable(saved, project, o.Pictures, o.Out, o.From);
  PrintJson({{"target", JsonText(o.Out)},
             {"pictures", r.Pictures},
             {"package_size", r.PackageSize},
             {"extra_size", r.ExtraSize},
             {"icon", IconText(r.Icon)}});
}

PackCommand newExeReg(
    "newexe",
    "Writes a new puzzle executable: a copy of a puzzle executable carrying its project and "
    "the given pictures",
    [](CLI::App& sub) {
      auto o = std::make_shared<TNewExeOptions>();
      StdinAllowed(sub.add_option("--from", o->From,
                                  "the puzzle executable to copy, with its package (- for standard input)"))
          ->required();
      sub.add_option("--picture", o->Pictures, "a picture to carry (.bmp, .jpg or .gif)")->required();
      StdoutAllowed(sub.add_option("-o,--output", o->Out, "the executable to write (- for standard output)"))
          ->required();
      sub.footer(
          "Do not run strip(1) or any tool that rewrites executables on the result: it cuts off the "
          "appended package.");
      sub.callback([o] { NewExe(*o); });
    });
}  // namespace
