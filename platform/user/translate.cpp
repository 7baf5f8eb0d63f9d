// TranslateMessage: a key press becomes the characters it types, WM_CHAR or
// WM_SYSCHAR: control keys, Ctrl and Alt combinations here, other keys from
// the text the host sent with the press.
#include "user/user_internal.h"

static bool held(int vk) {
    return GetKeyState((INT)vk) < 0;
}

static int letterChar(int vk, bool ctrl, bool sys) {
    if (ctrl) return vk - 'A' + 1;
    if (!sys) return 0;
    return held(VK_SHIFT) ? vk : vk - 'A' + 'a';
}

// The character a key makes here, 0 for none.
static int charFor(int vk, bool sys) {
    bool ctrl = held(VK_CONTROL);
    switch (vk) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return ctrl ? 0x0A : 0x0D;
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return (ctrl || sys) ? ' ' : 0;
    }
    if (vk >= 'A' && vk <= 'Z') return letterChar(vk, ctrl, sys);
    if (vk >= '0' && vk <= '9' && sys && !ctrl) return vk;
    return 0;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    bool sys = msg->message == WM_SYSKEYDOWN;
    if (msg->message != WM_KEYDOWN && !sys) return FALSE;
    int ch = charFor(msg->wParam, sys);
    std::string text = userTakeKeyText(msg);
    UINT message = sys ? WM_SYSCHAR : WM_CHAR;
    if (ch) {
        PostMessage(msg->hwnd, message, (WPARAM)ch, msg->lParam);
        return TRUE;
    }
    for (unsigned char c : text) PostMessage(msg->hwnd, message, (WPARAM)c, msg->lParam);
    return TRUE;
}
