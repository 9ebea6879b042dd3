// The facts read from a GIF's blocks and the rule they feed: when a GIF is
// drawn transparent.
#include <gtest/gtest.h>

#include "GifBytes.h"
#include "image/core/GifInfo.h"

namespace {

TEST(GifInfoTest, CountsFramesAndFindsTransparency)
{
    TGifInfo still = ReadGifInfo(GifBytes({{true, false, 1}}));
    EXPECT_TRUE(still.valid);
    EXPECT_EQ(still.frameCount, 1);
    EXPECT_FALSE(still.anyTransparent);
    EXPECT_FALSE(still.truncated);

    TGifInfo clear = ReadGifInfo(GifBytes({{true, true, 1}}));
    EXPECT_TRUE(clear.anyTransparent);
    EXPECT_TRUE(clear.firstHasTransparent);
    EXPECT_EQ(clear.firstTransparentRgb, 0xFF0000u) << "index 0 is red";

    // Transparency only on the third frame still counts.
    TGifInfo anim = ReadGifInfo(GifBytes({{true, false, 0}, {false, false, 1}, {true, true, 0}}));
    EXPECT_EQ(anim.frameCount, 3);
    EXPECT_TRUE(anim.anyTransparent);
    EXPECT_FALSE(anim.firstHasTransparent);
}

TEST(GifInfoTest, DamagedDataGivesWhatWasRead)
{
    std::vector<uint8_t> bytes = GifBytes({{true, false, 0}, {true, true, 1}});
    bytes.resize(bytes.size() - 8);  // into the second frame's data
    const TGifInfo cut = ReadGifInfo(bytes);
    EXPECT_TRUE(cut.valid);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.frameCount, 1);
    EXPECT_TRUE(cut.anyTransparent);

    EXPECT_FALSE(ReadGifInfo(std::vector<uint8_t>{'G', 'I', 'F'}).valid);
    EXPECT_FALSE(ReadGifInfo(std::vector<uint8_t>(64, 0xFF)).valid);
    std::vector<uint8_t> header = GifBytes({{true, false, 0}});
    header.resize(15);  // inside the colour table
    EXPECT_TRUE(ReadGifInfo(header).truncated);
}

TEST(GifInfoTest, TransparencyRule)
{
    struct Row {
        int frames;
        bool declares, mediaTransparent, expected;
    } rows[] = {
        {1, false, false, false}, {1, true, false, false},  // a still GIF is opaque...
        {1, false, true, true},   {1, true, true, true},    // ...unless the option is on
        {3, false, false, false}, {3, true, false, true},   // animated and transparent
        {3, false, true, true},   {3, true, true, true},
    };
    for (const Row& r : rows) {
        TGifInfo info;
        info.frameCount = r.frames;
        info.anyTransparent = r.declares;
        EXPECT_EQ(GifDrawTransparent(info, r.mediaTransparent), r.expected)
            << r.frames << " frames, declares " << r.declares << ", option " << r.mediaTransparent;
    }
}

}  // namespace
