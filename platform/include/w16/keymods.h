// Keyboard modifier bits: in the host's input events and in the scripted
// input of a headless session.
#pragma once

#define HOST_MOD_SHIFT 0x01
#define HOST_MOD_CTRL 0x02
#define HOST_MOD_ALT 0x04
