// Replays the fuzz corpus of our own readers (seeds written by
// make_image_corpus, plus every input a fuzzing run found interesting or
// failing, committed under tests/data/image/corpus/<reader>/): each file
// must give a consistent raster or an error text, without a crash (the
// sanitizer build checks memory use on the same files).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "image/core/ImgAutodesk.h"
#include "image/core/ImgCut.h"
#include "image/core/ImgPsp.h"
#include "image/core/ImgRla.h"

namespace {

namespace fs = std::filesystem;

struct TCorpus {
    const char* folder;
    std::function<TImgReadResult(std::span<const uint8_t>)> read;
};

TEST(ImgCorpusReplay, EveryFileDecodesOrIsRefused) {
    const TCorpus corpora[] = {{"autodesk", ReadAutodeskImage},
                               {"cut", [](std::span<const uint8_t> d) { return ReadCutImage(d); }},
                               {"psp", ReadPspImage},
                               {"rla", ReadRlaImage}};
    for (const auto& c : corpora) {
        const fs::path dir = fs::path(PEEKWELL_TEST_DATA) / "image" / "corpus" / c.folder;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        int files = 0, decoded = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            const auto r = c.read(bytes);
            ++files;
            if (r.Ok()) {
                ++decoded;
                EXPECT_EQ(r.Raster.Pixels.size(), size_t(r.Raster.Width) * r.Raster.Height) << entry.path();
            } else {
                EXPECT_TRUE(r.Raster.Pixels.empty()) << entry.path();
            }
        }
        // The seeds themselves are good pictures.
        EXPECT_GT(files, 0) << c.folder;
        EXPECT_GT(decoded, 0) << c.folder;
    }
}

} // namespace
