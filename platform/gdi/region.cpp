// Rectangular regions: clip areas as lists of disjoint rectangles, and the
// region objects (CreateRectRgn) that SelectClipRgn takes.
#include "gdi/gdi_private.h"

// Keeps a clip area as a vector of rectangles and cuts, measures, classifies or moves it.
// Intersecting and subtracting build a new list and swap it in; each piece lies within the
// rectangle it came from, so disjoint input stays disjoint. An empty vector stands for an empty
// region. CreateRectRgn puts such a list into a region object and gets its handle from
// gdiAddObject.
static bool emptyRect(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

void regionIntersect(std::vector<RECT>& region, const RECT& rect) {
    std::vector<RECT> out;
    for (const RECT& r : region) {
        RECT i{std::max(r.left, rect.left), std::max(r.top, rect.top), std::min(r.right, rect.right),
               std::min(r.bottom, rect.bottom)};
        if (!emptyRect(i)) out.push_back(i);
    }
    region.swap(out);
}

// Each rectangle that overlaps `cut` leaves up to four pieces: above, below,
// and left and right of it within its band.
static void subtractOne(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
    RECT i{std::max(r.left, cut.left), std::max(r.top, cut.top), std::min(r.right, cut.right),
           std::min(r.bottom, cut.bottom)};
    if (emptyRect(i)) {
        out.push_back(r);
        return;
    }
    // Above and below take the full width, so the side pieces span only the cut's rows and nothing
    // overlaps. Cutting {2, 3, 5, 6} from {0, 0, 10, 10} leaves {0, 0, 10, 3}, {0, 6, 10, 10}, {0,
    // 3, 2, 6} and {5, 3, 10, 6}.
    if (r.top < i.top) out.push_back(RECT{r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back(RECT{r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back(RECT{i.right, i.top, r.right, i.bottom});
}

void regionSubtract(std::vector<RECT>& region, const RECT& rect) {
    if (emptyRect(rect)) return;
    std::vector<RECT> out;
    for (const RECT& r : region) subtractOne(r, rect, out);
    region.swap(out);
}

RECT regionBounds(const std::vector<RECT>& region) {
    if (region.empty()) return RECT{0, 0, 0, 0};
    // Starting from zeros instead would pull the origin into the bounds.
    RECT b = region[0];
    for (const RECT& r : region) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

// Counts rectangles, not shape: two that adjoin to form one larger rectangle are still
// COMPLEXREGION.
int regionType(const std::vector<RECT>& region) {
    if (region.empty()) return NULLREGION;
    return region.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void regionOffset(std::vector<RECT>& region, int dx, int dy) {
    for (RECT& r : region) {
        r.left = (INT)(r.left + dx);
        r.right = (INT)(r.right + dx);
        r.top = (INT)(r.top + dy);
        r.bottom = (INT)(r.bottom + dy);
    }
}

HRGN CreateRectRgn(INT left, INT top, INT right, INT bottom) {
    RegionObject* region = new RegionObject;
    // Corners may come in either order: (10, 8, 2, 3) becomes {2, 3, 10, 8}. With no width or
    // height the object is still created, holding an empty list.
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    if (!emptyRect(r)) region->rects.push_back(r);
    return HRGN(gdiAddObject(region, W16_OBJ_REGION));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) return 0;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}
