#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/uBitmap32.h"
#include "platform/uException.h"

// A picture that cannot be decoded or encoded; the message names the rule that was broken.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

enum TPictureFormat { pfUnknown, pfJpeg, pfGif, pfBmp, pfIco, pfPng };

// By the magic bytes at the start; pfUnknown when none matches.
TPictureFormat DetectPictureFormat(const uint8_t* data, size_t size);

// Decodes by the detected format; an unknown one raises "Unknown picture format".
// Every decoder takes maxPixels, a pixel cap below kMaxBitmapPixels for callers that must keep
// memory small (the fuzzers); the side limit kMaxBitmapSide holds whatever it says.
TBitmap32 DecodePicture(const uint8_t* data, size_t size, int64_t maxPixels = kMaxBitmapPixels);

// The size check every decoder makes before it allocates: raises "<format> image has zero size"
// or "<format> image too large".
void CheckPictureSize(int64_t width, int64_t height, int64_t maxPixels, const char* format);
