// The image box's arithmetic, free of widgets: the zoom steps, where the
// picture goes (LayoutImage), which scroll bars appear, how far they reach,
// and the drawn rectangle of a picture control.
//
//   box (frame inside)                 the picture control sits at
//   +-----------------------------+-+  (offsetX - hPos, offsetY - vPos)
//   |  client   +---------+       | |  in the client area; offsets are
//   |  (cw x ch)| picture |       |v|  non-zero only on an axis where the
//   |           | sw x sh |       |b|  picture is smaller than the client
//   |           +---------+       |a|  and centring is on; positions run
//   +-----------------------------+r|  0..range, range = max(sw - cw, 0)
//   |          h bar              | |
//   +-----------------------------+-+
#pragma once

#include <array>
#include <optional>

// The zoom percentages a step walks through, ascending.
inline constexpr std::array<int, 30> ZoomSteps{7,   10,  15,  20,  25,  30,  40,  50,  60,   70,
                                               80,  90,  100, 125, 150, 175, 200, 250, 300,  350,
                                               400, 450, 500, 600, 700, 800, 1000, 1200, 1400, 1600};

// The largest zoom the box accepts; above it (or below 0) the zoom setter
// fails with "Invalid scale value".
inline constexpr int kMaxImageZoom = 32766;

// The zoom one step in or out from `zoom`: the first step strictly greater
// (in) or strictly smaller (out); nothing at 1600 going in or at 7 and
// below going out.
std::optional<int> StepZoomValue(int zoom, bool zoomIn);

// Everything LayoutImage reads.
struct TImageLayoutInput {
    bool fitToWindow = false;
    bool fitOnlyBig = true;
    bool center = true;
    bool keepPosition = true;
    bool resetPosition = false;
    // Dragging: the scroll positions stay as they are (only clamped).
    bool holdPosition = false;
    int sourceWidth = 0, sourceHeight = 0;
    int zoom = 100;
    // The box's inner area with scroll bars counted in, and the bars' size.
    int boxWidth = 0, boxHeight = 0;
    int vBarWidth = 0, hBarHeight = 0;
    // The state before this run: client size, the picture control's place
    // in client coordinates and size, the scroll positions.
    int clientWidth = 0, clientHeight = 0;
    int imageLeft = 0, imageTop = 0, imageWidth = 0, imageHeight = 0;
    int hPos = 0, vPos = 0;
};

// What LayoutImage decides.
struct TImageLayout {
    int zoom = 100;                   // fit mode writes the fitted zoom
    int shownWidth = 0, shownHeight = 0;
    int offsetX = 0, offsetY = 0;
    bool hBar = false, vBar = false;  // scroll bars shown
    int clientWidth = 0, clientHeight = 0;
    int hRange = 0, vRange = 0;       // largest scroll positions
    int hPos = 0, vPos = 0;
    // The picture control's left-top in client coordinates.
    int ImageLeft() const { return offsetX - hPos; }
    int ImageTop() const { return offsetY - vPos; }
};

// Places the picture: fit or zoom size, centring offsets, scroll bars and
// positions; with keepPosition (and no reset) the picture point that was at
// the centre of the view stays there.
TImageLayout LayoutImage(const TImageLayoutInput& in);

// The rectangle a picture control draws its picture into.
struct TDrawRect {
    int left = 0, top = 0, width = 0, height = 0;
};
TDrawRect DrawRect(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight, bool stretch,
                   bool proportional, bool center);

// One page of scrolling along an axis of `extent` pixels.
inline int PageStep(int extent)
{
    return extent - 20 > extent / 3 * 2 ? extent - 20 : extent / 3 * 2;
}
