// What the viewer needs to know of a GIF before drawing it: how many frames
// it holds, whether any frame declares a transparent colour, and the colour
// the first frame's transparent index stands for (to draw it opaque).
#pragma once

#include <cstdint>
#include <span>

struct TGifInfo {
    bool valid = false;          // a GIF signature and screen descriptor
    int width = 0, height = 0;   // logical screen
    int frameCount = 0;          // image descriptors seen
    bool anyTransparent = false; // a graphic control extension with the flag
    // The first frame's transparent colour as 0xRRGGBB, when its graphic
    // control extension sets the flag and a colour table holds the index.
    bool firstHasTransparent = false;
    uint32_t firstTransparentRgb = 0;
    bool truncated = false;      // the data ended before the trailer
};

// Walks the blocks of `data` without decoding pixels. Damaged or truncated
// data gives what was read up to the damage (truncated set); data that is
// not a GIF gives valid false.
TGifInfo ReadGifInfo(std::span<const uint8_t> data);

// The transparency draw option after loading: on when the viewer's own
// transparency option is on, or when the GIF is animated (more than one
// frame) and declares transparency; a still GIF with a transparent colour is
// otherwise drawn opaque.
inline bool GifDrawTransparent(const TGifInfo& info, bool mediaTransparent)
{
    return mediaTransparent || (info.frameCount > 1 && info.anyTransparent);
}
