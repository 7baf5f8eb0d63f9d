// Device contexts: memory DCs, window DCs over surfaces, information
// contexts; their selected objects, saved states and clipping.
#include <cassert>
#include <cstring>

#include "gdi/gdi_private.h"

static void selectDefaults(DcState& state) {
    selectInto(state.pen, HPEN(stockObject(BLACK_PEN)));
    selectInto(state.brush, HBRUSH(stockObject(WHITE_BRUSH)));
    selectInto(state.font, HFONT(stockObject(SYSTEM_FONT)));
    selectInto(state.palette, HPALETTE(stockObject(DEFAULT_PALETTE)));
}

static void releaseState(DcState& state) {
    selectInto(state.pen, HPEN());
    selectInto(state.brush, HBRUSH());
    selectInto(state.font, HFONT());
    selectInto(state.palette, HPALETTE());
}

// A saved state holds its objects too, so none of them can be deleted while
// RestoreDC could bring it back.
static DcState copyState(const DcState& state) {
    DcState copy = state;
    copy.pen = 0;
    copy.brush = 0;
    copy.font = 0;
    copy.palette = 0;
    selectInto(copy.pen, state.pen);
    selectInto(copy.brush, state.brush);
    selectInto(copy.font, state.font);
    selectInto(copy.palette, state.palette);
    return copy;
}

void DcObject::updateClip() {
    clip.clear();
    clipWidth = clipHeight = -1;
    if (!surface) return;
    RECT bounds{0, 0, (INT)surface->width, (INT)surface->height};
    if (type == DcType::Window) {
        bounds.left = std::max(bounds.left, area.left);
        bounds.top = std::max(bounds.top, area.top);
        bounds.right = std::min(bounds.right, area.right);
        bounds.bottom = std::min(bounds.bottom, area.bottom);
    }
    bool empty = bounds.left >= bounds.right || bounds.top >= bounds.bottom;
    if (!state.userClip) {
        if (!empty) clip.push_back(bounds);
        if (type == DcType::Window) clipWidth = surface->width, clipHeight = surface->height;
        return;
    }
    if (empty) return;
    clip = state.clip;
    regionOffset(clip, origin.x, origin.y);
    regionIntersect(clip, bounds);
}

bool targetOf(DcObject* dc, Target* target) {
    if (!dc->surface || !surfaceMakePixels(dc->surface)) return false;
    dc->touched = true;
    target->surface = dc->surface;
    target->dx = dc->origin.x - dc->state.windowOrg.x + dc->state.viewportOrg.x;
    target->dy = dc->origin.y - dc->state.windowOrg.y + dc->state.viewportOrg.y;
    target->clip = &dc->clip;
    target->patternOrigin =
        POINT{(INT)(dc->origin.x + dc->state.brushOrg.x), (INT)(dc->origin.y + dc->state.brushOrg.y)};
    return true;
}

static HDC newDc(DcType type, W16Surface* surface) {
    DcObject* dc = new DcObject;
    dc->type = type;
    dc->surface = surface;
    selectDefaults(dc->state);
    WORD handle = gdiAddObject(dc, W16_OBJ_DC);
    if (!handle) return 0;
    dc->updateClip();
    return HDC(handle);
}

// Released window DCs wait here for the next GetDC, as the display's cache
// of common DCs did: a program that takes a DC for every slice of its work
// would otherwise spend most of the pair making and freeing the object.
// The cache outlives sessions: a parked DC holds nothing of the session.
static const size_t kCachedDcs = 5;

static std::vector<WORD> cachedDcs;

static DcObject* takeCachedDc(W16Surface* surface, HDC* handle) {
    if (cachedDcs.empty()) return nullptr;
    WORD value = cachedDcs.back();
    cachedDcs.pop_back();
    DcObject* dc = gdiUnparkDc(value);
    dc->surface = surface;
    *handle = HDC(value);
    return dc;
}

// The objects a new DC holds, looked up once.
struct DefaultObjects {
    HPEN pen = HPEN(stockObject(BLACK_PEN));
    HBRUSH brush = HBRUSH(stockObject(WHITE_BRUSH));
    HFONT font = HFONT(stockObject(SYSTEM_FONT));
    HPALETTE palette = HPALETTE(stockObject(DEFAULT_PALETTE));
};

static bool holdsDefaultObjects(const DcState& state) {
    static const DefaultObjects defaults;
    return state.pen == defaults.pen && state.brush == defaults.brush && state.font == defaults.font &&
           state.palette == defaults.palette;
}

