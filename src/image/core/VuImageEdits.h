// What has been done to the shown picture since it was loaded, as far as
// saving it back cares.
#pragma once

#include "image/core/VuBitmap.h"
#include "image/core/VuOrientation.h"

struct TVuImageEdits {
    // The picture has been turned into a bitmap by an operation; `format`
    // is that bitmap's (32-bit after posterize and noise).
    bool converted = false;
    TVuPixelFormat format = TVuPixelFormat::pf24bit;
    // An operation changed the pixels.
    bool changed = false;
    // While only quarter turns and mirrors were applied, `turns` is their
    // composition and a JPEG can be saved without coding it anew.
    bool onlyTurns = true;
    TVuOrientation turns;

    // Notes that operation `op` (TVuImageOp) changed the picture.
    void Record(int op);
};
