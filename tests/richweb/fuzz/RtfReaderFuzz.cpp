// libFuzzer entry for the RTF reader: any bytes must read into a model
// without a crash, a leak or undefined behaviour, and the model must hold
// together (indices in range, cells only inside rows).
#include <cstddef>
#include <cstdint>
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
    const TRtfDocument doc = ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    Check(doc, doc.blocks);
    (void)doc.PlainText();
    return 0;
}