// A DC that comes back with other objects selected or states saved gives
// them all up.
static void resetChangedState(DcObject* dc) {
    releaseState(dc->state);
    for (DcState& saved : dc->saved) releaseState(saved);
    dc->saved.clear();
    dc->state = DcState{};
    selectDefaults(dc->state);
}

// Back to the state of a new window DC, holding no surface. Most DCs come
// back still holding the stock objects, which then stay selected, and
// without a clip of their own, so the area's clip may serve again.
static void resetWindowDc(DcObject* dc) {
    if (dc->saved.empty() && holdsDefaultObjects(dc->state)) {
        static_cast<DcAttributes&>(dc->state) = DcAttributes{};
        dc->state.clip.clear();
    } else {
        resetChangedState(dc);
    }
    dc->surface = nullptr;
    dc->owner = 0;
    dc->touched = false;
}

static bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static void setArea(DcObject* dc, POINT origin, const RECT& clip) {
    bool sameClip =
        dc->clipWidth == dc->surface->width && dc->clipHeight == dc->surface->height && sameRect(dc->area, clip);
    dc->origin = origin;
    dc->area = clip;
    if (!sameClip) dc->updateClip();
}

HDC gdiCreateSurfaceDC(W16Surface* surface, POINT origin, const RECT& clip, WORD owner) {
    assert(surface);
    HDC handle;
    DcObject* dc = takeCachedDc(surface, &handle);
    if (!dc) {
        handle = newDc(DcType::Window, surface);
        dc = dcOf(handle);
    }
    if (dc) {
        dc->owner = owner;
        setArea(dc, origin, clip);
    }
    return handle;
}

void gdiSetSurfaceDCArea(HDC handle, POINT origin, const RECT& clip) {
    DcObject* dc = dcOf(handle);
    if (dc && dc->type == DcType::Window) setArea(dc, origin, clip);
}

static void destroyDc(DcObject* dc, HDC handle) {
    releaseState(dc->state);
    for (DcState& saved : dc->saved) releaseState(saved);
    selectInto(dc->bitmap, HBITMAP());
    gdiRemoveObject(handle.value());
}

bool gdiReleaseSurfaceDC(HDC handle) {
    DcObject* dc = dcOf(handle);
    if (!dc || dc->type != DcType::Window) return true;
    bool touched = dc->touched;
    if (cachedDcs.size() >= kCachedDcs) {
        destroyDc(dc, handle);
        return touched;
    }
    resetWindowDc(dc);
    gdiParkDc(handle.value());
    cachedDcs.push_back(handle.value());
    return touched;
}

bool gdiSurfaceDCTouched(HDC handle) {
    DcObject* dc = dcOf(handle);
    return !dc || dc->type != DcType::Window || dc->touched;
}

HDC CreateCompatibleDC(HDC source) {
    if (source && !dcOf(source)) return 0;
    HDC handle = newDc(DcType::Memory, nullptr);
    DcObject* dc = dcOf(handle);
    if (!dc) return 0;
    HBITMAP mono = stockBitmap();
    selectInto(dc->bitmap, mono);
    dc->surface = gdiSurfaceOfBitmap(mono);
    dc->updateClip();
    return handle;
}

static bool isDisplayName(LPCSTR driver) {
    if (!driver) return false;
    static const char kDisplay[] = "DISPLAY";
    for (int i = 0; i < 8; i++) {
        char c = driver[i];
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
        if (c != kDisplay[i]) return false;
    }
    return true;
}

// The display as a whole has no surface of its own here (every window has
// one); a display DC answers questions and draws nothing.
HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    return isDisplayName(driver) ? newDc(DcType::Display, nullptr) : HDC();
}

HDC CreateIC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    return isDisplayName(driver) ? newDc(DcType::Info, nullptr) : HDC();
}

BOOL DeleteDC(HDC handle) {
    DcObject* dc = dcOf(handle);
    if (!dc || dc->type == DcType::Window) return FALSE;  // window DCs go back with ReleaseDC
    destroyDc(dc, handle);
    return TRUE;
}

INT SaveDC(HDC handle) {
    DcObject* dc = dcOf(handle);
    if (!dc) return 0;
    dc->saved.push_back(copyState(dc->state));
    return (INT)dc->saved.size();
}

BOOL RestoreDC(HDC handle, INT level) {
    DcObject* dc = dcOf(handle);
    if (!dc) return FALSE;
    int count = (int)dc->saved.size();
    int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count) return FALSE;
    while ((int)dc->saved.size() > target) {
        releaseState(dc->saved.back());
        dc->saved.pop_back();
    }
    releaseState(dc->state);
    dc->state = dc->saved.back();  // the counts move over with the handles
    dc->saved.pop_back();
    dc->updateClip();
    return TRUE;
}

