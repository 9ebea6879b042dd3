// libFuzzer target for one of our own picture readers, chosen at build time
// by PEEKWELL_FUZZ_READER (ReadAutodeskImage, ReadCutImage without a
// palette, ReadPspImage, ReadRlaImage).
// A reader must return a raster whose pixel count matches its size, or an
// error text; anything else (a crash, a sanitizer report) is a finding.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "image/core/ImgAutodesk.h"
#include "image/core/ImgCut.h"
#include "image/core/ImgPsp.h"
#include "image/core/ImgRla.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TImgReadResult r = PEEKWELL_FUZZ_READER(std::span<const uint8_t>(data, size));
    if (r.Ok() && r.Raster.Pixels.size() != size_t(r.Raster.Width) * size_t(r.Raster.Height)) std::abort();
    if (!r.Ok() && !r.Raster.Pixels.empty() && r.Error.empty()) std::abort();
    return 0;
}
