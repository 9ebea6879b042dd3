/*
 * Maps each TVuImageOp to a bitmap routine and returns the result as a new bitmap, leaving the
 * const source to the caller. Turns, flips, grayscale and negative are handed the source; frost
 * and blocks work on a copy with fixed settings. Pixelate, waves, blur, posterize and noise first
 * get a value through `ask` with the operation's maximum, clamp it to 1..maximum, then work on a
 * copy. Null means an unknown operation, no `ask`, or no value given.
 */
#include "image/core/VuImageOp.h"

#include <algorithm>

#include "image/core/Effects.h"
#include "image/core/GBlur2.h"
#include "image/core/VuxBitmapProc.h"
#include "image/core/VuxImageProc.h"

namespace {

constexpr TVuColorRef kWhite = 0xFFFFFF;

}  // namespace

// The upper end of the value `ask` offers; 0 for operations that take no value.
int ImageOpParamMaximum(TVuImageOp op)
{
    switch (op) {
    case ioPixelate:
        return 50;
    case ioWaves:
        return 25;
    case ioBlur:
        return 10;
    case ioPosterize:
    case ioNoise:
        return 255;
    default:
        return 0;
    }
}

std::unique_ptr<TVuBitmap> RunImageOp(const TVuBitmap& source, TVuImageOp op, const TVuAskImageParam& ask)
{
    switch (op) {
    case ioRotateCW:
        return RotateBitmapCW(source);
    case ioRotateCCW:
        return RotateBitmapCCW(source);
    case ioGrayscale:
        return GrayscaleBitmap(source, clNoneColor);
    case ioNegative:
        return NegativeBitmap(source);
    case ioFlipVertical:
        return FlipBitmap(source, true);
    case ioFlipHorizontal:
        return FlipBitmap(source, false);
    case ioFrost: {
        auto copy = std::make_unique<TVuBitmap>(source);
        FrostBitmap(*copy, 5, 5, kWhite);
        return copy;
    }
    case ioBlocks: {
        auto copy = std::make_unique<TVuBitmap>(source);
        // Blocks are a tenth of each side: a 640 × 480 picture gives 64 × 48.
        BlocksBitmap(*copy, source.Width() / 10, source.Height() / 10, kWhite, 4);
        return copy;
    }
    case ioPixelate:
    case ioWaves:
    case ioBlur:
    case ioPosterize:
    case ioNoise:
        break;
    default:
        return nullptr;
    }

    const int maximum = ImageOpParamMaximum(op);
    // A missing callback is treated like an answer of no value, so the operation is abandoned.
    const std::optional<int> asked = ask ? ask(maximum) : std::nullopt;
    if (!asked)
        return nullptr;
    // Keeps the value in range whatever `ask` returns: 300 for posterize becomes 255 and 0 becomes
    // 1, so the uint8_t casts below never wrap.
    const int value = std::clamp(*asked, 1, maximum);
    auto copy = std::make_unique<TVuBitmap>(source);
    switch (op) {
    case ioPixelate:
        PixelateBitmap(*copy, value, value);
        break;
    case ioWaves:
        WaveBitmap(*copy, value, value, kWhite, true);
        break;
    case ioBlur:
        GBlur(*copy, value);
        break;
    case ioPosterize:
        TEffects().PosterizeChannels(*copy, kAllChannels, uint8_t(value));
        break;
    default:  // ioNoise
        TEffects().NoiseChannels(*copy, kAllChannels, uint8_t(value));
        break;
    }
    return copy;
}
