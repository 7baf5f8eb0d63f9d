// Turning SDL keys into Windows virtual-key codes and modifier bits.
#pragma once

#include <SDL.h>

// The virtual-key code of a key, or 0 for keys the program has no name for.
// Letters follow the keyboard layout (the key that types 'A' is VK 'A');
// keypad keys give VK_NUMPADn with Num Lock on and the editing keys without.
int sdlKeyToVk(const SDL_Keysym& key);
// HOST_MOD_ bits of an SDL modifier state.
unsigned sdlModsToHost(Uint16 mod);
