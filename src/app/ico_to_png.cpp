// Writes the largest image of an icon file as a PNG: ico_to_png IN.ico OUT.png
// The desktop wants the game's icon as PNG; the icon itself is kept as the .ico the game shows.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/codecs/uIco.h"
#include "platform/codecs/uPng.h"
#include "platform/uException.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ico_to_png IN.ico OUT.png\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> ico(std::istreambuf_iterator<char>(in), {});
    const std::vector<uint8_t> png = EncodePng(DecodeIco(ico.data(), ico.size()));
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return out ? 0 : 1;
  } catch (const Exception& e) {
    std::fprintf(stderr, "ico_to_png: %s\n", e.Message().c_str());
    return 1;
  }
}
