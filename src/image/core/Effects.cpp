/*
 * Implements the scan engine and the channel effects. ScanPixels walks a 32-bit bitmap pixel by
 * pixel, optionally filtered by a mask, and calls OnScan, which may stop the scan or jump it
 * elsewhere. ScanWith installs a handler into OnScan for one scan only, and THandlerSwap restores
 * the previous one. ScanPairs and each TEffects operation run as such a temporary handler. The
 * effects first reject an empty channel set and then change bytes in place.
 */
#include "image/core/Effects.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "image/core/VuRandom.h"

namespace {

// Puts back the scan handler that was installed before an effect, also
// when the effect's handler throws.
template <typename Event>
class THandlerSwap {
public:
    // std::exchange installs the new handler and keeps the previous one in saved_ in one step; the
    // destructor puts it back, also during unwinding. Copying is deleted so that no second object
    // restores the same slot twice.
    THandlerSwap(Event& slot, Event handler) : slot_(slot), saved_(std::exchange(slot, std::move(handler))) {}
    ~THandlerSwap() { slot_ = std::move(saved_); }
    THandlerSwap(const THandlerSwap&) = delete;
    THandlerSwap& operator=(const THandlerSwap&) = delete;

private:
    Event& slot_;
    Event saved_;
};

// The mask takes part only when it is switched on, is non-empty and is at least as large as the
// bitmap in both directions, so reading its rows at the bitmap's coordinates stays inside it.
bool MaskUsable(const TCustomEffects& fx, const TVuBitmap& bitmap)
{
    return fx.Masked && !fx.MaskBitmap.Empty() && fx.MaskBitmap.Width() >= bitmap.Width() &&
           fx.MaskBitmap.Height() >= bitmap.Height();
}

}  // namespace

bool TCustomEffects::ScanPixels(TVuBitmap& bitmap, const void* data)
{
    if (bitmap.Empty())
        return false;
    // After the conversion every row holds 4 bytes per pixel, which the 4 × w bound and the
    // four-byte pixel reference rely on; the mask is converted too, so that its key can be
    // compared byte for byte.
    bitmap.SetPixelFormat(TVuPixelFormat::pf32bit);
    const bool masked = MaskUsable(*this, bitmap);
    if (masked)
        MaskBitmap.SetPixelFormat(TVuPixelFormat::pf32bit);
    const int w = bitmap.Width(), h = bitmap.Height();
    // offset is a byte offset within the row and is kept a multiple of 4.
    int y = 0, offset = 0;
    while (y < h) {
        uint8_t* p = bitmap.ScanLine(y) + offset;
        bool handle = true;
        if (masked) {
            const uint8_t* m = MaskBitmap.ScanLine(y) + offset;
            // A pixel is handled only when all four bytes of the mask pixel at the same position
            // equal MaskKey; unhandled pixels are skipped, but the scan still advances.
            handle = m[0] == MaskKey[0] && m[1] == MaskKey[1] && m[2] == MaskKey[2] && m[3] == MaskKey[3];
        }
        int newOffset = offset, newRow = y;
        if (handle && OnScan) {
            bool cont = true;
            // newOffset and newRow start equal to the current position, so a handler that leaves
            // them alone lets the scan step on to the next pixel.
            OnScan(TPixelRef{p[0], p[1], p[2], p[3]}, newOffset, newRow, data, cont);
            if (!cont)
                return true;
        }
        if (newOffset != offset || newRow != y) {
            // The handler moved the scan; stop once it left the bitmap.
            if (newRow < 0 || newRow >= h || newOffset < 0 || newOffset >= 4 * w)
                return true;
            // A jump that lands inside a pixel is rounded down to that pixel's start: offset 10
            // becomes 8. The continue makes the target pixel the next one visited, without
            // stepping past it.
            offset = newOffset - newOffset % 4;
            y = newRow;
            continue;
        }
        offset += 4;
        // Past the last pixel of a row the scan wraps to the start of the next row; once y reaches
        // h the loop ends and the result is true.
        if (offset >= 4 * w) {
            offset = 0;
            ++y;
        }
    }
    return true;
}

