// The image operations the viewer's image command runs, and the part of
// the dispatcher that needs no display: given the picture as a 24-bit
// bitmap and the value of the parameter dialog, it makes the result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "image/core/VuBitmap.h"

enum TVuImageOp : uint8_t {
    ioNone = 0,
    ioRotateCW = 1,
    ioRotateCCW = 2,
    ioGrayscale = 3,
    ioNegative = 4,
    ioFlipVertical = 5,
    ioFlipHorizontal = 6,
    ioFrost = 7,
    ioPixelate = 8,
    ioWaves = 9,
    ioBlocks = 10,
    ioBlur = 11,
    ioPosterize = 12,
    ioNoise = 13,
};
constexpr int kLastImageOp = ioNoise;

// The slider maximum of the parameter dialog for `op`; 0 when the
// operation asks for no value.
int ImageOpParamMaximum(TVuImageOp op);

// Asks the user for a value 1..maximum (the slider starts at 1); nullopt
// when the dialog was cancelled.
using TVuAskImageParam = std::function<std::optional<int>(int maximum)>;

// Runs `op` on `source`, which must be 24-bit (the quarter turns, greyscale
// and negative throw std::logic_error("Invalid pixel format") otherwise).
// Operations with a parameter call `ask` first.
//
// Result: the new bitmap (owned by the caller; 24-bit, or 32-bit after
// posterize and noise), or nullptr when nothing is to change: ioNone, an
// unknown code, a cancelled dialog. `source` is never changed. Exceptions
// of the operations pass on.
std::unique_ptr<TVuBitmap> RunImageOp(const TVuBitmap& source, TVuImageOp op, const TVuAskImageParam& ask);

// True for the operations that only move pixels: quarter turns and mirrors.
constexpr bool IsLosslessImageOp(int op)
{
    return op == ioRotateCW || op == ioRotateCCW || op == ioFlipVertical || op == ioFlipHorizontal;
}
