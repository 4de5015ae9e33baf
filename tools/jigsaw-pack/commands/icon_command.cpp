// SPDX-License-Identifier: GPL-2.0-or-later
// jigsaw-pack icon EXE ICON.ico [--id N]
#include <memory>
#include <string>

#include "exe_builder/pe_resource_tree.h"
#include "pack_layer.h"
#include "platform/core/file_contents.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

namespace {
struct IconOptions {
  std::string exe, icon;
  uint32_t id = 1;  // the icon a new puzzle executable gets
};

void replaceExeIcon(const IconOptions& o) {
  // An icon file has at most 65535 images of 32-bit sizes, but any real one is far below this.
  MemoryStream icon(readWholeFile(o.icon, uint64_t(64) << 20));
  const IconReplacement r = replaceIcon(o.exe, icon, o.id);
  printJson({{"icon_id", r.iconId}, {"size", r.size}, {"offset", r.offset}});
}

SubcommandRegistration iconReg("icon",
                    JIG_TRANSLATE_NOOP("jigsaw-pack", "Replaces an icon image of a Windows executable in place with the image of the same size"),
                    [](CLI::App& sub) {
                      auto o = std::make_shared<IconOptions>();
                      sub.add_option("EXE", o->exe, translate("jigsaw-pack", "the executable, rewritten in place"))->required();
                      stdinAllowed(
                          sub.add_option("ICON", o->icon, translate("jigsaw-pack", "the icon file (.ico; - for standard input)")))
                          ->required();
                      sub.add_option("--id", o->id, translate("jigsaw-pack", "the icon resource to replace; 0 for the first one"))
                          ->capture_default_str();
                      sub.callback([o] { replaceExeIcon(*o); });
                    });
}  // namespace

}  // namespace jig::pack
