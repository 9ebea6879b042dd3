/*
 * Computes the picture's shown size either by fitting the box with the aspect kept, which also
 * yields the zoom, or by scaling the source by the zoom. In zoom mode it then decides which scroll
 * bars the overflow needs and shrinks the client by them. From there it derives centring offsets,
 * scroll ranges and positions. The view centre is captured as a fraction of the old picture before
 * anything changes, then mapped onto the new size. DrawRect and StepZoomValue are independent
 * helpers.
 */
#include "image/core/ImageLayout.h"

#include <algorithm>
#include <cmath>

// Steps are strict, so zoom 100 goes in to 125 and out to 90, while 110 goes in to 125 and out to
// 100.
std::optional<int> StepZoomValue(int zoom, bool zoomIn)
{
    if (zoomIn) {
        for (int step : ZoomSteps)
            if (step > zoom)
                return step;
    } else {
        for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it)
            if (*it < zoom)
                return *it;
    }
    return std::nullopt;
}

namespace {

// Where the view's centre lies on the picture along one axis, as a
// fraction of the picture's extent.
double CentreFraction(int client, int imageStart, int imageExtent, int position)
{
    if (imageExtent <= 0)
        return 0;
    // A non-negative start means the picture is not scrolled off the left or top, so the centre is
    // measured from where it sits; otherwise the scroll position is its hidden part. Example:
    // client 800, position 200, extent 1600 gives (400 + 200) / 1600 = 0.375.
    if (imageStart >= 0)
        return static_cast<double>(client / 2 - imageStart) / imageExtent;
    return static_cast<double>(client / 2 + position) / imageExtent;
}

// Halves go to the even neighbour (the default rounding mode).
int RoundEven(double value)
{
    // In the default mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

int KeptPosition(int shown, int client, double fraction, int offset)
{
    // An offset exists only when the picture is smaller than the client, so there is nothing to
    // scroll.
    if (offset != 0)
        return 0;
    // Example: shown 1600, client 800, fraction 0.375 gives trunc(600) − 400 = 200, capped at 800.
    // A negative result is clamped to 0 by the caller.
    return std::min(std::max(shown - client, 0), static_cast<int>(std::trunc(shown * fraction)) - client / 2);
}

}  // namespace

TImageLayout LayoutImage(const TImageLayoutInput& in)
{
    TImageLayout out;
    const bool keep = in.keepPosition && !in.resetPosition && !in.holdPosition;
    // Both fractions come from the previous state, before the new sizes replace it.
    const double fx = CentreFraction(in.clientWidth, in.imageLeft, in.imageWidth, in.hPos);
    const double fy = CentreFraction(in.clientHeight, in.imageTop, in.imageHeight, in.vPos);
    out.zoom = in.zoom;

    int sw = in.sourceWidth, sh = in.sourceHeight;
    int cw = in.boxWidth, ch = in.boxHeight;
    if (in.fitToWindow) {
        // Fit mode has no scroll range, so the client is the whole box.
        if (in.fitOnlyBig && cw >= in.sourceWidth && ch >= in.sourceHeight) {
            out.zoom = 100;
        } else if (cw > 0 && ch > 0 && in.sourceWidth > 0 && in.sourceHeight > 0) {
            const double ratio = static_cast<double>(in.sourceWidth) / in.sourceHeight;
            // Example: box 800×600, source 1600×900, ratio 1.78. Since 1.33 < 1.78 the width
            // binds: 800×450 at zoom 800 × 100 / 1600 = 50.
            if (static_cast<double>(cw) / ch >= ratio) {
                sw = static_cast<int>(std::trunc(ch * ratio));
                sh = ch;
                out.zoom = static_cast<int>(static_cast<long long>(ch) * 100 / in.sourceHeight);
            } else {
                sw = cw;
                sh = static_cast<int>(std::trunc(cw / ratio));
                out.zoom = static_cast<int>(static_cast<long long>(cw) * 100 / in.sourceWidth);
            }
        }
    } else {
        // Example: width 333 at zoom 150 is 499.5, which rounds to 500.
        sw = RoundEven(static_cast<double>(static_cast<long long>(in.sourceWidth) * in.zoom) / 100);
        sh = RoundEven(static_cast<double>(static_cast<long long>(in.sourceHeight) * in.zoom) / 100);
        // A bar appears when the picture overflows the box; one bar takes
        // room from the other axis and may bring the second bar with it.
        bool hBar = sw > cw, vBar = sh > ch;
        // Example: box 800×600, bars 17 px, picture 900×590. The horizontal bar leaves 583 rows,
        // so the vertical bar follows and the client becomes 783×583.
        if (hBar && !vBar)
            vBar = sh > ch - in.hBarHeight;
        if (vBar && !hBar)
            hBar = sw > cw - in.vBarWidth;
        out.hBar = hBar;
        out.vBar = vBar;
        if (vBar)
            cw -= in.vBarWidth;
        if (hBar)
            ch -= in.hBarHeight;
        cw = std::max(cw, 0);
        ch = std::max(ch, 0);
    }
    out.shownWidth = sw;
    out.shownHeight = sh;
    out.clientWidth = cw;
    out.clientHeight = ch;
    if (in.center) {
        out.offsetX = cw > sw ? (cw - sw) / 2 : 0;
        out.offsetY = ch > sh ? (ch - sh) / 2 : 0;
    }
    if (!in.fitToWindow) {
        // On an axis with a centring offset this sum is negative and clamps to 0; fit mode keeps
        // both ranges 0.
        out.hRange = std::max(out.offsetX + sw - cw, 0);
        out.vRange = std::max(out.offsetY + sh - ch, 0);
    }
    if (keep) {
        out.hPos = KeptPosition(sw, cw, fx, out.offsetX);
        out.vPos = KeptPosition(sh, ch, fy, out.offsetY);
    } else if (in.holdPosition) {
        out.hPos = in.hPos;
        out.vPos = in.vPos;
    }
    // With neither keep nor hold, positions start at 0.
    out.hPos = std::clamp(out.hPos, 0, out.hRange);
    out.vPos = std::clamp(out.vPos, 0, out.vRange);
    return out;
}

TDrawRect DrawRect(int pw, int ph, int cw, int ch, bool stretch, bool proportional, bool center)
{
    TDrawRect r{0, 0, pw, ph};
    // Stretch always resizes; proportional alone only shrinks a picture larger than the client.
    if (stretch || (proportional && (pw > cw || ph > ch))) {
        if (proportional && pw > 0 && ph > 0) {
            const double ratio = static_cast<double>(pw) / ph;
            // Example: picture 400×300 in 200×100 gives width 200 and height 150. That is too
            // tall, so the result becomes 133×100.
            if (pw > ph) {
                r.width = cw;
                r.height = static_cast<int>(std::trunc(cw / ratio));
                if (r.height > ch) {
                    r.width = static_cast<int>(std::trunc(ratio * ch));
                    r.height = ch;
                }
            } else {
                r.width = static_cast<int>(std::trunc(ratio * ch));
                r.height = ch;
                if (r.width > cw) {
                    r.height = static_cast<int>(std::trunc(cw / ratio));
                    r.width = cw;
                }
            }
        } else {
            r.width = cw;
            r.height = ch;
        }
    }
    if (center) {
        // Negative when an unstretched picture is larger than the client.
        r.left = (cw - r.width) / 2;
        r.top = (ch - r.height) / 2;
    }
    return r;
}
