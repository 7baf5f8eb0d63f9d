// A drag source for the display tests: what a file manager does when a
// file is dragged onto a window and let go, spoken in the X drag-and-drop
// protocol (XDND, version 5) on a connection of its own.
#pragma once

#include <string>

// Puts the pointer at (x, y) on the screen and drops `uriList` (text/uri-list
// lines, "file:///..." each) on the XDND-aware window under it: XdndEnter,
// XdndPosition, XdndStatus back, XdndDrop, the selection served, XdndFinished
// back. True when the target accepted and finished the drop within
// timeoutMs; otherwise false with the step that failed in *error.
bool xdndDrop(int x, int y, const std::string& uriList, int timeoutMs, std::string* error);
