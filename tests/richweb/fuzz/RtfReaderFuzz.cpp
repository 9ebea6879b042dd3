// libFuzzer entry for the RTF reader: any bytes must read into a model
// without a crash, a leak or undefined behaviour, and the model must hold
// together (indices in range, cells only inside rows), and reading it part
// by part must give the same document as reading it at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "richweb/core/RtfReader.h"

namespace {

void Check(const TRtfDocument& doc, const std::vector<TRtfBlock>& blocks)
{
    for (const TRtfBlock& b : blocks) {
        if (b.table) {
            for (const TRtfRow& r : b.table->rows)
                for (const TRtfCell& c : r.cells)
                    Check(doc, c.blocks);
            continue;
        }
        for (const TRtfRun& run : b.paragraph.runs) {
            if (run.picture >= static_cast<int>(doc.pictures.size()))
                __builtin_trap();
            if (run.format.font >= static_cast<int>(doc.fonts.size()))
                __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TRtfDocument doc = ReadRtf(bytes);
    Check(doc, doc.blocks);
    // Reading a block at a time must give the same document.
    TRtfReader parts{std::string(bytes)};
    size_t blocks = 0;
    while (!parts.ReadSome(++blocks)) {
        if (parts.Document().blocks.size() < blocks)
            __builtin_trap();
    }
    if (parts.Document().PlainText() != doc.PlainText() || parts.Document().damaged != doc.damaged)
        __builtin_trap();
    return 0;
}
