#include "image/core/Orientation.h"

TOrientationSteps OrientationSteps(int value)
{
    // 1 upright; 2 mirrored; 3 upside down; 4 mirrored upside down;
    // 5 mirrored and lying on its left side; 6 lying on its left side
    // (turn clockwise); 7 mirrored, lying on its right; 8 lying on its right.
    switch (value) {
    case 2: return {true, 0};
    case 3: return {false, 180};
    case 4: return {true, 180};
    case 5: return {true, 270};
    case 6: return {false, 90};
    case 7: return {true, 90};
    case 8: return {false, 270};
    default: return {};
    }
}
