// What the main window's units share: the handlers its procedure calls.
#pragma once

#include "viewer.h"
#include "w16/shellapi.h"

// mainwnd.cpp: a picture with a palette of its own to edit is shown
BOOL paletteEditable(void);

// scrolling.cpp
void scrollOnSize(HWND hwnd);
void scrollVertically(HWND hwnd, WPARAM code, LPARAM lParam);
void scrollHorizontally(HWND hwnd, WPARAM code, LPARAM lParam);
void scrollByKey(HWND hwnd, WPARAM key);

// commands.cpp
LRESULT runCommand(HWND hwnd, WPARAM command, LPARAM lParam);
// What the open command does once a picture is chosen (vs.pictureName and
// vs.pictureOf): loading it and, when that worked, the conversion run.
void openChosenPicture(HWND hwnd);

// drop.cpp: WM_DROPFILES opens the first file as the open dialog would; a
// drop that comes while the window is busy (a conversion run, a modal
// dialog) is kept, and handlers that may have been busy pass their result
// through resumeDrop, which posts the kept drop again.
LRESULT openDroppedFile(HWND hwnd, HDROP drop);
LRESULT resumeDrop(HWND hwnd, LRESULT result);