// ---- Selecting objects ------------------------------------------------------------------
static HGDIOBJ selectBitmap(DcObject* dc, HBITMAP bitmap) {
    BitmapObject* object = gdiGet<BitmapObject>(bitmap.value(), W16_OBJ_BITMAP);
    if (dc->type != DcType::Memory) return 0;
    // A bitmap lives in one memory DC at a time (the stock one in any number).
    if (object->selected > 0 && !object->stock && dc->bitmap != bitmap) return 0;
    W16Surface* pixels = bitmapPixels(object);
    if (!pixels) return 0;
    HGDIOBJ old = dc->bitmap;
    selectInto(dc->bitmap, bitmap);
    dc->surface = pixels;
    dc->updateClip();
    return old;
}

static INT selectClip(DcObject* dc, RegionObject* region) {
    if (!region) {
        dc->state.userClip = false;
        dc->state.clip.clear();
    } else {
        dc->state.userClip = true;
        dc->state.clip = region->rects;
    }
    dc->updateClip();
    return (INT)regionType(dc->clip);
}

// Selects a pen, brush or font and gives back the one it replaces.
template <class H>
static HGDIOBJ swapSelection(H& slot, HGDIOBJ object) {
    HGDIOBJ old = slot;
    selectInto(slot, H(object));
    return old;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DcObject* dc = dcOf(handle);
    GdiObject* target = gdiObject(object.value(), 0);
    if (!dc || !target) return 0;
    switch (target->kind) {
    case W16_OBJ_PEN: return swapSelection(dc->state.pen, object);
    case W16_OBJ_BRUSH: return swapSelection(dc->state.brush, object);
    case W16_OBJ_FONT: return swapSelection(dc->state.font, object);
    case W16_OBJ_BITMAP: return selectBitmap(dc, HBITMAP(object));
    case W16_OBJ_REGION:
        // Win16 returns the region's type in place of a handle.
        return HGDIOBJ((WORD)selectClip(dc, static_cast<RegionObject*>(target)));
    default: return 0;  // palettes go through SelectPalette
    }
}

INT SelectClipRgn(HDC handle, HRGN region) {
    DcObject* dc = dcOf(handle);
    if (!dc) return ERROR;
    RegionObject* object = gdiGet<RegionObject>(region.value(), W16_OBJ_REGION);
    if (region && !object) return ERROR;
    return selectClip(dc, object);
}

// ---- Clipping -----------------------------------------------------------------------------
static RECT deviceRect(DcObject* dc, INT left, INT top, INT right, INT bottom) {
    int ox = dc->state.viewportOrg.x - dc->state.windowOrg.x;
    int oy = dc->state.viewportOrg.y - dc->state.windowOrg.y;
    return RECT{(INT)(std::min(left, right) + ox), (INT)(std::min(top, bottom) + oy), (INT)(std::max(left, right) + ox),
                (INT)(std::max(top, bottom) + oy)};
}

// The user clip starts as the whole area the DC can draw in.
static void startUserClip(DcObject* dc) {
    if (dc->state.userClip) return;
    dc->state.userClip = true;
    dc->state.clip = dc->clip;
    regionOffset(dc->state.clip, -dc->origin.x, -dc->origin.y);
}

// Narrows the DC's own clip by one rectangle, through `change`.
static INT changeClip(HDC handle, RECT logical, void (*change)(std::vector<RECT>&, const RECT&)) {
    DcObject* dc = dcOf(handle);
    if (!dc) return ERROR;
    startUserClip(dc);
    change(dc->state.clip, deviceRect(dc, logical.left, logical.top, logical.right, logical.bottom));
    dc->updateClip();
    return (INT)regionType(dc->clip);
}

INT IntersectClipRect(HDC handle, INT left, INT top, INT right, INT bottom) {
    return changeClip(handle, RECT{left, top, right, bottom}, regionIntersect);
}
INT ExcludeClipRect(HDC handle, INT left, INT top, INT right, INT bottom) {
    return changeClip(handle, RECT{left, top, right, bottom}, regionSubtract);
}

INT GetClipBox(HDC handle, RECT* rect) {
    DcObject* dc = dcOf(handle);
    if (!dc || !rect) return ERROR;
    Target target;
    RECT box = regionBounds(dc->clip);
    if (targetOf(dc, &target) && !dc->clip.empty()) OffsetRect(&box, (INT)-target.dx, (INT)-target.dy);
    *rect = box;
    return (INT)regionType(dc->clip);
}

