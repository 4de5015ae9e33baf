// SPDX-License-Identifier: GPL-2.0-or-later
// jigsaw-pack newexe --from EXE --picture PIC... -o OUT
#include <memory>
#include <string>
#include <vector>

#include "exe_builder/exe_builder.h"
#include "pack_layer.h"
#include "package/appended_data.h"
#include "package/puzzle_project.h"
#include "platform/core/errors.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

namespace {
struct NewExeOptions {
  std::string from, out;
  std::vector<std::string> pictures;
};

const char* iconText(IconStepResult step) {
  switch (step) {
    case IconStepResult::Replaced:
      return "replaced";
    case IconStepResult::Skipped:
      return "skipped";
    case IconStepResult::None:
      break;
  }
  return "none";
}

void newExe(const NewExeOptions& o) {
  MemoryStream package, extra;
  if (!readAppendedData(o.from, package, extra))
    throw Error(withArgs(translate("jigsaw-pack", "\"%1\" carries no puzzle package."), {o.from}));

  // The project is written again as the running game would write it. Its own piece templates go
  // with it unchanged, so no template library is needed beside the tool. Pictures carried by the
  // source's extra block are left out: the new ones take their place anyway.
  PuzzleProject project;
  project.setTemplateLibraryPath("");
  try {
    project.readFrom(package);
  } catch (const Error& e) {
    throw Error(withArgs(translate("jigsaw-pack", "Cannot read the puzzle package of \"%1\": %2"), {o.from, e.message()}));
  }
  MemoryStream saved;
  project.writeTo(saved);

  const ExeBuildResult r = buildExecutable(saved, project, o.pictures, o.out, o.from);
  printJson({{"target", jsonText(o.out)},
             {"pictures", r.pictures},
             {"package_size", r.packageSize},
             {"extra_size", r.extraSize},
             {"icon", iconText(r.icon)}});
}

SubcommandRegistration newExeReg(
    "newexe",
    JIG_TRANSLATE_NOOP("jigsaw-pack", "Writes a new puzzle executable: a copy of a puzzle executable carrying its project and "
                                      "the given pictures"),
    [](CLI::App& sub) {
      auto o = std::make_shared<NewExeOptions>();
      stdinAllowed(sub.add_option("--from", o->from,
                                  translate("jigsaw-pack", "the puzzle executable to copy, with its package (- for standard input)")))
          ->required();
      sub.add_option("--picture", o->pictures, translate("jigsaw-pack", "a picture to carry (.bmp, .jpg or .gif)"))->required();
      stdoutAllowed(sub.add_option("-o,--output", o->out, translate("jigsaw-pack", "the executable to write (- for standard output)")))
          ->required();
      sub.footer(
          translate("jigsaw-pack", "Do not run strip(1) or any tool that rewrites executables on the result: it cuts off the "
          "appended package."));
      sub.callback([o] { newExe(*o); });
    });
}  // namespace

}  // namespace jig::pack
