// The sound-format table reader.
// Whatever was read, also when reading failed part way, must save, reload and save again to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/usound_id_fmt.h"
#include "platform/uException.h"
#include "platform/uStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSoundIDFormatAssoc object;
  try {
    TMemoryStream in(data, static_cast<int64_t>(size));
    object.LoadFromStream(in);
  } catch (const Exception&) {
    // Malformed input must fail with one of the system's errors; what was appended stays.
  }
  TMemoryStream first;
  object.SaveToStream(first);
  TSoundIDFormatAssoc again;
  first.SetPosition(0);
  again.LoadFromStream(first);
  TMemoryStream second;
  again.SaveToStream(second);
  if (first.Bytes() != second.Bytes()) std::abort();
  return 0;
}
