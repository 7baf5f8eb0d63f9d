// The SDL host's cursors: system cursors by IDC_ number, the program's own
// cursors as colour cursors, and those with inverted pixels drawn in
// software over the frame, because no SDL backend can invert.
#include <cstring>

#include "host/sdl/sdlhost.h"

struct SystemCursorName {
    int idc;
    SDL_SystemCursor cursor;
};

// IDC_UPARROW and IDC_ICON have no SDL counterpart and show the arrow.
static const SystemCursorName systemCursorNames[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},     {32513, SDL_SYSTEM_CURSOR_IBEAM},    {32514, SDL_SYSTEM_CURSOR_WAIT},
    {32515, SDL_SYSTEM_CURSOR_CROSSHAIR}, {32516, SDL_SYSTEM_CURSOR_ARROW},    {32640, SDL_SYSTEM_CURSOR_SIZEALL},
    {32641, SDL_SYSTEM_CURSOR_ARROW},     {32642, SDL_SYSTEM_CURSOR_SIZENWSE}, {32643, SDL_SYSTEM_CURSOR_SIZENESW},
    {32644, SDL_SYSTEM_CURSOR_SIZEWE},    {32645, SDL_SYSTEM_CURSOR_SIZENS},
};
#define SYSTEM_CURSOR_COUNT 11
static_assert(sizeof systemCursorNames / sizeof systemCursorNames[0] == SYSTEM_CURSOR_COUNT);

static SDL_SystemCursor systemCursorOf(int idc) {
    for (const SystemCursorName& n : systemCursorNames)
        if (n.idc == idc) return n.cursor;
    return SDL_SYSTEM_CURSOR_ARROW;
}

SDL_Cursor* SdlHost::systemCursor(int idc) {
    SDL_Cursor*& c = systemCursors_[idc];
    if (!c) c = SDL_CreateSystemCursor(systemCursorOf(idc));
    return c;
}

static uint32_t argbOf(uint8_t kind) {
    switch (kind) {
    case CursorBlack: return 0xFF000000;
    case CursorWhite: return 0xFFFFFFFF;
    default: return 0;
    }
}

static std::string shapeKey(const CursorShape& shape) {
    std::string key((const char*)shape.pixels, sizeof shape.pixels);
    key += (char)shape.hotX;
    key += (char)shape.hotY;
    return key;
}

// A shape without inverted pixels, scaled like the windows it is shown over.
SDL_Cursor* SdlHost::colorCursor(const CursorShape& shape) {
    SDL_Cursor*& c = colorCursors_[shapeKey(shape)];
    if (c) return c;
    int size = CURSOR_SIZE * scale_;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    uint32_t argb[CURSOR_SIZE * CURSOR_SIZE];
    for (int i = 0; i < CURSOR_SIZE * CURSOR_SIZE; ++i) argb[i] = argbOf(shape.pixels[i]);
    blitScaled(argb, CURSOR_SIZE, (uint32_t*)s->pixels, s->pitch / 4, CURSOR_SIZE, CURSOR_SIZE, scale_);
    c = SDL_CreateColorCursor(s, shape.hotX * scale_, shape.hotY * scale_);
    SDL_FreeSurface(s);
    return c;
}

SDL_Rect SdlHost::cursorRect() const {
    return SDL_Rect{mouseX_ - softShape_.hotX, mouseY_ - softShape_.hotY, CURSOR_SIZE, CURSOR_SIZE};
}

// Takes the software cursor off its old place and puts it at the new one
// (window 0: the mouse left our windows).
void SdlHost::moveSoftCursor(uint32_t window, int x, int y) {
    SdlWindow* old = softDrawn_ ? find(mouseWindow_) : nullptr;
    SDL_Rect oldRect = cursorRect();
    softDrawn_ = false;
    mouseWindow_ = window;
    mouseX_ = x;
    mouseY_ = y;
    if (old) refresh(*old, oldRect);
    SdlWindow* now = softCursor_ ? find(window) : nullptr;
    softDrawn_ = now != nullptr;
    if (now) refresh(*now, cursorRect());
    if (old && old != now) flush(*old);
    if (now) flush(*now);
}

void SdlHost::applyCursorVisibility() {
    bool show = !softCursor_ && !cursorHidden_;
    if (show != systemShown_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    systemShown_ = show;
}

static bool sameShape(const CursorShape& a, const CursorShape& b) {
    return a.hotX == b.hotX && a.hotY == b.hotY && memcmp(a.pixels, b.pixels, sizeof a.pixels) == 0;
}

// Called for every WM_SETCURSOR, so an unchanged cursor costs next to nothing.
void SdlHost::setCursor(const HostCursor& cursor) {
    CursorShape shape;
    if (!cursor.system && cursor.rows) cursorShapeFromRows(cursor.rows, cursor.hotX, cursor.hotY, shape);
    bool soft = shape.inverts;
    bool sameSoft = soft && softCursor_ && sameShape(shape, softShape_);
    if (sameSoft) return;
    cursorHidden_ = !cursor.system && !cursor.rows;
    if (!soft && !cursorHidden_) {
        SDL_Cursor* c = cursor.system ? systemCursor(cursor.system) : colorCursor(shape);
        if (c && c != SDL_GetCursor()) SDL_SetCursor(c);
    }
    softCursor_ = soft;
    if (soft) softShape_ = shape;
    moveSoftCursor(mouseWindow_, mouseX_, mouseY_);
    applyCursorVisibility();
}
