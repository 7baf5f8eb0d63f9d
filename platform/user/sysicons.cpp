// The system icons of message boxes and windows, drawn as text pictures
// when first asked for: the stop sign, the question, the exclamation, the
// information balloon and the application window.
#include <algorithm>
#include <cstring>

#include "user/user_internal.h"
#include "w16/resource.h"

#define ICON_SIZE 32
#define ICON_KINDS 5

struct Canvas {
    char rows[ICON_SIZE][ICON_SIZE + 1];
};

// Drawn once per process: the pictures are the same in every session.
static Canvas canvases[ICON_KINDS];
static const char* rowPointers[ICON_KINDS][ICON_SIZE];
static W16PictureTemplate pictures[ICON_KINDS];
static bool drawn = false;

// Colour letters of the picture format (IBM VGA order).
#define C_BLACK '0'
#define C_NAVY '1'
#define C_RED 'C'
#define C_YELLOW 'E'
#define C_BLUE '9'
#define C_WHITE 'F'

static void clear(Canvas& c) {
    for (auto& row : c.rows) {
        memset(row, '.', ICON_SIZE);
        row[ICON_SIZE] = 0;
    }
}

static void put(Canvas& c, int x, int y, char colour) {
    if (x >= 0 && y >= 0 && x < ICON_SIZE && y < ICON_SIZE) c.rows[y][x] = colour;
}

// A filled disc with a black rim; r2 is the squared radius times four so
// the centre can fall between pixels.
static void disc(Canvas& c, int cx2, int cy2, int r, char fill) {
    for (int y = 0; y < ICON_SIZE; y++)
        for (int x = 0; x < ICON_SIZE; x++) {
            int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
            int d = dx * dx + dy * dy;
            if (d <= 4 * r * r) put(c, x, y, d > 4 * (r - 1) * (r - 1) ? C_BLACK : fill);
        }
}

// The eight-sided stop sign: a square with its corners cut.
static void octagon(Canvas& c, char fill) {
    for (int y = 1; y < 31; y++)
        for (int x = 1; x < 31; x++) {
            const int cut = 9;
            int dx = std::min(x - 1, 30 - x), dy = std::min(y - 1, 30 - y);
            if (dx + dy < cut) continue;
            bool rim = dx == 0 || dy == 0 || dx + dy == cut;
            put(c, x, y, rim ? C_BLACK : fill);
        }
}

// Glyphs as rows of '#'.
static void glyph(Canvas& c, int x0, int y0, const char* const* rows, int count, char colour) {
    for (int y = 0; y < count; y++)
        for (int x = 0; rows[y][x]; x++)
            if (rows[y][x] == '#') put(c, x0 + x, y0 + y, colour);
}

static const char* const kQuestion[] = {
    " ##### ", "##   ##", "##   ##", "    ## ", "   ##  ", "  ##   ", "  ##   ", "       ", "  ##   ", "  ##   ",
};
static const char* const kExclaim[] = {
    "##", "##", "##", "##", "##", "##", "##", "  ", "##", "##",
};
static const char* const kInfo[] = {
    " ## ", " ## ", "    ", "### ", " ## ", " ## ", " ## ", " ## ", " ## ", "####",
};
static const char* const kStop[] = {
    " ### ##### ###  #### ", "#      #  #   # #   #", " ##    #  #   # #### ",
    "   #   #  #   # #    ", "###    #   ###  #    ",
};

static void balloon(Canvas& c, char fill) {
    disc(c, 32, 28, 13, fill);
    for (int i = 0; i < 5; i++) {  // the tail at the lower left
        put(c, 8 - i, 25 + i, C_BLACK);
        for (int x = 9 - i; x < 11; x++) put(c, x, 25 + i, x == 9 - i ? C_BLACK : fill);
    }
}

static void drawAll(void) {
    clear(canvases[0]);  // IDI_APPLICATION: a window with a navy caption
    for (int y = 3; y < 29; y++)
        for (int x = 2; x < 30; x++) {
            bool rim = y == 3 || y == 28 || x == 2 || x == 29 || y == 8;
            put(canvases[0], x, y, rim ? C_BLACK : (y < 8 ? C_NAVY : C_WHITE));
        }
    clear(canvases[1]);  // IDI_HAND
    octagon(canvases[1], C_RED);
    glyph(canvases[1], 5, 13, kStop, 5, C_WHITE);
    clear(canvases[2]);  // IDI_QUESTION
    balloon(canvases[2], C_WHITE);
    glyph(canvases[2], 13, 9, kQuestion, 10, C_NAVY);
    clear(canvases[3]);  // IDI_EXCLAMATION
    disc(canvases[3], 32, 32, 14, C_YELLOW);
    glyph(canvases[3], 15, 10, kExclaim, 10, C_BLACK);
    clear(canvases[4]);  // IDI_ASTERISK
    balloon(canvases[4], C_WHITE);
    glyph(canvases[4], 14, 9, kInfo, 10, C_BLUE);
    for (int k = 0; k < ICON_KINDS; k++) {
        for (int y = 0; y < ICON_SIZE; y++) rowPointers[k][y] = canvases[k].rows[y];
        pictures[k] = W16PictureTemplate{0, 0, rowPointers[k]};
    }
    drawn = true;
}

const W16PictureTemplate* userSystemIconPicture(int idi) {
    int k = idi - 32512;
    if (k < 0 || k >= ICON_KINDS) return nullptr;
    if (!drawn) drawAll();
    return &pictures[k];
}
