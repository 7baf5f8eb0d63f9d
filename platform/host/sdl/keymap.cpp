// SDL key to Windows virtual-key mapping.
#include "host/sdl/keymap.h"

#include "host/host.h"
#include "w16/user.h"

// Keys of the US and Japanese layouts with no letter or digit on them; the
// codes after 0xB9 are the ones Windows gives the punctuation keys.
struct KeyName {
    // The physical position of the key, whatever the layout prints on it.
    SDL_Scancode scancode;
    // Must not be 0, which sdlKeyToVk returns for a key it does not know.
    int vk;
};

// Several keys may share one code: left and right Shift both give VK_SHIFT, and the keypad's Enter
// gives VK_RETURN like the main one. A scancode should appear once, as the search stops at its
// first match.
static const KeyName keyNames[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_NONUSHASH, 0xDC},
    {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_PERIOD, 0xBE},
    {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_F1, VK_F1},
    {SDL_SCANCODE_F2, VK_F2},
    {SDL_SCANCODE_F3, VK_F3},
    {SDL_SCANCODE_F4, VK_F4},
    {SDL_SCANCODE_F5, VK_F5},
    {SDL_SCANCODE_F6, VK_F6},
    {SDL_SCANCODE_F7, VK_F7},
    {SDL_SCANCODE_F8, VK_F8},
    {SDL_SCANCODE_F9, VK_F9},
    {SDL_SCANCODE_F10, VK_F10},
    {SDL_SCANCODE_F11, VK_F11},
    {SDL_SCANCODE_F12, VK_F12},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_KP_COMMA, VK_SEPARATOR},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
    {SDL_SCANCODE_INTERNATIONAL1, 0xE2},
    {SDL_SCANCODE_INTERNATIONAL2, 0x15},  // katakana/hiragana: VK_KANA
    {SDL_SCANCODE_INTERNATIONAL3, 0xDC},  // yen sign
    {SDL_SCANCODE_INTERNATIONAL4, 0x1C},  // henkan: VK_CONVERT
    {SDL_SCANCODE_INTERNATIONAL5, 0x1D},  // muhenkan: VK_NONCONVERT
    {SDL_SCANCODE_LANG5, 0x19},           // zenkaku/hankaku: VK_KANJI
    {SDL_SCANCODE_HELP, VK_HELP},
    {SDL_SCANCODE_SELECT, VK_SELECT},
    {SDL_SCANCODE_EXECUTE, VK_EXECUTE},
    {SDL_SCANCODE_CLEAR, VK_CLEAR},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
};
#define KEY_NAME_COUNT 67
// Adding or removing a row stops the build until the count above is changed too.
static_assert(sizeof keyNames / sizeof keyNames[0] == KEY_NAME_COUNT);

// Keypad keys: with Num Lock, without.
struct KeypadKey {
    SDL_Scancode scancode;
    // For the keypad's 7 these are VK_NUMPAD0 + 7 and VK_HOME.
    int digitVk, editVk;
};

// Holds just the keys whose meaning depends on Num Lock; the keypad's operators and Enter have a
// single code and are in keyNames.
static const KeypadKey keypadKeys[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0, VK_INSERT},  {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},   {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},      {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};
#define KEYPAD_KEY_COUNT 11
static_assert(sizeof keypadKeys / sizeof keypadKeys[0] == KEYPAD_KEY_COUNT);

// A letter or digit by what the layout puts on the key, else by position.
static int letterOrDigitVk(const SDL_Keysym& key) {
    // SDL names letter keys by their lowercase character, while virtual-key codes are the
    // uppercase ones. On a French layout the key in the US Q position has the symbol 'a' and so
    // gives 'A'.
    if (key.sym >= 'a' && key.sym <= 'z') return 'A' + (key.sym - 'a');
    // SDL numbers the top row 1 to 9 and then 0, so this range covers all ten digit keys. A digit
    // that a layout puts on another key is not taken here.
    if (key.sym >= '0' && key.sym <= '9' && key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_0)
        return (int)key.sym;
    // Reached when the layout gives no Latin letter, as a Cyrillic one does: the key in the US A
    // position still gives 'A'.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) return 'A' + (key.scancode - SDL_SCANCODE_A);
    // Serves layouts whose top row needs Shift for digits: the French key for 1 has the symbol '&'
    // but still gives '1'.
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9) return '1' + (key.scancode - SDL_SCANCODE_1);
    // Zero needs its own test because its scancode follows that of 9, and counting on from '1'
    // would give ':'.
    if (key.scancode == SDL_SCANCODE_0) return '0';
    return 0;
}

static int keypadVk(const SDL_Keysym& key) {
    // The Num Lock state comes from the key event itself, so nothing has to be remembered between
    // keys.
    for (const KeypadKey& k : keypadKeys)
        if (k.scancode == key.scancode) return (key.mod & KMOD_NUM) ? k.digitVk : k.editVk;
    return 0;
}

// Tries letters and digits, then the keypad, then the table of named keys, and returns 0 if none
// knows the key. The order matters: where a layout has M on the US semicolon key, the letter wins
// and the result is 'M' rather than 0xBA.
int sdlKeyToVk(const SDL_Keysym& key) {
    int vk = letterOrDigitVk(key);
    if (vk) return vk;
    vk = keypadVk(key);
    if (vk) return vk;
    for (const KeyName& k : keyNames)
        if (k.scancode == key.scancode) return k.vk;
    return 0;
}

// Each SDL mask covers the left and the right key, so either one sets the same host bit. Other
// state, such as Num Lock and Caps Lock, is dropped.
unsigned sdlModsToHost(Uint16 mod) {
    unsigned mods = 0;
    if (mod & KMOD_SHIFT) mods |= HOST_MOD_SHIFT;
    if (mod & KMOD_CTRL) mods |= HOST_MOD_CTRL;
    if (mod & KMOD_ALT) mods |= HOST_MOD_ALT;
    return mods;
}
