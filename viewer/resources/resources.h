// The resource tables that make up kelvaroResources.
#pragma once

#include "w16/windows.h"

// Without these extern declarations a const table would be private to its own .cpp file. The
// arrays have no size here, so users need the count declared beside each.
extern const W16NamedDialog kelvaroDialogs[];
extern const WORD kelvaroDialogCount;

extern const W16NamedMenu kelvaroMenus[];
extern const WORD kelvaroMenuCount;
extern const W16NamedAccelerators kelvaroAccelerators[];
extern const WORD kelvaroAcceleratorCount;
extern const W16StringEntry kelvaroStrings[];
extern const WORD kelvaroStringCount;
extern const W16NamedPicture kelvaroIcons[];
extern const WORD kelvaroIconCount;
extern const W16NamedPicture kelvaroCursors[];
extern const WORD kelvaroCursorCount;
