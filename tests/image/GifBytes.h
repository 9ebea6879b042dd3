// Small GIF files built byte by byte: a 2-colour global table (red, green),
// frames of 1 x 1 pixel, each optionally with a graphic control extension.
#pragma once

#include <cstdint>
#include <vector>

struct GifFrameSpec {
    bool control = true;       // a graphic control extension before it
    bool transparent = false;  // its transparency flag, index 0
    int pixel = 0;             // colour index of the one pixel
    int delayCs = 10;          // hundredths of a second
};

inline std::vector<uint8_t> GifBytes(const std::vector<GifFrameSpec>& frames)
{
    std::vector<uint8_t> d{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0};
    d.insert(d.end(), {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00});  // red, green
    if (frames.size() > 1)  // loop forever
        d.insert(d.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    for (const GifFrameSpec& f : frames) {
        if (f.control)
            d.insert(d.end(), {0x21, 0xF9, 4, static_cast<uint8_t>(f.transparent ? 0x09 : 0x08),
                               static_cast<uint8_t>(f.delayCs), 0, 0, 0});
        d.insert(d.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2});
        // Clear, the pixel, end: three 3-bit codes.
        d.insert(d.end(), {2, static_cast<uint8_t>(f.pixel ? 0x4C : 0x44), 0x01, 0});
    }
    d.push_back(0x3B);
    return d;
}
