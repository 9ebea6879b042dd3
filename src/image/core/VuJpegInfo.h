// What a JPEG file's markers tell without decoding it: the quality its
// encoder was given (from the quantisation tables), whether it is
// progressive, and the EXIF orientation tag, which can also be reset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TVuJpegInfo {
    bool valid = false;        // a start-of-image marker and a frame header were found
    bool progressive = false;  // the frame is progressive (SOF2 / SOF6 / SOF10 / SOF14)
    int quality = 0;           // 1..100, 0 when the file holds no luminance table
    int width = 0, height = 0;
};

// Reads the markers of the JPEG in `bytes` up to the first scan.
//
// The quality is the one whose standard tables, scaled as an IJG-style
// encoder scales them, equal the file's tables exactly (luminance, and
// chrominance where present); a file made by another encoder gets the
// quality whose tables come closest. Damaged or truncated data gives
// valid = false, never an out-of-range read.
TVuJpegInfo ReadJpegInfo(std::string_view bytes);

// The orientation (1..8) in the file's EXIF block; 1 when there is none or
// it cannot be read.
int JpegExifOrientation(std::string_view bytes);

// Sets the EXIF orientation tag of the JPEG in `bytes` to 1 where there is
// one; the length of the data does not change. True when a tag was found.
bool ResetJpegExifOrientation(std::string& bytes);

// The quantisation table an IJG-style encoder writes for `quality`
// (1..100), in natural (row by row) order: `chroma` picks the chrominance
// table. Values are clamped to 1..255 as for baseline files.
void ScaledQuantTable(int quality, bool chroma, uint16_t out[64]);
