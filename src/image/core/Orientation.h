// The EXIF orientation of a photo (1..8) as the turns that show it upright.
#pragma once

// The steps that bring a picture stored with EXIF orientation `value`
// upright, applied in this order: mirror left-right, then turn clockwise.
// Values outside 1..8 count as 1 (nothing to do).
struct TOrientationSteps {
    bool mirror = false;
    int clockwise = 0;  // 0, 90, 180 or 270 degrees
    // Width and height trade places.
    bool SwapsSides() const { return clockwise == 90 || clockwise == 270; }
    bool IsIdentity() const { return !mirror && clockwise == 0; }
};
TOrientationSteps OrientationSteps(int value);
