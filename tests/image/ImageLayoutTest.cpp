// The image box's arithmetic with the numbers its users meet: zoom steps,
// fit and fit-only-big, centring, scroll bars and the kept centre point.
#include <gtest/gtest.h>

#include "image/core/ImageLayout.h"

namespace {

// name becomes the test's name, and nullopt means there is no step beyond this zoom in that
// direction.
struct StepRow {
    const char* name;
    int zoom;
    bool in;
    std::optional<int> expected;
};

class StepZoomTest : public testing::TestWithParam<StepRow> {};

TEST_P(StepZoomTest, WalksTheStepTable)
{
    // A zoom between steps, such as 37, moves to its neighbours 40 or 30; zoom 0 zooms in to the
    // lowest step, 7.
    EXPECT_EQ(StepZoomValue(GetParam().zoom, GetParam().in), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepZoomTest,
                         testing::Values(StepRow{"InFrom100", 100, true, 125}, StepRow{"OutFrom100", 100, false, 90},
                                         StepRow{"InFromFitZoom37", 37, true, 40},
                                         StepRow{"OutFromFitZoom37", 37, false, 30},
                                         StepRow{"InAtTop", 1600, true, std::nullopt},
                                         StepRow{"OutAtBottom", 7, false, std::nullopt},
                                         StepRow{"OutBelowBottom", 3, false, std::nullopt},
                                         StepRow{"InFromZero", 0, true, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// The client equals the box, so there are no bars yet; each bar is 16 pixels thick.
TImageLayoutInput Box(int w, int h, int sw, int sh)
{
    TImageLayoutInput in;
    in.boxWidth = w;
    in.boxHeight = h;
    in.clientWidth = w;
    in.clientHeight = h;
    in.vBarWidth = 16;
    in.hBarHeight = 16;
    in.sourceWidth = sw;
    in.sourceHeight = sh;
    in.resetPosition = true;
    return in;
}

TEST(LayoutImageTest, FitOnlyBigKeepsASmallPictureAt100AndCentresIt)
{
    // The picture is smaller than 800 × 600, so the given zoom of 37 is replaced by 100. Centring
    // gives (800 − 300) / 2 = 250 and (600 − 200) / 2 = 200.
    TImageLayoutInput in = Box(800, 600, 300, 200);
    in.fitToWindow = true;
    in.zoom = 37;
    const TImageLayout l = LayoutImage(in);
    EXPECT_EQ(l.zoom, 100);
    EXPECT_EQ(l.shownWidth, 300);
    EXPECT_EQ(l.shownHeight, 200);
    EXPECT_EQ(l.offsetX, 250);
    EXPECT_EQ(l.offsetY, 200);
    EXPECT_FALSE(l.hBar || l.vBar);
}

TEST(LayoutImageTest, FitShrinksAWidePictureToTheWidth)
{
    // Width ratio 800 / 1600 = 0.5 against height ratio 600 / 400 = 1.5: the smaller wins, giving
    // 800 × 200 and offsetY (600 − 200) / 2 = 200.
    TImageLayoutInput in = Box(800, 600, 1600, 400);
    in.fitToWindow = true;
    const TImageLayout l = LayoutImage(in);
    EXPECT_EQ(l.shownWidth, 800);
    EXPECT_EQ(l.shownHeight, 200);
    EXPECT_EQ(l.zoom, 50);
    EXPECT_EQ(l.offsetY, 200);
}

TEST(LayoutImageTest, FitIntoARelativelyWiderWindowUsesTheHeight)
{
    // 600 / 1000 is smaller than 800 / 1000, so the side is 600, the zoom is 60 and offsetX is
    // (800 − 600) / 2 = 100.
    TImageLayoutInput in = Box(800, 600, 1000, 1000);
    in.fitToWindow = true;
    const TImageLayout l = LayoutImage(in);
    EXPECT_EQ(l.shownWidth, 600);
    EXPECT_EQ(l.shownHeight, 600);
    EXPECT_EQ(l.zoom, 60);
    EXPECT_EQ(l.offsetX, 100);
    EXPECT_EQ(l.hRange + l.vRange, 0);
}

TEST(LayoutImageTest, FitWithAnEmptyClientOrPictureKeepsSizeAndZoom)
{
    // With an empty client or an empty picture, fitting is skipped and the given zoom of 80 stays.
    TImageLayoutInput in = Box(0, 0, 500, 400);
    in.fitToWindow = true;
    in.fitOnlyBig = false;
    in.zoom = 80;
    TImageLayout l = LayoutImage(in);
    EXPECT_EQ(l.shownWidth, 500);
    EXPECT_EQ(l.zoom, 80);
    in = Box(800, 600, 0, 0);
    in.fitToWindow = true;
    in.fitOnlyBig = false;
    in.zoom = 80;
    l = LayoutImage(in);
    EXPECT_EQ(l.shownWidth, 0);
    EXPECT_EQ(l.zoom, 80);
}

TEST(LayoutImageTest, ZoomRoundsHalvesToEvenAndZeroShowsNothing)
{
    TImageLayoutInput in = Box(800, 600, 5, 3);
    // 2.5 rounds to 2 and 1.5 rounds to 2.
    in.zoom = 50;  // 2.5 x 1.5
    TImageLayout l = LayoutImage(in);
    EXPECT_EQ(l.shownWidth, 2);
    EXPECT_EQ(l.shownHeight, 2);
    in.zoom = 0;
    l = LayoutImage(in);
    EXPECT_EQ(l.shownWidth, 0);
    EXPECT_EQ(l.shownHeight, 0);
}

TEST(LayoutImageTest, ScrollBarsComeWhenThePictureOverflows)
{
    // Only taller than the box: one bar, and the width it takes is gone.
    TImageLayout l = LayoutImage(Box(800, 600, 790, 1000));
    EXPECT_TRUE(l.vBar);
    EXPECT_TRUE(l.hBar) << "790 no longer fits beside the vertical bar";
    EXPECT_EQ(l.clientWidth, 784);
    EXPECT_EQ(l.clientHeight, 584);
    EXPECT_EQ(l.hRange, 6);
    EXPECT_EQ(l.vRange, 416);
    // 700 fits in 784, so it is centred: (784 − 700) / 2 = 42.
    l = LayoutImage(Box(800, 600, 700, 1000));
    EXPECT_TRUE(l.vBar);
    EXPECT_FALSE(l.hBar);
    EXPECT_EQ(l.offsetX, 42);
    EXPECT_EQ(l.hRange, 0);
}

TEST(LayoutImageTest, WithoutCentringASmallPictureSitsTopLeft)
{
    TImageLayoutInput in = Box(800, 600, 300, 200);
    in.center = false;
    const TImageLayout l = LayoutImage(in);
    EXPECT_EQ(l.offsetX, 0);
    EXPECT_EQ(l.offsetY, 0);
    EXPECT_EQ(l.hRange + l.vRange, 0);
}

TEST(LayoutImageTest, ZoomKeepsThePointAtTheViewCentre)
{
    // 2000 x 2000 at 100 % in 816 x 616 (800 x 600 client), scrolled so the
    // view centre is picture point (1000, 700).
    TImageLayoutInput in = Box(816, 616, 2000, 2000);
    in.clientWidth = 800;
    in.clientHeight = 600;
    in.hPos = 600;
    in.vPos = 400;
    in.imageLeft = -600;
    in.imageTop = -400;
    in.imageWidth = 2000;
    in.imageHeight = 2000;
    in.resetPosition = false;
    in.zoom = 200;
    TImageLayout l = LayoutImage(in);
    EXPECT_EQ(l.hPos, 2000 - 400);
    EXPECT_EQ(l.vPos, 1400 - 300);
    // The same without keeping the position goes back to the corner.
    in.keepPosition = false;
    l = LayoutImage(in);
    EXPECT_EQ(l.hPos, 0);
    EXPECT_EQ(l.vPos, 0);
    // A drag holds the positions it set.
    in.holdPosition = true;
    in.zoom = 100;
    l = LayoutImage(in);
    EXPECT_EQ(l.hPos, 600);
    EXPECT_EQ(l.vPos, 400);
}

TEST(DrawRectTest, StretchAndProportionalFitting)
{
    struct Row {
        int pw, ph, cw, ch;
        bool stretch, proportional, center;
        TDrawRect expected;
    } rows[] = {
        {300, 200, 600, 600, true, false, false, {0, 0, 600, 600}},    // stretch fills
        {300, 200, 600, 600, true, true, true, {0, 100, 600, 400}},    // wide, centred
        {200, 300, 600, 600, true, true, false, {0, 0, 400, 600}},     // tall
        {300, 200, 600, 600, false, true, true, {150, 200, 300, 200}}, // fits: own size
        {900, 300, 600, 600, false, true, false, {0, 0, 600, 200}},    // too big: shrunk
    };
    for (const Row& r : rows) {
        const TDrawRect d = DrawRect(r.pw, r.ph, r.cw, r.ch, r.stretch, r.proportional, r.center);
        EXPECT_EQ(d.left, r.expected.left) << r.pw << "x" << r.ph;
        EXPECT_EQ(d.top, r.expected.top) << r.pw << "x" << r.ph;
        EXPECT_EQ(d.width, r.expected.width) << r.pw << "x" << r.ph;
        EXPECT_EQ(d.height, r.expected.height) << r.pw << "x" << r.ph;
    }
    // The page step keeps 20 pixels of a 600 view and 10 pixels of a 30 view.
    EXPECT_EQ(PageStep(600), 580);
    EXPECT_EQ(PageStep(30), 20);
}

}  // namespace
