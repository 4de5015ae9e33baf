// SPDX-License-Identifier: GPL-2.0-or-later
#include <memory>
#include <string>

#include "pack_layer.h"
#include "platform/core/file_contents.h"
#include "platform/core/translation.h"
#include "subcommand.h"
#include "template_generator.h"

namespace jig::pack {

// templates -o FILE [--seed N]: writes a freshly generated piece-template library.
static SubcommandRegistration reg("templates", JIG_TRANSLATE_NOOP("jigsaw-pack", "Generate the piece-template library (all.qvjc)"), [](CLI::App& sub) {
  // The setup lambda returns before the command line is parsed, so both values live on the heap:
  // the options write into them while parsing, and the callback keeps them alive with its own
  // copies of the pointers.
  auto output = std::make_shared<std::string>();
  auto seed = std::make_shared<uint32_t>(kDefaultTemplateSeed);
  stdoutAllowed(sub.add_option("-o,--output", *output, translate("jigsaw-pack", "library file to write (- for standard output)")))
      ->required();
  sub.add_option("--seed", *seed, translate("jigsaw-pack", "seed of the shapes; the default gives the shipped library"));
  sub.callback([output, seed] {
    const GeneratedLibrary library = generateTemplates(*seed);
    const std::vector<uint8_t> bytes = encodeTemplateLibrary(library);
    // The library is generated and encoded in full before this write, so an exception in either
    // step leaves the output alone. The summary follows the write, so a failed write prints none.
    atomicWriteFile(*output, bytes.data(), bytes.size(), 0644, NonRegularTargetPolicy::WriteThrough);
    printJson({{"sizes", library.sizes.size()}, {"templates", library.templates.size()}, {"bytes", bytes.size()}});
  });
});

}  // namespace jig::pack
