// Pens: solid pens of any width, styled one-pixel pens (PS_DOT and the
// dashes), PS_NULL, and the line rasterizer they share.
#include <map>

#include "gdi/gdi_private.h"

// Dash cycles as on/off runs. PS_DOT is one pixel on, one off: the Windows
// 3.1 display drivers differ here; this is the pattern of their focus
// rectangles, and any pattern drawn twice with R2_XORPEN leaves no trace.
struct DashStyle {
    int runs[6];
    int count;
};
static const DashStyle kDashes[4] = {
    {{6, 2}, 2},              // PS_DASH
    {{1, 1}, 2},              // PS_DOT
    {{6, 2, 1, 2}, 4},        // PS_DASHDOT
    {{6, 2, 1, 2, 1, 2}, 6},  // PS_DASHDOTDOT
};
static_assert(sizeof(kDashes) / sizeof(kDashes[0]) == PS_DASHDOTDOT);

HPEN CreatePen(INT style, INT width, COLORREF colour) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return 0;
    PenObject* pen = new PenObject;
    pen->style = style;
    pen->width = width < 1 ? 1 : width;
    pen->colour = colour;
    return HPEN(gdiAddObject(pen, W16_OBJ_PEN));
}

HPEN CreatePenIndirect(const LOGPEN* log) {
    if (!log) return 0;
    return CreatePen((INT)log->lopnStyle, log->lopnWidth.x, log->lopnColor);
}

static void setDashes(PenStroke* stroke, const DashStyle& style) {
    int position = 0;
    for (int i = 0; i < style.count; i++)
        for (int j = 0; j < style.runs[i]; j++, position++)
            if (i % 2 == 0) stroke->onBits |= 1u << position;
    stroke->cycle = position;
}

bool penStroke(DcObject* dc, PenStroke* stroke) {
    const PenObject* pen = gdiGet<PenObject>(dc->state.pen.value(), W16_OBJ_PEN);
    if (!pen || pen->style == PS_NULL) return false;
    *stroke = PenStroke{};
    stroke->width = pen->width;
    stroke->insideFrame = pen->style == PS_INSIDEFRAME;
    solidFill(dc, pen->colour, dc->state.rop2, &stroke->on);
    // Styles apply to one-pixel pens only; wider ones draw solid.
    if (pen->style >= PS_DASH && pen->style <= PS_DASHDOTDOT && pen->width <= 1) {
        setDashes(stroke, kDashes[pen->style - PS_DASH]);
        stroke->gaps = dc->state.bkMode == OPAQUE;
        solidFill(dc, dc->state.bkColor, dc->state.rop2, &stroke->off);
    }
    return true;
}

namespace {

// Collects the pixels of a thin path into horizontal runs of one kind.
struct RunSink {
    const Target& target;
    PenStroke& stroke;
    int y = 0, x0 = 0, x1 = 0;
    bool on = false, open = false;

    void flush() {
        if (!open) return;
        if (on)
            fillSpan(target, y, x0, x1, stroke.on);
        else if (stroke.gaps)
            fillSpan(target, y, x0, x1, stroke.off);
        open = false;
    }
    void add(int x, int py) {
        bool pixelOn = stroke.cycle == 0 || ((stroke.onBits >> (stroke.phase % stroke.cycle)) & 1);
        stroke.phase++;
        if (open && py == y && pixelOn == on && (x == x1 || x == x0 - 1)) {
            if (x == x1)
                x1++;
            else
                x0--;
            return;
        }
        flush();
        y = py;
        x0 = x;
        x1 = x + 1;
        on = pixelOn;
        open = true;
    }
};

// Bresenham from a to b, b excluded; `visit` gets every pixel in order.
template <class Visit>
void rasterize(POINT a, POINT b, Visit visit) {
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy, x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
        visit(x, y);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// A wide pen is a square of its width moved along the path; each row of the
// result is one span, filled once.
void wideLine(const Target& target, const PenStroke& stroke, POINT a, POINT b) {
    std::map<int, std::pair<int, int>> rows;
    int w = stroke.width, half = w / 2;
    rasterize(a, b, [&](int x, int y) {
        for (int row = y - half; row < y - half + w; row++) {
            auto it = rows.find(row);
            if (it == rows.end())
                rows[row] = {x - half, x - half + w};
            else
                it->second = {std::min(it->second.first, x - half), std::max(it->second.second, x - half + w)};
        }
    });
    for (const auto& [y, span] : rows) fillSpan(target, y, span.first, span.second, stroke.on);
}

}  // namespace

void strokeLine(const Target& target, PenStroke& stroke, POINT a, POINT b) {
    if (stroke.width > 1) {
        wideLine(target, stroke, a, b);
        return;
    }
    RunSink sink{target, stroke};
    rasterize(a, b, [&](int x, int y) { sink.add(x, y); });
    sink.flush();
}
