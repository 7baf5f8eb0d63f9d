// Input: host events turned into mouse and keyboard messages, the key state,
// double clicks, mouse activation and capture.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "user/user_internal.h"
#include "w16/kernel.h"
#include "w16/text/cp932.h"

// In milliseconds, the longest time between the two presses of a double click.
static const DWORD kDoubleClickTime = 500;

// The host sends the text a key types as an event of its own right after
// the key. It waits with the key's message: TranslateMessage makes the
// characters, so a key that a menu, accelerator or dialog used up types
// nothing.
struct KeyText {
    HWND hwnd;
    WPARAM vk = 0;
    DWORD time = 0;
    std::string text;  // CP932
};
static const size_t kMaxKeyTexts = 16;  // keys no one translates are forgotten

struct LastClick {
    HWND hwnd;
    int button = 0;
    DWORD time = 0;
    POINT pos{0, 0};
    bool armed = false;
};

// ---- Host events ------------------------------------------------------------------------

static bool isInput(HostEvent::Kind kind) {
    switch (kind) {
    case HostEvent::MouseMove:
    case HostEvent::MouseDown:
    case HostEvent::MouseUp:
    case HostEvent::MouseWheel:
    case HostEvent::KeyDown:
    case HostEvent::KeyUp:
    case HostEvent::Text:
    case HostEvent::Drop: return true;
    default: return false;
    }
}

// What the host did itself is not sent back to it.
static void hostChanged(UserWindow* top, const RECT& r, bool repaint) {
    if (EqualRect(&r, &top->rect)) return;
    // Changing the rectangle can run window procedures, and the lock keeps the window's record in
    // place until hostChange has been cleared again.
    userLock(top);
    top->hostChange = true;
    userSetWindowRect(top, r, repaint);
    top->hostChange = false;
    userUnlock(top);
}

static void hostResized(UserWindow* top, int width, int height) {
    RECT r = top->rect;
    // At least one pixel each way, so a host size of 0 does not make an empty rectangle.
    r.right = (INT)(r.left + std::max(1, width));
    r.bottom = (INT)(r.top + std::max(1, height));
    hostChanged(top, r, true);
}

static void hostMoved(UserWindow* top, int x, int y) {
    RECT r = top->rect;
    OffsetRect(&r, (INT)(x - r.left), (INT)(y - r.top));
    hostChanged(top, r, false);
}

// A disabled window hands the activation to the window that disabled it.
static UserWindow* enabledPopupOf(UserWindow* top) {
    if (!(top->style & WS_DISABLED)) return top;
    for (HWND h : userTopLevelWindows()) {
        UserWindow* t = userWindow(h);
        if (t && t->owner == top->hwnd && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) return t;
    }
    return nullptr;
}

// ---- Keys held while the keyboard moves between our windows -----------------------------

// When the host moves the keyboard from one of the program's windows to
// another (a popup taking it), it lets go of the keys held on the first and
// presses them again on the second at once. Those presses are the same keys
// held on, so they come as repeats: Alt held is no new press in a menu.
static const uint32_t kFocusMoveMs = 50;

// Everything input keeps for the session; a new session starts from a fresh one.
static struct InputState {
    std::deque<HostEvent> raw;
    BYTE keyState[256] = {};
    POINT cursor{0, 0};
    HWND capture;
    bool altAlone = false, altTapped = false;
    std::deque<KeyText> keyTexts;
    LastClick lastClick;
    std::vector<int> releasedKeys;  // the key releases just before, in a row
    uint32_t releasedTime = 0;
    std::vector<int> carriedKeys;  // released as the keyboard left one of our windows
    uint32_t carriedTime = 0;
} input;

static void noteRelease(const HostEvent& e) {
    if (e.time - input.releasedTime > kFocusMoveMs) input.releasedKeys.clear();
    input.releasedKeys.push_back(e.vk);
    input.releasedTime = e.time;
    input.carriedKeys.clear();
}

