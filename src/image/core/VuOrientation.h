// The eight ways a picture can lie after quarter turns and mirrors, kept
// as the 2 × 2 matrix that maps a point of the original, measured from the
// centre with y pointing down, to where it shows now. Composing the
// viewer's operations here tells whether a JPEG can be saved by moving its
// coded blocks instead of coding it anew.
#pragma once

#include <array>
#include <cstdint>

struct TVuOrientation {
    // (x', y') = (m[0] x + m[1] y, m[2] x + m[3] y)
    std::array<int8_t, 4> m = {1, 0, 0, 1};

    bool IsIdentity() const { return m == std::array<int8_t, 4>{1, 0, 0, 1}; }
    bool operator==(const TVuOrientation&) const = default;

    // This orientation followed by image operation `op` (a quarter turn or
    // a mirror of TVuImageOp); other codes leave it unchanged.
    TVuOrientation Then(int op) const;

    // The orientation an EXIF orientation value (1..8) asks the viewer to
    // show the stored picture in; values outside 1..8 give the identity.
    static TVuOrientation FromExif(int exif);
};

// `a` after `b`: the orientation of a picture first brought into `b`, then
// into `a`.
TVuOrientation operator*(const TVuOrientation& a, const TVuOrientation& b);
