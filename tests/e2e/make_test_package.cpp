// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the GUI tests' puzzle package: make_test_package OUT [PICTURE.jpg ...] [options]
#include <cstdio>
#include <fstream>

#include "app/all_layers.h"
#include "game_package.h"
#include "platform/core/errors.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_test_package OUT [PICTURE.jpg ...] [--icon FILE.ico] [--library all.qvjc] [--pieces MIN-MAX]\n");
    return 2;
  }
  try {
    GamePackageOptions o;
    for (int i = 2; i < argc; ++i) {
      const std::string a = argv[i];
      // Each option takes its value by moving i on, so "--pieces 6-12" sets minPieces to 6 and
      // maxPieces to 12 and the loop resumes after it; an argument no branch matches becomes a
      // picture.
      if (a == "--icon" && i + 1 < argc)
        o.iconFile = argv[++i];
      else if (a == "--library" && i + 1 < argc)
        o.libraryFile = argv[++i];
      else if (a == "--pieces" && i + 1 < argc && std::sscanf(argv[i + 1], "%d-%d", &o.minPieces, &o.maxPieces) == 2)
        ++i;
      else
        o.pictureFiles.push_back(a);
    }
    // Built before OUT is opened, since opening truncates it: an Error thrown here leaves an
    // existing file as it was.
    const std::vector<uint8_t> bytes = makeGamePackage(o);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open throws nothing but leaves the stream failed, which gives 1 here.
    return out ? 0 : 1;
  } catch (const Error& e) {
    std::fprintf(stderr, "make_test_package: %s\n", e.message().c_str());
    return 1;
  }
}
