// True-colour rendering beside KVRLIB's conversion: every MSX pixel in the
// system's own colours (no dithering, no 256-colour palette), for the front
// ends that write 24-bit pictures (kvrconv, the thumbnailer, the image loader).
#pragma once

#include <cstddef>
#include <cstdint>

#include "w16/types.h"

// Exported by libkvrlib.so beside the six conversion calls.
#pragma GCC visibility push(default)

namespace kvrtrue {

// The picture's own pixel grid for a ScreenMode (line bits included): 256 or
// 512 columns (an interlaced pair of a 256-pixel mode is 512, each pixel
// doubled) and 192, 212 or 424 lines; 0 x 0 for a ScreenMode it cannot show.
struct Grid {
    unsigned columns;
    unsigned lines;
};
Grid pictureGrid(INT screenMode);

// Renders the picture into `rgb` (width * height * 3 bytes, top row first, red
// first), each pixel showing the MSX pixel the conversion would show there:
// the same column and line maps as KVRLIB's rows. `palette` holds 16
// PaletteWords (read for SCREEN 5, 6, 7, 10 and 11). False, leaving `rgb`
// alone, for arguments it cannot work with (width or height under 2).
bool render(const BYTE* vram, const WORD* palette, INT screenMode, unsigned width, unsigned height, uint8_t* rgb);

// How wide a pixel of an MSX screen looks against its height.
enum class Aspect { Square, Ntsc, Pal };

// The width the frame is shown at for a given height: square is the
// picture's own grid, 256-pixel lines look 8:7 wide on NTSC (292 for 256)
// and about 7:5 on PAL; 512-pixel lines half of that. Rounded to nearest.
double frameRatio(INT screenMode, Aspect aspect);

// The size the frame is shown at with the aspect's pixels and no MSX pixel
// lost: the grid widened (or, for 512-pixel lines, heightened) to the ratio.
Grid shownSize(INT screenMode, Aspect aspect);
// `shown` made to fit inside limit x limit, never larger.
Grid fittedSize(Grid shown, unsigned limit);

// Area-average scaling of a 24-bit picture (a box filter: each output pixel
// is the mean of the source area it covers, so thin lines and text fade
// rather than vanish), up or down on either axis.
void scaleArea(const uint8_t* from, unsigned fromWidth, unsigned fromHeight, uint8_t* to, unsigned toWidth,
               unsigned toHeight);

}  // namespace kvrtrue

#pragma GCC visibility pop
