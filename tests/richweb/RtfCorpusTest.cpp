// Replays the fuzzer's corpus through the reader: each file must read
// without a crash (the sanitizer build catches what a plain run would not).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "richweb/core/RtfReader.h"

TEST(RtfCorpus, EveryFileReads)
{
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PEEKWELL_RTF_CORPUS)) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const TRtfDocument doc = ReadRtf(bytes);
        (void)doc.PlainText();
        ++files;
    }
    EXPECT_GT(files, 0u);
}