// ---- Attributes ---------------------------------------------------------------------------
// Every attribute is one field of DcAttributes: these read it, or swap in a new value and give the
// old one back, and give `stale` for a handle that names no DC.
template <class T>
static T readField(HDC handle, T DcAttributes::*field, T stale) {
    DcObject* dc = dcOf(handle);
    return dc ? dc->state.*field : stale;
}
template <class T>
static T swapField(HDC handle, T DcAttributes::*field, T value, T stale) {
    DcObject* dc = dcOf(handle);
    if (!dc) return stale;
    T old = dc->state.*field;
    dc->state.*field = value;
    return old;
}

INT SetROP2(HDC handle, INT mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return (INT)swapField(handle, &DcState::rop2, (int)mode, 0);
}
INT GetROP2(HDC handle) {
    return (INT)readField(handle, &DcState::rop2, 0);
}
INT SetBkMode(HDC handle, INT mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return (INT)swapField(handle, &DcState::bkMode, (int)mode, 0);
}
INT GetBkMode(HDC handle) {
    return (INT)readField(handle, &DcState::bkMode, 0);
}
COLORREF SetBkColor(HDC handle, COLORREF colour) {
    return swapField(handle, &DcState::bkColor, colour, (COLORREF)0x80000000u);
}
COLORREF GetBkColor(HDC handle) {
    return readField(handle, &DcState::bkColor, (COLORREF)0);
}
COLORREF SetTextColor(HDC handle, COLORREF colour) {
    return swapField(handle, &DcState::textColor, colour, (COLORREF)0x80000000u);
}
COLORREF GetTextColor(HDC handle) {
    return readField(handle, &DcState::textColor, (COLORREF)0);
}

// Only MM_TEXT: logical units are pixels, as everything here draws.
INT SetMapMode(HDC handle, INT mode) {
    if (mode != MM_TEXT) return 0;
    return (INT)readField(handle, &DcState::mapMode, 0);
}
INT GetMapMode(HDC handle) {
    return (INT)readField(handle, &DcState::mapMode, 0);
}

// Points come back packed as Win16 returns them: x in the low word, y in the high word.
static DWORD packPoint(POINT p) {
    return MAKELONG((WORD)p.x, (WORD)p.y);
}

static DWORD setPoint(HDC handle, POINT DcAttributes::*field, INT x, INT y) {
    return packPoint(swapField(handle, field, POINT{x, y}, POINT{0, 0}));
}
static DWORD getPoint(HDC handle, POINT DcAttributes::*field) {
    return packPoint(readField(handle, field, POINT{0, 0}));
}

// The origins move the clip, which is kept in device coordinates.
static DWORD setOrigin(HDC handle, POINT DcAttributes::*field, INT x, INT y) {
    DWORD old = setPoint(handle, field, x, y);
    if (DcObject* dc = dcOf(handle)) dc->updateClip();
    return old;
}

DWORD SetWindowOrg(HDC handle, INT x, INT y) {
    return setOrigin(handle, &DcState::windowOrg, x, y);
}
DWORD GetWindowOrg(HDC handle) {
    return getPoint(handle, &DcState::windowOrg);
}
DWORD SetViewportOrg(HDC handle, INT x, INT y) {
    return setOrigin(handle, &DcState::viewportOrg, x, y);
}
DWORD GetViewportOrg(HDC handle) {
    return getPoint(handle, &DcState::viewportOrg);
}
DWORD SetBrushOrg(HDC handle, INT x, INT y) {
    return setPoint(handle, &DcState::brushOrg, x, y);
}
DWORD GetBrushOrg(HDC handle) {
    return getPoint(handle, &DcState::brushOrg);
}
DWORD MoveTo(HDC handle, INT x, INT y) {
    return setPoint(handle, &DcState::position, x, y);
}
DWORD GetCurrentPosition(HDC handle) {
    return getPoint(handle, &DcState::position);
}

static BOOL convertPoints(HDC handle, POINT* points, INT count, int sign) {
    DcObject* dc = dcOf(handle);
    if (!dc) return FALSE;
    if (!points || count < 0) return FALSE;
    int ox = dc->state.windowOrg.x - dc->state.viewportOrg.x;
    int oy = dc->state.windowOrg.y - dc->state.viewportOrg.y;
    for (int i = 0; i < count; i++) {
        points[i].x = (INT)(points[i].x + sign * ox);
        points[i].y = (INT)(points[i].y + sign * oy);
    }
    return TRUE;
}

BOOL DPtoLP(HDC handle, POINT* points, INT count) {
    return convertPoints(handle, points, count, 1);
}
BOOL LPtoDP(HDC handle, POINT* points, INT count) {
    return convertPoints(handle, points, count, -1);
}
