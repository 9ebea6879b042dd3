// libFuzzer target for the PNG decoder fed in pieces: the first byte of the
// input picks the piece size, the rest is the file. Rows must stay inside
// the buffer the decoder was given (the sanitizers watch) and the counts it
// reports must stay within the picture; anything else is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "image/core/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t piece = size_t(data[0]) * 37 + 1;
    const std::span<const uint8_t> file(data + 1, size - 1);
    std::vector<uint32_t> pixels;
    TPngDecoder decoder;
    int height = 0;
    decoder.OnHeader = [&](const TPngInfo& info, size_t& stride) -> uint8_t* {
        if (info.width <= 0 || info.height <= 0 || size_t(info.width) * size_t(info.height) > 2048 * 2048)
            return nullptr;
        height = info.height;
        pixels.assign(size_t(info.width) * size_t(info.height), 0);
        stride = size_t(info.width) * 4;
        return reinterpret_cast<uint8_t*>(pixels.data());
    };
    decoder.OnRows = [&](int rows) {
        if (rows < 1 || rows > height) std::abort();
    };
    for (size_t at = 0; at < file.size(); at += piece)
        if (!decoder.Feed(file.subspan(at, std::min(piece, file.size() - at)))) break;
    if (decoder.RowsDecoded() > height) std::abort();
    if (decoder.HeaderRead() && !pixels.empty() && decoder.Info().interlaced) {
        std::vector<uint32_t> filled(pixels.size());
        const size_t stride = size_t(decoder.Info().width) * 4;
        decoder.FillDown(reinterpret_cast<const uint8_t*>(pixels.data()), stride,
                         reinterpret_cast<uint8_t*>(filled.data()), stride);
    }
    return 0;
}
