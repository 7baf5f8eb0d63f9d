// What the loader shares with its picture kinds beyond the BSAVE dump: each
// kind turns bytes into the VRAM image (and palette) the conversion reads.
#pragma once

#include "viewer.h"

// What reading the picture file found.
struct PictureRead {
    LONG length;    // the file's length
    DWORD body;     // the bytes that reached the VramImage from address 0
    BOOL accepted;  // a BSAVE header, not a forced load
    BOOL packed;    // a compressed Graph Saurus file
};

// The 7 bytes read (`got` of them) make a BSAVE header.
BOOL headerAccepted(const BYTE* header, UINT got);
// The PaletteWord of a 2-byte MSX palette entry.
WORD paletteWordOf(const BYTE* entry);
// Bytes per line of a bitmap ScreenMode: 128 for SCREEN 5 and 6, else 256.
DWORD msxLineBytes(INT screenMode);

// ---- Compressed Graph Saurus (graphsaurus.cpp) -------------------------------------
BOOL isPackedGraphSaurus(const BYTE* header, UINT got, LONG length);
// Unpacks `size` bytes of run-length data into `out`; returns the bytes written.
DWORD unpackGraphSaurus(const BYTE* data, DWORD size, BYTE* out, DWORD room);

// ---- Pattern modes, SCREEN 1 to 4 (patternmodes.cpp) --------------------------------
BOOL isPatternScreen(INT screenMode);
// Draws the dump held in vram (`size` bytes) as a 256 x 192 SCREEN 5 bitmap in
// its place and sets the 16 colours; returns 5, the ScreenMode it became.
INT drawPatternScreen(INT screenMode, BYTE* vram, DWORD size, WORD* palette);

// ---- Interlaced pairs (interlace.cpp) -------------------------------------------------
// The other file of a pair the picture at `path` belongs to, the n-th name
// to try (n from 0): `other` gets the path with its extension replaced, and
// `otherIsFirst` whether that file holds the even lines. FALSE when there is
// no n-th name.
BOOL pairPartner(LPCSTR path, INT n, LPSTR other, BOOL* otherIsFirst);
// Finds the other field of an interlaced pair beside the loaded picture (same
// length, a BSAVE header) and puts both fields in their pages of the VramImage.
BOOL loadSecondField(const OFSTRUCT* pictureOf, INT screenMode, LONG length);
