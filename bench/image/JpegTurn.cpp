// image_jpeg_turn FILE: saves the JPEG FILE turned a quarter clockwise in
// place, as the save button does after one rotation (coded blocks moved,
// written beside and renamed over). Exit status 0 when it was saved
// losslessly. The image benchmark times it as a whole process.
#include <cstdio>

#include "image/core/VuImageOp.h"
#include "image/core/VuImageSave.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    TVuImageEdits edits;
    edits.Record(ioRotateCW);
    // The shown picture is only coded when the blocks cannot be moved; a
    // one-pixel stand-in makes that case fail instead of passing unnoticed.
    const TVuSaveResult r = SavePictureOver(argv[1], TVuBitmap(1, 1), edits, 1);
    if (!r.ok || !r.lossless) {
        std::fprintf(stderr, "%s\n", r.ok ? "not lossless" : r.error.c_str());
        return 1;
    }
    return 0;
}
