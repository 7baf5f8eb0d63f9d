// What the fuzz targets share: a headless session with the viewer's main
// window, started once per process, a scratch folder, and checks that stop
// the run with a message when a property does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "w16/windows.h"

// Starts the session on first use, on a display of 24 bits per pixel or, for
// a target that wants its message boxes and bitmaps cheap, 8. Message boxes
// are answered at once: a forced load with fuzzAnswerForcedLoad, everything
// else with OK.
void fuzzSessionStart(int displayBits = 24);
extern int fuzzAnswerForcedLoad;  // IDYES or IDNO
// Ends an input: the record of the message boxes it saw is dropped, so that
// memory stays flat from one input to the next (a growing record would set
// off libFuzzer's leak check after every input).
void fuzzInputDone();
// A scratch folder of this process (host path).
const std::string& fuzzScratchDir();
// Writes bytes to a file of the scratch folder; returns its host path.
std::string fuzzWriteFile(const std::string& name, const uint8_t* data, size_t size);
// Fills the viewer's pictureOf and pictureName for a host path as the open
// command would; false when the path has no DOS form.
bool fuzzChoosePicture(const std::string& hostPath);

// Stops the run (a finding) when `holds` is false, saying what failed and,
// when given, on what.
void fuzzCheck(bool holds, const char* what, const std::string& detail = std::string());

// The buffers the library fills for a conversion: a logical palette and a
// header with its colours, each of the largest size, shared by the targets.
struct FuzzLibraryBuffers {
    union {
        LOGPALETTE log;
        BYTE bytes[2 * sizeof(WORD) + 256 * sizeof(PALETTEENTRY)];
    } logPalette;
    union {
        BITMAPINFO info;
        BYTE bytes[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)];
    } bmi;
};
FuzzLibraryBuffers& fuzzLibraryBuffers();

// One whole conversion of the loaded VramImage by the library, at dib[0] x
// dib[1]: the header has that size and the bit count the modes give, there
// is a palette exactly in 256-colour mode, and the bits written stay within
// what the header asks for. Everything made is released again.
void fuzzConvertLoaded(HDC dc, INT convMode, const UINT* dib);

// Live objects of the platform's tables, to prove that an input leaves
// nothing behind.
struct FuzzCounts {
    int blocks, bitmaps, palettes, brushes, pens, dcs, regions;
    bool operator==(const FuzzCounts&) const = default;
};
FuzzCounts fuzzCounts();
