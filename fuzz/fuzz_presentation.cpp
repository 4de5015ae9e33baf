// SPDX-License-Identifier: GPL-2.0-or-later
// The appearance records of a project body: a loop of tag + record, records of other kinds
// skipped by their size, as the project reader does.
// Whatever was read, also when reading failed part way, must write, read back without error and
// write again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/all_layers.h"
#include "package/presentation.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

namespace {

class FuzzPresentation : public ProjectPresentation {
 public:
  uint32_t newPresentationId(PresentationIdKind) override { return ++m_next; }

 private:
  uint32_t m_next = 0;
};

const uint16_t kWritten[] = {
    presentation_tag::kWindowStyle,  presentation_tag::kSkinButton,    presentation_tag::kPuzzleArea,
    presentation_tag::kAboutPicture, presentation_tag::kSkin,          presentation_tag::kTitle,
    presentation_tag::kIcon,         presentation_tag::kWindowOptions, presentation_tag::kMenuTree,
    presentation_tag::kClockDisplay, presentation_tag::kButtonAction,  presentation_tag::kHighscoreEntry};

void readBody(ProjectPresentation& p, ByteStream& body) {
  while (body.remaining() >= 2) {
    const uint16_t tag = readU16(body);
    if (!p.readPresentationRecord(tag, body)) body.skip(readI32(body));
  }
}

MemoryStream writeBody(const ProjectPresentation& p) {
  MemoryStream s;
  for (uint16_t tag : kWritten) p.writePresentationRecord(tag, s);
  s.setPosition(0);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPresentation p;
  try {
    MemoryStream in(data, static_cast<int64_t>(size));
    readBody(p, in);
  } catch (const Error&) {
    // Damaged input must fail with one of the system's errors.
  }
  MemoryStream first = writeBody(p);
  FuzzPresentation again;
  readBody(again, first);
  if (first.bytes() != writeBody(again).bytes()) std::abort();
  return 0;
}
