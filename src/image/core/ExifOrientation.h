// The orientation tag (0x0112) of EXIF data: the TIFF-structured block of
// a JPEG's APP1 segment after its "Exif\0\0" mark.
#pragma once

#include <cstdint>
#include <span>

// The orientation value 1..8 in the first image directory of `tiff` (a
// TIFF header and what follows it); 1 when the data has no valid tag. The
// data is untrusted: every offset is checked against its size.
int ExifOrientation(std::span<const uint8_t> tiff);

// The same for the payload of an APP1 segment, which starts "Exif\0\0";
// 1 for any other segment.
int ExifOrientationFromApp1(std::span<const uint8_t> app1);
