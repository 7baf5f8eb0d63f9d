// Starting and ending a platform session: which host shows the windows, and
// running a program's WinMain with a Win16 command line.
#pragma once

#include "w16/types.h"
#include "w16/user.h"

// Everything declared below is the interface libw16.so exports.
#pragma GCC visibility push(default)

struct W16Resources;

#define W16_HOST_AUTO 0  // W16_HOST from the environment, else the SDL host
#define W16_HOST_SDL 1
#define W16_HOST_HEADLESS 2

// Opens the session's host; 0 on success, -1 when no display could be opened
// (the reason is written to standard error). Sessions do not nest.
INT W16StartSession(INT host);
void W16EndSession(void);

// Builds the Win16 command line from the host arguments (joined with spaces,
// converted from UTF-8 to CP932) into a buffer of the given size.
void W16BuildCommandLine(int argc, char** argv, LPSTR buffer, INT size);

// What the platform's main() does: start a session, create the program's
// instance with its resources, call WinMain, end the session, return the
// 16-bit result as the exit code.
int W16RunProgram(int argc, char** argv, W16WinMainFn winMain, const W16Resources* resources, LPCSTR moduleName);

// Defined by each program that links the platform's main().
INT WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, INT show);
const W16Resources* W16ProgramResources(void);
LPCSTR W16ProgramModuleName(void);

#pragma GCC visibility pop
