// Rectangle helpers of USER that draw (FillRect, FrameRect, InvertRect,
// DrawFocusRect) and the plain RECT arithmetic.
#include "gdi/gdi_private.h"

// Paints filled rectangles, one-pixel frames and inverted areas on a device context, and does
// plain arithmetic on RECT values. The drawing calls turn the handle into a DC object and a
// Target, prepare a Fill and end in fillRectangle, once for a whole area or once per edge of a
// frame. RECTs are half-open: right and bottom lie just outside, so a rectangle is empty once left
// reaches right or top reaches bottom.
static bool emptyRect(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

static void fillWhole(const Target& t, const RECT& r, const Fill& fill) {
    fillRectangle(t, r, fill);
}

// The strips never overlap, because the side ones run from top + 1 to bottom - 1 and leave the
// corners to the rows. DrawFocusRect depends on this: a pixel XORed twice would return to its old
// value. For {0, 0, 4, 3} the strips are {0, 0, 4, 1}, {0, 2, 4, 3}, {0, 1, 1, 2} and {3, 1, 4,
// 2}.
static void frame(const Target& t, const RECT& r, const Fill& fill) {
    if (emptyRect(r)) return;
    fillRectangle(t, RECT{r.left, r.top, r.right, (INT)(r.top + 1)}, fill);
    // At a height of one, the top row is already the whole frame.
    if (r.bottom - r.top < 2) return;
    fillRectangle(t, RECT{r.left, (INT)(r.bottom - 1), r.right, r.bottom}, fill);
    fillRectangle(t, RECT{r.left, (INT)(r.top + 1), (INT)(r.left + 1), (INT)(r.bottom - 1)}, fill);
    if (r.right - r.left >= 2)
        fillRectangle(t, RECT{(INT)(r.right - 1), (INT)(r.top + 1), r.right, (INT)(r.bottom - 1)}, fill);
}

// FillRect and FrameRect paint with the brush as it is, whatever the DC's
// drawing mode.
static INT paintWithBrush(HDC handle, const RECT* rect, HBRUSH brush,
                          void (*paint)(const Target&, const RECT&, const Fill&)) {
    DcObject* dc = dcOf(handle);
    Target t;
    Fill brushed;
    // brushFill needs the DC, so it comes last; any failure returns 0 before anything is painted.
    if (!rect || !dc || !targetOf(dc, &t) || !brushFill(dc, brush, R2_COPYPEN, &brushed)) return 0;
    paint(t, *rect, brushed);
    return 1;
}

INT FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    return paintWithBrush(handle, rect, brush, fillWhole);
}
INT FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    return paintWithBrush(handle, rect, brush, frame);
}

void InvertRect(HDC handle, const RECT* rect) {
    DcObject* dc = dcOf(handle);
    Target t;
    if (!rect || !dc || !targetOf(dc, &t)) return;
    Fill fill;
    fill.rop2 = R2_NOT;
    fillRectangle(t, *rect, fill);
}

// Every other pixel of the frame is inverted, in a checkerboard tied to the
// DC's origin, so a second call takes the frame away again.
void DrawFocusRect(HDC handle, const RECT* rect) {
    DcObject* dc = dcOf(handle);
    Target t;
    if (!rect || !dc || !targetOf(dc, &t)) return;
    Fill fill;
    fill.rop2 = R2_XORPEN;
    fill.solid = false;
    fill.width = fill.height = 2;
    // Pattern rows lie 8 entries apart, so 0 and 9 are one diagonal of the 2 x 2 cell. XOR with
    // the full mask flips a pixel, XOR with 0 keeps it.
    fill.pels[0] = fill.pels[9] = pelMask(t.surface->format);
    fill.pels[1] = fill.pels[8] = 0;
    t.patternOrigin = POINT{(INT)(dc->origin.x), (INT)(dc->origin.y)};
    frame(t, *rect, fill);
}

void SetRect(RECT* rect, INT left, INT top, INT right, INT bottom) {
    if (rect) *rect = RECT{left, top, right, bottom};
}
void SetRectEmpty(RECT* rect) {
    SetRect(rect, 0, 0, 0, 0);
}
void CopyRect(RECT* dest, const RECT* src) {
    if (dest && src) *dest = *src;
}
BOOL IsRectEmpty(const RECT* rect) {
    return !rect || emptyRect(*rect);
}
BOOL PtInRect(const RECT* rect, POINT p) {
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Disjoint inputs give crossed edges, which become all zeros: {0, 0, 2, 2} with {5, 5, 7, 7}
    // first yields {5, 5, 2, 2}.
    if (emptyRect(r)) r = RECT{0, 0, 0, 0};
    *dest = r;
    return !emptyRect(r);
}

BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    // An empty operand is ignored, as its coordinates would otherwise stretch the result.
    if (emptyRect(*a) || emptyRect(*b)) {
        *dest = emptyRect(*a) ? *b : *a;
        if (emptyRect(*dest)) *dest = RECT{0, 0, 0, 0};
        return !emptyRect(*dest);
    }
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    return TRUE;
}

void OffsetRect(RECT* rect, INT dx, INT dy) {
    if (!rect) return;
    rect->left = (INT)(rect->left + dx);
    rect->right = (INT)(rect->right + dx);
    rect->top = (INT)(rect->top + dy);
    rect->bottom = (INT)(rect->bottom + dy);
}

// Each side moves, so the width changes by 2 * dx. Negative amounts can cross the edges: {0, 0, 4,
// 4} by -3 becomes {3, 3, 1, 1}, which counts as empty.
void InflateRect(RECT* rect, INT dx, INT dy) {
    if (!rect) return;
    rect->left = (INT)(rect->left - dx);
    rect->right = (INT)(rect->right + dx);
    rect->top = (INT)(rect->top - dy);
    rect->bottom = (INT)(rect->bottom + dy);
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
