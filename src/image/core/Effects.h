// The effects engine: per-pixel operations on 32-bit bitmaps, chosen by
// channel (blue, green, red, fourth byte). A scan visits every pixel and
// hands a handler references to its four bytes; each effect installs its
// own handler for the length of one scan and puts the previous one back
// afterwards, also when the handler throws.
//
// Posterize and noise are what the filter menu uses; fill and invert are
// the simple channel operations kept alongside them.
#pragma once

#include <array>
#include <functional>

#include "image/core/VuBitmap.h"

// References to the four bytes of one 32-bit pixel.
struct TPixelRef {
    uint8_t& blue;
    uint8_t& green;
    uint8_t& red;
    uint8_t& alpha;
    uint8_t& operator[](int i) { return i == 0 ? blue : i == 1 ? green : i == 2 ? red : alpha; }
};

// Which bytes of a pixel an effect changes, in the pixel's order.
using TChannelSet = std::array<bool, 4>;
constexpr TChannelSet kAllChannels = {true, true, true, true};

// Per-pixel callback of a plain scan: the pixel, its byte offset in the row
// (4 × x) and its row, the effect's parameter, and a flag the handler clears
// to stop. A handler that changes the offset or row moves the scan there.
using TScanEvent = std::function<void(TPixelRef pixel, int& horzIndex, int& vertIndex, const void* data, bool& cont)>;
// Per-pixel callback of a pair scan: as above plus the destination's rows,
// so the handler may write anywhere in the destination.
using TScanPairEvent = std::function<void(TPixelRef pixel, int& horzIndex, int& vertIndex, uint8_t* const* lines,
                                          const void* data, bool& cont)>;

class TCustomEffects {
public:
    virtual ~TCustomEffects() = default;

    // Process only pixels whose mask pixel equals MaskKey (all four bytes).
    bool Masked = false;
    // The mask; ignored by a scan when it is smaller than the bitmap.
    TVuBitmap MaskBitmap;
    std::array<uint8_t, 4> MaskKey = {0xFF, 0xFF, 0xFF, 0xFF};

    TScanEvent OnScan;
    TScanPairEvent OnScanPair;

    // Converts `bitmap` to 32 bits per pixel and hands every pixel, rows top
    // to bottom, to OnScan. False for an empty bitmap (nothing is touched);
    // otherwise true, also when the handler stopped the scan early.
    virtual bool ScanPixels(TVuBitmap& bitmap, const void* data);

    // Converts `destination` to 32 bits per pixel and scans `source` (also
    // made 32-bit), handing each pixel with the destination's rows to
    // OnScanPair. False when either bitmap is empty.
    virtual bool ScanPairs(TVuBitmap& source, TVuBitmap& destination, const void* data);

protected:
    // Sets OnScan for one scan and restores the previous handler afterwards.
    bool ScanWith(TVuBitmap& bitmap, TScanEvent handler, const void* data);
};

class TEffects : public TCustomEffects {
public:
    // True when at least one channel is flagged.
    static bool HasChannels(const TChannelSet& channels);

    // Every byte v of every pixel becomes round(v / step) × step (halves to
    // even), clamped to 0..255; step 0 counts as 1. Note that all four bytes
    // change whatever is flagged: the flags only decide whether it runs.
    // False, the bitmap untouched, when no channel is flagged.
    bool PosterizeChannels(TVuBitmap& bitmap, const TChannelSet& channels, uint8_t step);
    bool PosterizeChannel(TVuBitmap& bitmap, int channel, uint8_t step);

    // Each flagged byte v becomes v + Random(amount) - Random(amount),
    // clamped to 0..255: a triangular change of at most amount - 1 either
    // way (amount 1 changes nothing). The generator is not reseeded.
    bool NoiseChannels(TVuBitmap& bitmap, const TChannelSet& channels, uint8_t amount);
    bool NoiseChannel(TVuBitmap& bitmap, int channel, uint8_t amount);

    // Each flagged byte becomes its own value of `values`.
    bool FillChannels(TVuBitmap& bitmap, const TChannelSet& channels, const std::array<uint8_t, 4>& values);
    // Each flagged byte v becomes 255 - v.
    bool InvertChannels(TVuBitmap& bitmap, const TChannelSet& channels);
};

// The one-channel set of channel 0..3 (out of range: no channel).
TChannelSet ChannelOf(int channel);
