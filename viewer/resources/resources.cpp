// Everything the program hands to the platform as its resources.
#include "viewer.h"
#include "resources/resources.h"

const W16Resources kelvaroResources = {
    kelvaroStrings, kelvaroStringCount, kelvaroMenus, kelvaroMenuCount, kelvaroAccelerators, kelvaroAcceleratorCount,
    kelvaroDialogs, kelvaroDialogCount, kelvaroIcons, kelvaroIconCount, kelvaroCursors,      kelvaroCursorCount,
};