static void notePress(HostEvent& e) {
    auto it = std::find(input.carriedKeys.begin(), input.carriedKeys.end(), e.vk);
    bool carried = it != input.carriedKeys.end() && e.time - input.carriedTime <= kFocusMoveMs;
    if (carried) {
        e.repeat = true;
        input.carriedKeys.erase(it);
    } else {
        input.carriedKeys.clear();
    }
    input.releasedKeys.clear();
}

static void noteKeyboardLeft(const HostEvent& e) {
    input.carriedKeys.clear();
    if (e.time - input.releasedTime <= kFocusMoveMs) input.carriedKeys.swap(input.releasedKeys);
    input.releasedKeys.clear();
    input.carriedTime = e.time;
}

static void noteHeldKeys(HostEvent& e) {
    switch (e.kind) {
    case HostEvent::KeyUp: noteRelease(e); break;
    case HostEvent::KeyDown: notePress(e); break;
    case HostEvent::FocusOut: noteKeyboardLeft(e); break;
    default: break;
    }
}

void userTakeHostEvent(const HostEvent& hostEvent) {
    HostEvent event = hostEvent;
    noteHeldKeys(event);
    if (isInput(event.kind)) {
        input.raw.push_back(event);
        return;
    }
    UserWindow* top = userWindowOfHost(event.window);
    if (!top) return;
    switch (event.kind) {
    case HostEvent::Close:
        if (!top->menuPopup) PostMessage(top->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case HostEvent::FocusIn:
        userHostFocusIn();
        if (UserWindow* a = top->menuPopup ? nullptr : enabledPopupOf(top)) userActivate(a, false);
        break;
    case HostEvent::FocusOut: userHostFocusOut(top); break;
    case HostEvent::Resize: hostResized(top, event.x, event.y); break;
    case HostEvent::Move: hostMoved(top, event.x, event.y); break;
    case HostEvent::Expose:
        userMarkDirty(top,
                      RECT{0, 0, (INT)(top->rect.right - top->rect.left), (INT)(top->rect.bottom - top->rect.top)});
        break;
    default: break;
    }
}

bool userHasRawInput(void) {
    return !input.raw.empty();
}

bool userPopRawInput(HostEvent& event) {
    if (input.raw.empty()) return false;
    event = input.raw.front();
    input.raw.pop_front();
    return true;
}

POINT userEventScreenPoint(const HostEvent& event) {
    UserWindow* top = userWindowOfHost(event.window);
    // Host positions count from the window's corner: 20,30 in a window at 100,50 is 120,80 on the
    // screen. Without a window they are taken as screen positions already.
    if (!top) return POINT{(INT)event.x, (INT)event.y};
    return POINT{(INT)(top->rect.left + event.x), (INT)(top->rect.top + event.y)};
}

POINT userCursorScreen(void) {
    return input.cursor;
}

// ---- Key state -------------------------------------------------------------------------------

static void setKey(int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    if (down && !(input.keyState[vk] & 0x80)) input.keyState[vk] ^= 0x01;
    input.keyState[vk] = (BYTE)(down ? input.keyState[vk] | 0x80 : input.keyState[vk] & ~0x80);
}

// Modifier state travels with every event, so injected input needs no
// separate modifier keys.
static void noteModifiers(const HostEvent& e) {
    // The key the event is about is left out, since the modifier mask may not yet agree with its
    // own press or release; userNoteKeyState sets that key itself.
    if (e.vk != VK_SHIFT) setKey(VK_SHIFT, e.mods & HOST_MOD_SHIFT);
    if (e.vk != VK_CONTROL) setKey(VK_CONTROL, e.mods & HOST_MOD_CTRL);
    if (e.vk != VK_MENU) setKey(VK_MENU, e.mods & HOST_MOD_ALT);
}

static int buttonKey(int button) {
    return button == 1 ? VK_LBUTTON : button == 2 ? VK_RBUTTON : button == 3 ? VK_MBUTTON : 0;
}

void userNoteKeyState(const HostEvent& e) {
    switch (e.kind) {
    case HostEvent::KeyDown:
        noteModifiers(e);
        setKey(e.vk, true);
        break;
    case HostEvent::KeyUp:
        noteModifiers(e);
        setKey(e.vk, false);
        break;
    case HostEvent::MouseDown:
    case HostEvent::MouseUp: setKey(buttonKey(e.button), e.kind == HostEvent::MouseDown); [[fallthrough]];
    case HostEvent::MouseMove:
    case HostEvent::MouseWheel:
        noteModifiers(e);
        input.cursor = userEventScreenPoint(e);
        break;
    default: break;
    }
}

INT GetKeyState(INT virtualKey) {
    if (virtualKey <= 0 || virtualKey > 255) return 0;
    BYTE s = input.keyState[virtualKey];
    return (INT)(int16_t)(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

INT GetAsyncKeyState(INT virtualKey) {
    // There is no separate hardware state: this too reflects the events converted so far, not
    // those still queued.
    return GetKeyState(virtualKey);
}

static bool keyDown(int vk) {
    return (input.keyState[vk] & 0x80) != 0;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = input.cursor;
    return TRUE;
}

void SetCursorPos(INT x, INT y) {
    input.cursor = POINT{x, y};
}

// ---- Capture ------------------------------------------------------------------------------------

HWND SetCapture(HWND hwnd) {
    HWND old = input.capture;
    input.capture = userWindow(hwnd) ? hwnd : HWND();
    return old;
}

void ReleaseCapture(void) {
    input.capture = HWND();
}

HWND GetCapture(void) {
    if (input.capture && !userWindow(input.capture)) input.capture = HWND();
    return input.capture;
}

// ---- Mouse messages -----------------------------------------------------------------------------

static WPARAM mouseKeys(void) {
    WPARAM k = 0;
    if (keyDown(VK_LBUTTON)) k |= MK_LBUTTON;
    if (keyDown(VK_RBUTTON)) k |= MK_RBUTTON;
    if (keyDown(VK_MBUTTON)) k |= MK_MBUTTON;
    if (keyDown(VK_SHIFT)) k |= MK_SHIFT;
    if (keyDown(VK_CONTROL)) k |= MK_CONTROL;
    return k;
}

// Client messages: move, then down/up/double click for buttons 1-3.
static UINT clientMessage(const HostEvent& e, bool dbl) {
    if (e.kind == HostEvent::MouseMove) return WM_MOUSEMOVE;
    static const UINT down[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT up[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static const UINT dblclk[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    // The tables run left, right, middle to match buttons 1 to 3; any other number is treated as
    // the left button.
    int b = e.button >= 1 && e.button <= 3 ? e.button - 1 : 0;
    if (e.kind == HostEvent::MouseUp) return up[b];
    return dbl ? dblclk[b] : down[b];
}

// The non-client area knows the left button only (as Windows 3.1's does).
static UINT ncMessage(const HostEvent& e, bool dbl) {
    if (e.kind == HostEvent::MouseMove) return WM_NCMOUSEMOVE;
    // 0 means there is no message to queue, though freeMouse still activates the window and sets
    // the cursor for the press.
    if (e.button != 1) return 0;
    if (e.kind == HostEvent::MouseUp) return WM_NCLBUTTONUP;
    return dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN;
}

static bool isDoubleClick(const HostEvent& e, HWND target, POINT screen) {
    if (e.kind != HostEvent::MouseDown) return false;
    DWORD t = e.time ? e.time : userNow();
    const LastClick& last = input.lastClick;
    bool dbl = last.armed && last.hwnd == target && last.button == e.button && t - last.time <= kDoubleClickTime &&
               abs(screen.x - last.pos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               abs(screen.y - last.pos.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    input.lastClick = LastClick{target, e.button, t, screen, !dbl};  // a third press starts anew
    return dbl;
}

static int hitTest(UserWindow* w, POINT screen) {
    // The procedure runs at once and may destroy the window, so callers check dead before using it
    // again.
    return (int)(INT)userSend(w, WM_NCHITTEST, 0, MAKELPARAM((WORD)screen.x, (WORD)screen.y));
}

// A press on an inactive window activates it unless the window says otherwise.
static bool mouseActivate(UserWindow* w, UserWindow* top, int hit, UINT message) {
    // True means the press goes on to become a message.
    if (top->hwnd == userActive() || top->menuPopup) return true;
    LRESULT r = userSend(w, WM_MOUSEACTIVATE, top->hwnd.value(), MAKELPARAM((WORD)hit, (WORD)message));
    if (w->dead || top->dead) return false;
    // Activating and eating the press are separate answers: MA_NOACTIVATE leaves the window
    // inactive but delivers the press, while MA_ACTIVATEANDEAT activates it and drops the press.
    if (r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT) userActivate(top, true);
    return r != MA_ACTIVATEANDEAT && r != MA_NOACTIVATEANDEAT;
}

static MSG mouseMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const HostEvent& e) {
    return MSG{hwnd, message, wParam, lParam, e.time ? e.time : userNow(), input.cursor};
}

static void capturedMouse(const HostEvent& e, std::deque<MSG>& out) {
    UserWindow* w = userWindow(input.capture);
    POINT p = input.cursor;
    ScreenToClient(w->hwnd, &p);
    bool dbl = isDoubleClick(e, w->hwnd, input.cursor) && (w->cls->wc.style & CS_DBLCLKS);
    out.push_back(mouseMsg(w->hwnd, clientMessage(e, dbl), mouseKeys(), MAKELPARAM((WORD)p.x, (WORD)p.y), e));
}

static void wheel(const HostEvent& e, UserWindow* w, std::deque<MSG>& out);

static void freeMouse(const HostEvent& e, std::deque<MSG>& out) {
    UserWindow* w = userWindowFromScreen(input.cursor, nullptr);
    if (!w) return;
    if (e.kind == HostEvent::MouseWheel) {
        wheel(e, w, out);
        return;
    }
    UserWindow* top = userTopLevel(w);
    bool down = e.kind == HostEvent::MouseDown;
    if (top->style & WS_DISABLED) {
        if (down)
            if (UserWindow* popup = enabledPopupOf(top)) userActivate(popup, true);
        return;
    }
    int hit = hitTest(w, input.cursor);
    if (w->dead) return;
    bool client = hit == HTCLIENT;
    bool dbl = isDoubleClick(e, w->hwnd, input.cursor) && (!client || (w->cls->wc.style & CS_DBLCLKS));
    UINT message = client ? clientMessage(e, dbl) : ncMessage(e, dbl);
    if (down && !mouseActivate(w, top, hit, message)) return;
    if (w->dead) return;
    if (e.kind != HostEvent::MouseUp) userSend(w, WM_SETCURSOR, w->hwnd.value(), MAKELPARAM((WORD)hit, (WORD)message));
    if (!message || w->dead) return;
    POINT p = input.cursor;
    if (client) ScreenToClient(w->hwnd, &p);
    WPARAM wParam = client ? mouseKeys() : (WPARAM)hit;
    out.push_back(mouseMsg(w->hwnd, message, wParam, MAKELPARAM((WORD)p.x, (WORD)p.y), e));
}

// Win16 has no wheel: a notch scrolls three lines of the nearest window
// with a scroll bar (Shift: the horizontal one).
static void wheel(const HostEvent& e, UserWindow* w, std::deque<MSG>& out) {
    int bar = (e.mods & HOST_MOD_SHIFT) ? SB_HORZ : SB_VERT;
    while (w && !w->scroll[bar].shown) w = (w->style & WS_CHILD) ? userParent(w) : nullptr;
    // The climb ends with null when neither the window nor a parent shows that bar, and the notch
    // is then dropped.
    if (!w || e.wheel == 0 || !userIsEnabledChain(w)) return;
    UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    WPARAM code = e.wheel > 0 ? SB_LINEUP : SB_LINEDOWN;
    // Two notches make six line messages. No more than ten notches count, so one event queues at
    // most 30 of them before the closing SB_ENDSCROLL.
    int lines = 3 * std::min(10, abs(e.wheel));
    for (int i = 0; i < lines; i++) out.push_back(mouseMsg(w->hwnd, message, code, 0, e));
    out.push_back(mouseMsg(w->hwnd, message, SB_ENDSCROLL, 0, e));
}

static void mouseMessages(const HostEvent& e, std::deque<MSG>& out) {
    // The wheel goes to the window under the cursor even during a capture. GetCapture also clears
    // a stale handle, which is why capturedMouse can use the window without checking it.
    if (GetCapture() && e.kind != HostEvent::MouseWheel)
        capturedMouse(e, out);
    else
        freeMouse(e, out);
}

// ---- Keyboard messages ----------------------------------------------------------------------------

// Scan codes of the PC keyboard for the lParam of key messages.
static BYTE scanCode(int vk) {
    static const char letters[] =
        "\x1e\x30\x2e\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19"
        "\x10\x13\x1f\x14\x16\x2f\x11\x2d\x15\x2c";
    static_assert(sizeof(letters) == 27, "one scan code per letter");
    if (vk >= 'A' && vk <= 'Z') return (BYTE)letters[vk - 'A'];
    if (vk >= '1' && vk <= '9') return (BYTE)(0x02 + vk - '1');
    if (vk == '0') return 0x0B;
    if (vk >= VK_F1 && vk <= VK_F10) return (BYTE)(0x3B + vk - VK_F1);
    switch (vk) {
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_SHIFT: return 0x2A;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    }
    return 0;
}

static bool isExtended(int vk) {
    // The range covers Page Up, Page Down, End, Home and the four arrows, whose key codes are
    // consecutive.
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_DIVIDE;
}

static LPARAM keyData(const HostEvent& e, bool up, bool alt) {
    // The repeat count in the low word is always 1, as each repeat is its own message. Pressing
    // Left gives 0x014B0001 and releasing it 0xC14B0001: bit 24 marks the extended key, bit 30
    // that it was down before, and bit 31 the release.
    DWORD l = 1u | ((DWORD)scanCode(e.vk) << 16);
    if (isExtended(e.vk)) l |= 1u << 24;
    if (alt) l |= 1u << 29;
    if (up || e.repeat) l |= 1u << 30;
    if (up) l |= 1u << 31;
    return (LPARAM)(int32_t)l;
}

static void noteAltTap(const HostEvent& e) {
    if (e.kind == HostEvent::KeyDown) {
        if (e.vk == VK_MENU && !e.repeat)
            input.altAlone = true;
        else if (e.vk != VK_MENU)
            input.altAlone = false;
    } else if (e.kind == HostEvent::KeyUp && e.vk == VK_MENU) {
        input.altTapped = input.altAlone;
        input.altAlone = false;
    }
}

// Modifier keys type nothing: text after one is an input method's.
static bool typingKey(int vk) {
    return vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU && vk != VK_CAPITAL;
}

// The text event the host sent with a key press (it may still be in the
// host), taken out of the raw queue.
static bool takeKeyText(const HostEvent& key, HostEvent& text) {
    if (key.kind != HostEvent::KeyDown || !typingKey(key.vk)) return false;
    if (input.raw.empty()) userPollHost();
    if (input.raw.empty() || input.raw.front().kind != HostEvent::Text) return false;
    text = input.raw.front();
    input.raw.pop_front();
    return true;
}

void userDropKeyText(const HostEvent& key) {
    HostEvent text;
    takeKeyText(key, text);
}

static std::string cp932Of(const HostEvent& text) {
    return utf8ToCp932(std::string_view(text.text, strnlen(text.text, sizeof(text.text))));
}

static void keepKeyText(const MSG& key, const HostEvent& text) {
    if (input.keyTexts.size() >= kMaxKeyTexts) input.keyTexts.pop_front();
    input.keyTexts.push_back(KeyText{key.hwnd, key.wParam, key.time, cp932Of(text)});
}

std::string userTakeKeyText(const MSG* key) {
    for (auto it = input.keyTexts.begin(); it != input.keyTexts.end(); ++it) {
        if (it->hwnd != key->hwnd || it->vk != key->wParam || it->time != key->time) continue;
        std::string text = std::move(it->text);
        input.keyTexts.erase(it);
        return text;
    }
    return std::string();
}

bool userTakeAltTap(void) {
    bool t = input.altTapped;
    input.altTapped = false;
    return t;
}

// Keys go to the focus window; with no focus, the active window gets them
// as system keys. A key's text goes with its message (or with no one).
static void keyMessages(const HostEvent& e, std::deque<MSG>& out) {
    HostEvent text;
    bool typed = takeKeyText(e, text);
    UserWindow* target = userWindow(userFocus());
    bool noFocus = !target;
    if (noFocus) target = userWindow(userActive());
    if (!target || !userIsEnabledChain(target)) return;
    bool up = e.kind == HostEvent::KeyUp;
    bool alt = keyDown(VK_MENU) || e.vk == VK_MENU;
    bool sys = (alt && !keyDown(VK_CONTROL)) || e.vk == VK_F10 || noFocus;
    UINT message = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
    out.push_back(
        MSG{target->hwnd, message, (WPARAM)e.vk, keyData(e, up, alt), e.time ? e.time : userNow(), input.cursor});
    if (typed) keepKeyText(out.back(), text);
}

// Text of no key press (an input method's) arrives as CP932 characters; a
// double-byte character is two WM_CHARs, lead byte first.
static void textMessages(const HostEvent& e, std::deque<MSG>& out) {
    UserWindow* target = userWindow(userFocus());
    if (!target || !userIsEnabledChain(target)) return;
    for (unsigned char c : cp932Of(e))
        out.push_back(MSG{target->hwnd, WM_CHAR, (WPARAM)c, 1, e.time ? e.time : userNow(), input.cursor});
}

// Moves that a later move of the same window overtakes are not worth a
// message each, as in Windows.
static bool overtaken(const HostEvent& e) {
    if (e.kind != HostEvent::MouseMove || input.raw.empty()) return false;
    const HostEvent& next = input.raw.front();
    return next.kind == HostEvent::MouseMove && next.window == e.window && next.mods == e.mods;
}

// Keys typed into one of the program's windows while none is active (the
// host gave it the keyboard without saying so) activate it first.
static void activateForKeys(const HostEvent& e) {
    if (userActive() || (e.kind != HostEvent::KeyDown && e.kind != HostEvent::Text)) return;
    // A disabled window passes the activation to an enabled window it owns, just as when the host
    // reports the focus.
    UserWindow* top = userWindowOfHost(e.window);
    if (UserWindow* a = top && !top->menuPopup ? enabledPopupOf(top) : nullptr) userActivate(a, false);
}

void userConvertRawInput(std::deque<MSG>& out) {
    HostEvent e;
    if (!userPopRawInput(e)) return;
    while (overtaken(e)) userPopRawInput(e);
    activateForKeys(e);
    userNoteKeyState(e);
    switch (e.kind) {
    case HostEvent::MouseMove:
    case HostEvent::MouseDown:
    case HostEvent::MouseUp:
    case HostEvent::MouseWheel: mouseMessages(e, out); break;
    case HostEvent::KeyDown:
    case HostEvent::KeyUp:
        noteAltTap(e);
        keyMessages(e, out);
        break;
    case HostEvent::Text: textMessages(e, out); break;
    case HostEvent::Drop: userDropMessage(e, out); break;
    default: break;
    }
}

// Toggles (Caps Lock, Num Lock) stay as they are.
void userReleaseKeys(void) {
    for (BYTE& b : input.keyState) b &= 0x01;
    input.altAlone = input.altTapped = false;
}

void userResetInput(void) {
    input = InputState{};
}
