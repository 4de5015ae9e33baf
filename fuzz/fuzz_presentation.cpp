// SPDX-License-Identifier: GPL-2.0-or-later
// The appearance records of a project body: a loop of tag + record, records of other kinds
// skipped by their size, as the project reader does.
// Whatever was read, also when reading failed part way, must write, read back without error and
// write again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "package/presentation.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

namespace {

class TFuzzPresentation : public TProjectPresentation {
 public:
  uint32_t NewPresentationID(TPresentationIDKind) override { return ++FNext; }

 private:
  uint32_t FNext = 0;
};

const uint16_t kWritten[] = {
    PresentationTag::WindowStyle,  PresentationTag::SkinButton,    PresentationTag::PuzzleArea,
    PresentationTag::AboutPicture, PresentationTag::Skin,          PresentationTag::Title,
    PresentationTag::Icon,         PresentationTag::WindowOptions, PresentationTag::MenuTree,
    PresentationTag::ClockDisplay, PresentationTag::ButtonAction,  PresentationTag::HighscoreEntry};

void ReadBody(TProjectPresentation& p, TStream& body) {
  while (body.Remaining() >= 2) {
    const uint16_t tag = ReadUWord(body);
    if (!p.ReadPresentationRecord(tag, body)) body.Skip(ReadInt(body));
  }
}

TMemoryStream WriteBody(const TProjectPresentation& p) {
  TMemoryStream s;
  for (uint16_t tag : kWritten) p.WritePresentationRecord(tag, s);
  s.SetPosition(0);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzPresentation p;
  try {
    TMemoryStream in(data, static_cast<int64_t>(size));
    ReadBody(p, in);
  } catch (const Exception&) {
    // Damaged input must fail with one of the system's errors.
  }
  TMemoryStream first = WriteBody(p);
  TFuzzPresentation again;
  ReadBody(again, first);
  if (first.Bytes() != WriteBody(again).Bytes()) std::abort();
  return 0;
}
