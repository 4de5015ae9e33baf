#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/uBitmap32.h"

// JPEG through libjpeg, from and to memory.
//
// Decoding gives opaque pixels from grey, YCbCr/RGB and CMYK/YCCK files; CMYK is taken as
// Adobe writes it (inverted), which is what CMYK JPEG files in the wild are. The header's size is
// checked before any pixel memory is taken. A file that ends before its end-of-image marker is an
// error (libjpeg would pad it with grey); so is a file with more than 500 scans.
TBitmap32 DecodeJpeg(const uint8_t* data, size_t size, int64_t maxPixels = kMaxBitmapPixels);

// Baseline YCbCr at the given quality (1 to 100), libjpeg's defaults otherwise; alpha is dropped.
std::vector<uint8_t> EncodeJpeg(const TBitmap32& bmp, int quality = 90);
