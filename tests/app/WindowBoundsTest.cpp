// Window bounds from conf.ini fitted to the screens there are.
#include <gtest/gtest.h>

#include <climits>

#include "app/core/WindowBounds.h"

namespace {

TEST(WindowBoundsTest, FitsToTheScreenItOverlapsMost)
{
    // The primary screen first, a wider one to its right.
    const std::vector<TWindowBounds> screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    struct Case {
        TWindowBounds wanted, fitted;
    };
    const Case cases[] = {
        {{10, 20, 800, 600}, {10, 20, 800, 600}},                // already fine
        {{1500, 100, 800, 600}, {1500, 100, 800, 600}},          // on the second screen
        {{1200, 100, 800, 600}, {1280, 100, 800, 600}},          // mostly on the second: moved onto it
        {{400, 700, 800, 600}, {400, 424, 800, 600}},            // hanging off the primary
        {{-5000, -5000, 800, 600}, {0, 0, 800, 600}},            // off every screen: the primary
        {{INT_MAX, 0, INT_MAX, 600}, {0, 0, 1280, 600}},         // no overflow, shrunk to the screen
        {{INT_MIN, INT_MIN, INT_MIN, INT_MIN}, {0, 0, 800, 600}},
        {{100, 100, 0, -3}, {100, 100, 800, 600}},               // no size: the default
        {{1300, 10, 5000, 5000}, {1280, 0, 1920, 1080}},         // larger than its screen
    };
    for (const Case& c : cases) {
        const TWindowBounds got = FitWindowBounds(c.wanted, screens, 800, 600);
        EXPECT_EQ(got, c.fitted) << c.wanted.Left << "," << c.wanted.Top << " " << c.wanted.Width << "x"
                                 << c.wanted.Height << " -> " << got.Left << "," << got.Top << " " << got.Width
                                 << "x" << got.Height;
    }
}

TEST(WindowBoundsTest, WithoutScreensValuesAreOnlyBounded)
{
    EXPECT_EQ(FitWindowBounds({INT_MAX, INT_MIN, INT_MAX, 600}, {}, 800, 600),
              (TWindowBounds{kMaxCoordinate, -kMaxCoordinate, kMaxCoordinate, 600}));
}

}  // namespace
