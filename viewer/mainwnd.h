// What the main window's units share: the handlers its procedure calls.
#pragma once

#include "viewer.h"

// mainwnd.cpp: a picture with a palette of its own to edit is shown
BOOL paletteEditable(void);

// scrolling.cpp
void scrollOnSize(HWND hwnd);
void scrollVertically(HWND hwnd, WPARAM code, LPARAM lParam);
void scrollHorizontally(HWND hwnd, WPARAM code, LPARAM lParam);
void scrollByKey(HWND hwnd, WPARAM key);

// commands.cpp
LRESULT runCommand(HWND hwnd, WPARAM command, LPARAM lParam);
