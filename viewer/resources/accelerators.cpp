// The accelerator table "KELVARO": four virtual keys for menu commands.
#include "commands.h"
#include "resources/resources.h"

#define ACCELERATOR_COUNT 4

// Alt+F4 is the key the quit item's hint calls GRPH+F4.
static const W16AccelEntry accelerators[ACCELERATOR_COUNT] = {
    {FVIRTKEY | FCONTROL, VK_F12, IDM_OPEN},
    {FVIRTKEY, VK_F12, IDM_SAVE},
    {FVIRTKEY | FALT, VK_F4, IDM_QUIT},
    {FVIRTKEY | FCONTROL, VK_INSERT, IDM_COPY},
};
static_assert(sizeof accelerators / sizeof accelerators[0] == ACCELERATOR_COUNT);

const W16NamedAccelerators kelvaroAccelerators[] = {{"KELVARO", accelerators, ACCELERATOR_COUNT}};
const WORD kelvaroAcceleratorCount = 1;