bool TCustomEffects::ScanPairs(TVuBitmap& source, TVuBitmap& destination, const void* data)
{
    if (source.Empty() || destination.Empty())
        return false;
    destination.SetPixelFormat(TVuPixelFormat::pf32bit);
    // The destination's row pointers are gathered once, after its conversion, so the pair handler
    // can write any of its pixels by row and byte offset.
    std::vector<uint8_t*> lines(size_t(destination.Height()));
    for (int y = 0; y < destination.Height(); ++y)
        lines[size_t(y)] = destination.ScanLine(y);
    // OnScanPair is copied before the scan. ScanWith then routes each source pixel through OnScan
    // to this copy, and an empty OnScanPair does nothing for each pixel.
    TScanPairEvent pair = OnScanPair;
    return ScanWith(
        source,
        [&](TPixelRef pixel, int& horz, int& vert, const void* d, bool& cont) {
            if (pair)
                pair(pixel, horz, vert, lines.data(), d, cont);
        },
        data);
}

bool TCustomEffects::ScanWith(TVuBitmap& bitmap, TScanEvent handler, const void* data)
{
    THandlerSwap<TScanEvent> swap(OnScan, std::move(handler));
    return ScanPixels(bitmap, data);
}

bool TEffects::HasChannels(const TChannelSet& channels)
{
    return channels[0] || channels[1] || channels[2] || channels[3];
}

bool TEffects::PosterizeChannels(TVuBitmap& bitmap, const TChannelSet& channels, uint8_t step)
{
    if (!HasChannels(channels))
        return false;
    // Worked example with step 64: 32/64 = 0.5 rounds to 0; 96/64 = 1.5 rounds to 2, giving 128;
    // and 255/64 ≈ 3.98 rounds to 4, giving 256, which is clamped to 255.
    const int s = step == 0 ? 1 : step;
    // The result of every byte value, worked out once per run.
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = uint8_t(std::clamp(int(std::lrint(double(v) / s)) * s, 0, 255));
    return ScanWith(
        bitmap,
        [&table](TPixelRef px, int&, int&, const void*, bool&) {
            px.blue = table[px.blue];
            px.green = table[px.green];
            px.red = table[px.red];
            px.alpha = table[px.alpha];
        },
        &step);
}

bool TEffects::PosterizeChannel(TVuBitmap& bitmap, int channel, uint8_t step)
{
    return PosterizeChannels(bitmap, ChannelOf(channel), step);
}

bool TEffects::NoiseChannels(TVuBitmap& bitmap, const TChannelSet& channels, uint8_t amount)
{
    if (!HasChannels(channels))
        return false;
    // The flags are copied into the handler, which draws fresh noise for each flagged byte of
    // every pixel; the clamp keeps, for example, a byte of 250 that would rise by 9 at 255.
    const TChannelSet flags = channels;
    return ScanWith(
        bitmap,
        [flags, amount](TPixelRef px, int&, int&, const void*, bool&) {
            for (int i = 0; i < 4; ++i) {
                if (!flags[size_t(i)])
                    continue;
                const int r1 = VuRandom(amount);
                const int r2 = VuRandom(amount);
                px[i] = uint8_t(std::clamp(px[i] + r1 - r2, 0, 255));
            }
        },
        &amount);
}

bool TEffects::NoiseChannel(TVuBitmap& bitmap, int channel, uint8_t amount)
{
    return NoiseChannels(bitmap, ChannelOf(channel), amount);
}

bool TEffects::FillChannels(TVuBitmap& bitmap, const TChannelSet& channels, const std::array<uint8_t, 4>& values)
{
    if (!HasChannels(channels))
        return false;
    return ScanWith(
        bitmap,
        [&](TPixelRef px, int&, int&, const void*, bool&) {
            // The handler captures channels and values by reference; both outlive the scan, which
            // ends before this function returns.
            for (int i = 0; i < 4; ++i)
                if (channels[size_t(i)])
                    px[i] = values[size_t(i)];
        },
        &values);
}

bool TEffects::InvertChannels(TVuBitmap& bitmap, const TChannelSet& channels)
{
    if (!HasChannels(channels))
        return false;
    return ScanWith(
        bitmap,
        [&](TPixelRef px, int&, int&, const void*, bool&) {
            for (int i = 0; i < 4; ++i)
                if (channels[size_t(i)])
                    px[i] = uint8_t(255 - px[i]);
        },
        nullptr);
}

TChannelSet ChannelOf(int channel)
{
    TChannelSet set{};
    // An out-of-range channel leaves the set all false, so the single-channel wrappers return
    // false without scanning.
    if (channel >= 0 && channel < 4)
        set[size_t(channel)] = true;
    return set;
}
