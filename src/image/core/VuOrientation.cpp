/*
 * Composes orientations as products of 2 × 2 integer matrices. Then puts the operation's matrix on
 * the left, so the new operation applies after those already there. FromExif builds each EXIF
 * tag's matrix from the four named turns and mirrors plus three more.
 */
#include "image/core/VuOrientation.h"

#include "image/core/VuImageOp.h"

namespace {

constexpr TVuOrientation kTurnCW{{0, -1, 1, 0}};
constexpr TVuOrientation kTurnCCW{{0, 1, -1, 0}};
constexpr TVuOrientation kMirrorLeftRight{{-1, 0, 0, 1}};
constexpr TVuOrientation kUpsideDown{{1, 0, 0, -1}};

}  // namespace

TVuOrientation operator*(const TVuOrientation& a, const TVuOrientation& b)
{
    TVuOrientation r;
    // The entries of these matrices are -1, 0 or 1, and the product of two keeps that range, so
    // int8_t holds them.
    r.m[0] = int8_t(a.m[0] * b.m[0] + a.m[1] * b.m[2]);
    r.m[1] = int8_t(a.m[0] * b.m[1] + a.m[1] * b.m[3]);
    r.m[2] = int8_t(a.m[2] * b.m[0] + a.m[3] * b.m[2]);
    r.m[3] = int8_t(a.m[2] * b.m[1] + a.m[3] * b.m[3]);
    return r;
}

TVuOrientation TVuOrientation::Then(int op) const
{
    switch (op) {
    case ioRotateCW:
        // Two clockwise turns from the identity give {-1, 0, 0, -1}, the half turn that FromExif
        // also returns for EXIF 3.
        return kTurnCW * *this;
    case ioRotateCCW:
        return kTurnCCW * *this;
    case ioFlipHorizontal:
        return kMirrorLeftRight * *this;
    case ioFlipVertical:
        return kUpsideDown * *this;
    default:
        return *this;
    }
}

TVuOrientation TVuOrientation::FromExif(int exif)
{
    switch (exif) {
    case 2:
        return kMirrorLeftRight;
    case 3:
        return TVuOrientation{{-1, 0, 0, -1}};
    case 4:
        return kUpsideDown;
    case 5:  // mirrored along the main diagonal
        return TVuOrientation{{0, 1, 1, 0}};
    case 6:
        return kTurnCW;
    case 7:  // mirrored along the other diagonal
        return TVuOrientation{{0, -1, -1, 0}};
    case 8:
        return kTurnCCW;
    default:
        return TVuOrientation{};
    }
}
