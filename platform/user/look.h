// The Windows 3.1 look that the menus, the scroll bars and the controls
// share: fills, frames, 3-D boxes, arrows, and text in the System font with
// its '&' mnemonic underlined. Internal to the window system.
#pragma once

#include <cstddef>
#include <string>

#include "w16/gdi.h"

void paintFill(HDC dc, const RECT& r, int sysColour);
void paintFillColour(HDC dc, const RECT& r, COLORREF colour);
void paintFrame(HDC dc, const RECT& r, COLORREF colour);
// A raised (or sunken) 3-D box: face, white highlight top-left, grey shadow
// bottom-right, `depth` pixels deep; sunken has the shadow top-left only.
void paint3dBox(HDC dc, const RECT& r, bool sunken, int depth);
// A push button's face: black outline with cut corners (doubled for the
// default button), white highlight and grey shadow, or sunken when pushed.
// Returns the face rectangle inside the bevel.
RECT paintPushButton(HDC dc, const RECT& r, bool pushed, bool isDefault);
// A solid triangle centred in `box`, 7 pixels at its base.
enum PaintArrow { ARROW_UP, ARROW_DOWN, ARROW_LEFT, ARROW_RIGHT };
void paintArrow(HDC dc, const RECT& box, PaintArrow direction, COLORREF colour);
// The arrow pointing down over a short bar, centred in `box` (combo box buttons).
void paintDownArrow(HDC dc, const RECT& box, COLORREF colour);

// ---- Text ---------------------------------------------------------------------------------
int textWidth(HDC dc, const char* text, size_t length);
inline int textWidth(HDC dc, const std::string& text) {
    return textWidth(dc, text.data(), text.size());
}
// '&' prefixes taken out: the text shown and the byte index in it of the
// character to underline, the mnemonic's (-1 for none).
std::string textWithoutPrefix(const std::string& text, int* underline);
// Shown text in the DC's colours and mode, with the character at byte
// `underline` underlined (-1 for none).
void paintText(HDC dc, int x, int y, const std::string& shown, int underline);
// '&'-prefixed text drawn transparently in `colour`; returns the width drawn.
int paintPrefixedText(HDC dc, int x, int y, const std::string& text, COLORREF colour);
int prefixedTextWidth(HDC dc, const std::string& text);
