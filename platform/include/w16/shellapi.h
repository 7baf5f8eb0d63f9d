// The shell's part of the platform: files dragged from the desktop and
// dropped on a window that accepts them arrive as WM_DROPFILES with an HDROP.
#pragma once

#include "w16/types.h"
#include "w16/user.h"

// Everything declared below is the interface libw16.so exports.
#pragma GCC visibility push(default)

namespace w16tag {
struct Drop;
}
typedef W16Handle<w16tag::Drop> HDROP;

// Sets or clears the window's WS_EX_ACCEPTFILES: only such a window (or a
// child of it) gets dropped files.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// File `index` of the drop, as a full DOS path in CP932, into buffer[size]
// (cut at a character boundary when it does not fit); the bytes copied. An
// index of 0xFFFF gives the number of files; a null buffer the length the
// name needs without its terminating zero. 0 for a bad handle or index.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// Where the files were dropped, in the client coordinates of the window
// that got them; TRUE when that was inside its client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Frees the drop; its handle names nothing afterwards.
void DragFinish(HDROP drop);

// Drops not finished yet (for tests: a program must finish each one).
INT W16LiveDrops(void);

#pragma GCC visibility pop
