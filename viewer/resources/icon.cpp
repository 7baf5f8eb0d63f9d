// The program icon "KELVARO": a monitor showing a landscape picture above
// the letters MSX, 32 x 32 pixels in the 16 standard colours.
#include "resources/resources.h"

#define PICTURE_ROWS 32

// '0'-'F' are the 16 standard colours (0 black, 1 navy, 2 green, 7 light
// grey, 8 dark grey, 9 blue, A bright green, C bright red, E yellow,
// F white); '.' is transparent.
static const char* const iconRows[PICTURE_ROWS] = {
    "................................", ".000000000000000000000000000000.", ".0FFFFFFFFFFFFFFFFFFFFFFFFFFF80.",
    ".0F0000000000000000000000000080.", ".0F0111111111111111111111111080.", ".0F01111111111111111111EE111080.",
    ".0F0999999999999999999EEEE99080.", ".0F099999F999999999999EEEE99080.", ".0F09999FFF999999999999EE999080.",
    ".0F0999222229999992999999999080.", ".0F0992222222999922299999999080.", ".0F0922222222222222222999999080.",
    ".0F0222222222222222222222299080.", ".0F02A2A2A2A2A2A2A2A2A2A2A2A080.", ".0F0A2A2A2A2A2A2A2A2A2A2A2A2080.",
    ".0F0AAAAAAAAAAAAAAAAAAAAAAAA080.", ".0F0000000000000000000000000080.", ".0F7777777777777777777777777780.",
    ".0F7777771777171117171777777780.", ".0F7777771171171777171777777780.", ".0F7777771717171117717777CC7780.",
    ".0F7777771777177717171777777780.", ".0F7777771777171117171777777780.", ".078888888888888888888888888880.",
    ".000000000000000000000000000000.", ".............888888.............", ".............888888.............",
    "........0000000000000000........", "........0777777777777770........", "........0000000000000000........",
    "................................", "................................",
};
static_assert(sizeof iconRows / sizeof iconRows[0] == PICTURE_ROWS);

static const W16PictureTemplate icon = {0, 0, iconRows};

const W16NamedPicture kelvaroIcons[] = {{"KELVARO", &icon}};
const WORD kelvaroIconCount = 1;
