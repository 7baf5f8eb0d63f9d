// Drawing primitives through the DC's pen and brush: Rectangle, Ellipse,
// lines, polylines and polygons, single pixels.
#include <cmath>

#include "gdi/gdi_private.h"

namespace {

// What one drawing call needs, looked up once by begin. The pen and brush mean something only
// while their flags are set. The pen also carries the dash phase, so a path drawn with one Drawing
// keeps its pattern running from segment to segment.
struct Drawing {
    DcObject* dc = nullptr;
    Target target;
    PenStroke pen;
    bool hasPen = false;
    Fill brush;
    bool hasBrush = false;
};

// Fails only when the handle is no DC or there is no target to draw on. A null pen or brush is no
// failure: its flag stays false and the caller leaves that part out.
bool begin(HDC handle, Drawing* d) {
    d->dc = dcOf(handle);
    if (!d->dc || !targetOf(d->dc, &d->target)) return false;
    d->hasPen = penStroke(d->dc, &d->pen);
    d->hasBrush = dcBrushFill(d->dc, &d->brush);
    return true;
}

// Lets callers give the corners in any order: (10, 5, 2, 8) becomes left 2, top 5, right 10,
// bottom 8.
RECT normalized(INT left, INT top, INT right, INT bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

bool emptyRect(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// The path of a one-pixel frame: every pixel once, the style running on
// around the corners.
void thinFrame(Drawing& d, const RECT& r) {
    // Right and bottom are exclusive, so the corner pixels lie one inside them. strokeLine leaves
    // out its end point, so each side stops short of the corner where the next one starts. A 4 by
    // 3 frame gets 3 + 2 + 3 + 2 = 10 pixels, none twice.
    POINT a{r.left, r.top}, b{(INT)(r.right - 1), r.top}, c{(INT)(r.right - 1), (INT)(r.bottom - 1)},
        e{r.left, (INT)(r.bottom - 1)};
    // Walking all four sides of a one-pixel strip would go along it and back again, and a pen with
    // R2_XORPEN would erase itself. A single line to the exclusive edge covers it once.
    if (r.right - r.left == 1) {
        strokeLine(d.target, d.pen, a, POINT{r.left, r.bottom});
    } else if (r.bottom - r.top == 1) {
        strokeLine(d.target, d.pen, a, POINT{r.right, r.top});
    } else {
        strokeLine(d.target, d.pen, a, b);
        strokeLine(d.target, d.pen, b, c);
        strokeLine(d.target, d.pen, c, e);
        strokeLine(d.target, d.pen, e, a);
    }
}

// The four strips don't overlap: top and bottom take the full width, and the sides only the rows
// between them. Raster operations that depend on the old pixel therefore act once. With no
// interior left, the whole outer rectangle is pen.
void bandFrame(Drawing& d, const RECT& outer, const RECT& inner) {
    if (emptyRect(inner)) {
        fillRectangle(d.target, outer, d.pen.on);
        return;
    }
    fillRectangle(d.target, RECT{outer.left, outer.top, outer.right, inner.top}, d.pen.on);
    fillRectangle(d.target, RECT{outer.left, inner.bottom, outer.right, outer.bottom}, d.pen.on);
    fillRectangle(d.target, RECT{outer.left, inner.top, inner.left, inner.bottom}, d.pen.on);
    fillRectangle(d.target, RECT{inner.right, inner.top, outer.right, inner.bottom}, d.pen.on);
}

// A wide pen is centred on the outline through the corner pixels, except
// PS_INSIDEFRAME, which stays inside the rectangle.
void frameRects(const RECT& r, const PenStroke& pen, RECT* outer, RECT* inner) {
    int w = pen.width;
    if (w <= 1 || pen.insideFrame) {
        *outer = r;
        *inner = RECT{(INT)(r.left + w), (INT)(r.top + w), (INT)(r.right - w), (INT)(r.bottom - w)};
        return;
    }
    // For {10, 10, 20, 20} and width 3, half is 1, outer is {9, 9, 21, 21} and inner {12, 12, 18,
    // 18}, so the band is 3 pixels on each side. An even width puts its extra pixel to the left
    // and above.
    int half = w / 2;
    *outer =
        RECT{(INT)(r.left - half), (INT)(r.top - half), (INT)(r.right - 1 - half + w), (INT)(r.bottom - 1 - half + w)};
    *inner =
        RECT{(INT)(r.left - half + w), (INT)(r.top - half + w), (INT)(r.right - 1 - half), (INT)(r.bottom - 1 - half)};
}

// ---- Ellipses -----------------------------------------------------------------------------
struct Span {
    int x0 = 0, x1 = 0;  // [x0, x1); empty when x0 >= x1
    bool empty() const { return x0 >= x1; }
};

// Plain division rounds toward zero, which would be wrong left of or above the origin: -3 must
// give -2, not -1.
int64_t floorHalf(int64_t v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// Pixels whose centres lie inside the ellipse inscribed in r.
std::vector<Span> ellipseSpans(const RECT& r) {
    // The penless path of Ellipse passes a rectangle shrunk by one, so the height can be -1. The
    // clamp keeps it from becoming a huge size.
    std::vector<Span> rows((size_t)std::max(0, r.bottom - r.top));
    int64_t a = r.right - r.left, b = r.bottom - r.top;
    // Everything is in doubled coordinates, which keeps pixel centres whole: the centre of row y
    // is 2y + 1, and cx2 and cy2 are twice the ellipse's centre.
    int64_t cx2 = r.left + r.right, cy2 = r.top + r.bottom;
    for (int y = r.top; y < r.bottom; y++) {
        int64_t yy = 2 * y + 1 - cy2;
        int64_t q = a * a * (b * b - yy * yy);  // X^2 * b^2 <= q, X = 2x + 1 - cx2
        if (q < 0) continue;
        // The floating-point root is only a first estimate. The two loops move it to the largest
        // whole X that meets the integer test, so rounding can't shift the edge.
        int64_t xmax = (int64_t)std::sqrt((double)q / (double)(b * b));
        while (xmax * xmax * b * b > q) xmax--;
        while ((xmax + 1) * (xmax + 1) * b * b <= q) xmax++;
        // For {0, 0, 4, 4} and y = 0, yy is -3, q is 112 and xmax is 2, so 2x runs from 1 to 5.
        // Rounding inward gives pixels 1 and 2, the span [1, 3).
        int64_t lo = -xmax + cx2 - 1, hi = xmax + cx2 - 1;  // 2x within [lo, hi]
        rows[(size_t)(y - r.top)] = Span{(int)-floorHalf(-lo), (int)floorHalf(hi) + 1};
    }
    return rows;
}

// The pixels all of whose four neighbours are inside too.
std::vector<Span> erode(const std::vector<Span>& rows) {
    std::vector<Span> out(rows.size());
    // The first and last rows have no neighbour on one side and so stay empty.
    for (size_t y = 1; y + 1 < rows.size(); y++) {
        const Span &up = rows[y - 1], &mid = rows[y], &down = rows[y + 1];
        if (up.empty() || mid.empty() || down.empty()) continue;
        // The middle row loses a pixel at each end for the left and right neighbours, and the rows
        // above and below limit it further. The ends may cross, which counts as empty.
        out[y] = Span{std::max({mid.x0 + 1, up.x0, down.x0}), std::min({mid.x1 - 1, up.x1, down.x1})};
    }
    return out;
}

void fillSpans(const Target& t, int top, const std::vector<Span>& rows, const Fill& fill) {
    for (size_t i = 0; i < rows.size(); i++)
        if (!rows[i].empty()) fillSpan(t, top + (int)i, rows[i].x0, rows[i].x1, fill);
}

// Both lists must have the same number of rows, and inner must lie within outer. A row without
// interior, such as the top one, is pen from end to end. Otherwise only the parts left and right
// of the interior are drawn.
void outlineSpans(const Target& t, int top, const std::vector<Span>& outer, const std::vector<Span>& inner,
                  const Fill& fill) {
    for (size_t i = 0; i < outer.size(); i++) {
        const Span &o = outer[i], &n = inner[i];
        if (o.empty()) continue;
        if (n.empty()) {
            fillSpan(t, top + (int)i, o.x0, o.x1, fill);
            continue;
        }
        fillSpan(t, top + (int)i, o.x0, n.x0, fill);
        fillSpan(t, top + (int)i, n.x1, o.x1, fill);
    }
}

// ---- Polygons -------------------------------------------------------------------------------
// Alternate (even-odd) filling at pixel centres.
void fillPolygon(const Target& t, const POINT* p, int count, const Fill& fill) {
    // Needs at least one point, which Polygon ensures. The bottom row is exclusive, since its
    // centre lies below every vertex.
    int top = p[0].y, bottom = p[0].y;
    for (int i = 1; i < count; i++) {
        top = std::min<int>(top, p[i].y);
        bottom = std::max<int>(bottom, p[i].y);
    }
    std::vector<double> xs;
    for (int y = top; y < bottom; y++) {
        double cy = y + 0.5;
        xs.clear();
        for (int i = 0; i < count; i++) {
            POINT a = p[i], b = p[(i + 1) % count];
            // An edge counts only if its ends lie on different sides of the row's centre.
            // Horizontal edges never do, so the division below can't be by zero. A closed path
            // crosses a row an even number of times, so the crossings pair up.
            if ((a.y <= cy) == (b.y <= cy)) continue;
            xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / (double)(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // A pixel belongs to the span if its centre is at or right of the first crossing and left
        // of the second. Crossings at 0 and 4 give [0, 4), and shapes sharing an edge neither
        // overlap nor leave a gap.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            fillSpan(t, y, (int)std::ceil(xs[i] - 0.5), (int)std::ceil(xs[i + 1] - 0.5), fill);
    }
}

}  // namespace

BOOL Rectangle(HDC handle, INT left, INT top, INT right, INT bottom) {
    Drawing d;
    if (!begin(handle, &d)) return FALSE;
    RECT r = normalized(left, top, right, bottom);
    if (!d.hasPen) {
        // Without a pen the filled area is a pixel smaller each way.
        if (d.hasBrush) fillRectangle(d.target, RECT{r.left, r.top, (INT)(r.right - 1), (INT)(r.bottom - 1)}, d.brush);
        return TRUE;
    }
    RECT outer, inner;
    frameRects(r, d.pen, &outer, &inner);
    // The brush fills only what the frame leaves free, also for a one-pixel pen, so pen and brush
    // don't mix under raster operations such as XOR.
    if (d.hasBrush && !emptyRect(inner)) fillRectangle(d.target, inner, d.brush);
    // Dashes exist only at this width, so the thin frame goes through strokeLine, while bandFrame
    // needs just the pen's solid fill.
    if (d.pen.width <= 1) {
        if (!emptyRect(r)) thinFrame(d, r);
    } else {
        bandFrame(d, outer, inner);
    }
    return TRUE;
}

BOOL Ellipse(HDC handle, INT left, INT top, INT right, INT bottom) {
    Drawing d;
    if (!begin(handle, &d)) return FALSE;
    RECT r = normalized(left, top, right, bottom);
    if (!d.hasPen) {
        if (d.hasBrush)
            fillSpans(d.target, r.top, ellipseSpans(RECT{r.left, r.top, (INT)(r.right - 1), (INT)(r.bottom - 1)}),
                      d.brush);
        return TRUE;
    }
    std::vector<Span> outer = ellipseSpans(r), inner = outer;
    // Each pass peels off one layer of pixels, so the outline grows inward to the pen's width and
    // stays inside the rectangle, with or without PS_INSIDEFRAME.
    for (int i = 0; i < std::max(1, d.pen.width); i++) inner = erode(inner);
    if (d.hasBrush) fillSpans(d.target, r.top, inner, d.brush);
    outlineSpans(d.target, r.top, outer, inner, d.pen.on);
    return TRUE;
}

BOOL LineTo(HDC handle, INT x, INT y) {
    Drawing d;
    if (!begin(handle, &d)) return FALSE;
    POINT from = d.dc->state.position, to{x, y};
    if (d.hasPen) strokeLine(d.target, d.pen, from, to);
    // The position moves even when there is no pen. The end pixel is left undrawn, so a following
    // LineTo starts on it and draws it once.
    d.dc->state.position = to;
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, INT count) {
    Drawing d;
    if (!begin(handle, &d) || !points || count < 2) return FALSE;
    // The segments share d.pen, so dashes run on through the joints. The last point isn't drawn,
    // and the DC's current position is neither used nor moved.
    for (int i = 0; d.hasPen && i + 1 < count; i++) strokeLine(d.target, d.pen, points[i], points[i + 1]);
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, INT count) {
    Drawing d;
    if (!begin(handle, &d) || !points || count < 2) return FALSE;
    if (d.hasBrush) fillPolygon(d.target, points, count, d.brush);
    // The pen goes over the filled area. The modulo joins the last point back to the first, so
    // callers needn't repeat it.
    for (int i = 0; d.hasPen && i < count; i++) strokeLine(d.target, d.pen, points[i], points[(i + 1) % count]);
    return TRUE;
}

static bool pixelVisible(DcObject* dc, const Target& t, int x, int y) {
    // The clip rectangles are in surface coordinates, so the target's offset is added before
    // comparing.
    for (const RECT& r : dc->clip)
        if (x + t.dx >= r.left && x + t.dx < r.right && y + t.dy >= r.top && y + t.dy < r.bottom) return true;
    return false;
}

COLORREF SetPixel(HDC handle, INT x, INT y, COLORREF colour) {
    DcObject* dc = dcOf(handle);
    Target t;
    if (!dc || !targetOf(dc, &t) || !pixelVisible(dc, t, x, y)) return CLR_INVALID;
    Fill fill;
    solidFill(dc, colour, R2_COPYPEN, &fill);
    fillSpan(t, y, x, x + 1, fill);
    // The result is the colour the surface really holds, converted back from the stored pixel, and
    // it can differ from the one asked for when the format has few colours.
    return colorrefOf(pelToRgb(t.surface->format, fill.pel));
}

COLORREF GetPixel(HDC handle, INT x, INT y) {
    DcObject* dc = dcOf(handle);
    Target t;
    if (!dc || !targetOf(dc, &t) || !pixelVisible(dc, t, x, y)) return CLR_INVALID;
    uint32_t pel;
    // Unlike fillSpan, which SetPixel hands the caller's coordinates, this read takes surface
    // coordinates, so the offset is added here. The visibility test before it keeps the read
    // within the clip.
    surfaceLoadRow(t.surface, x + t.dx, y + t.dy, 1, &pel);
    return colorrefOf(pelToRgb(t.surface->format, pel));
}
