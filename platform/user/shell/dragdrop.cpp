// Files dropped on a window from the desktop: the host's Drop event as
// WM_DROPFILES, and the Drag calls a program reads the drop with.
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "user/user_internal.h"
#include "w16/kernel.h"
#include "w16/shellapi.h"
#include "w16/text/cp932.h"

struct ShellDrop {
    std::vector<std::string> names;  // full DOS paths, CP932
    POINT point{0, 0};               // client coordinates of the window it went to
    bool inClient = false;
};

static HandleTable<ShellDrop*, USER_HDROP_BASE, USER_SMALL_COUNT> drops;

// Room for any DOS form of a host path; what a program takes of it is its own choice.
static const int kDosPathRoom = 4096;

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return;
    w->exStyle = accept ? w->exStyle | WS_EX_ACCEPTFILES : w->exStyle & ~WS_EX_ACCEPTFILES;
}

// The bytes of `name` that fit `room` bytes, ending on a character boundary.
static size_t fittingBytes(const std::string& name, size_t room) {
    size_t end = 0;
    while (end < name.size()) {
        size_t next = end + cp932CharBytes(name.data(), name.size(), end);
        if (next > room) break;
        end = next;
    }
    return end;
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    ShellDrop* d = drops.get(drop.value());
    if (!d) return 0;
    if (index == 0xFFFF) return (UINT)d->names.size();
    if (index >= d->names.size()) return 0;
    const std::string& name = d->names[index];
    if (!buffer) return (UINT)name.size();
    if (size == 0) return 0;
    size_t n = fittingBytes(name, (size_t)size - 1);
    memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return (UINT)n;
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    ShellDrop* d = drops.get(drop.value());
    if (!d) return FALSE;
    if (point) *point = d->point;
    return d->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
    ShellDrop* d = drops.get(drop.value());
    if (!d) return;
    drops.remove(drop.value());
    delete d;
}

INT W16LiveDrops(void) {
    return (INT)drops.live();
}

// ---- From the host -----------------------------------------------------------------

// The window under the point within this top-level window (the top-level
// itself when the point is elsewhere), or its nearest ancestor that accepts files.
static UserWindow* dropTarget(UserWindow* top, POINT screen) {
    UserWindow* w = userWindowFromScreen(screen, nullptr);
    if (!w || userTopLevel(w) != top) w = top;
    while (w && !(w->exStyle & WS_EX_ACCEPTFILES)) w = (w->style & WS_CHILD) ? userParent(w) : nullptr;
    return w;
}

// Names the platform cannot give a DOS form are left out.
static std::vector<std::string> dosNames(const std::vector<std::string>& hostPaths) {
    std::vector<std::string> names;
    std::vector<char> dos(kDosPathRoom);
    for (const std::string& path : hostPaths)
        if (W16HostPathToDos(path.c_str(), dos.data(), (INT)dos.size()) == 0) names.emplace_back(dos.data());
    return names;
}

static ShellDrop* newDrop(UserWindow* w, POINT screen, std::vector<std::string> names) {
    ShellDrop* d = new ShellDrop;
    d->names = std::move(names);
    d->point = screen;
    ScreenToClient(w->hwnd, &d->point);
    RECT client;
    GetClientRect(w->hwnd, &client);
    d->inClient = PtInRect(&client, d->point) != 0;
    return d;
}

// A window disabled by a modal dialog or message box takes no files, so a
// program never opens one under its own dialog.
void userDropMessage(const HostEvent& event, std::deque<MSG>& out) {
    UserWindow* top = userWindowOfHost(event.window);
    if (!top || top->menuPopup) return;
    POINT screen = userEventScreenPoint(event);
    UserWindow* w = dropTarget(top, screen);
    if (!w || !userIsEnabledChain(w)) return;
    std::vector<std::string> names = dosNames(event.files);
    if (names.empty()) return;
    ShellDrop* d = newDrop(w, screen, std::move(names));
    WORD handle = drops.add(d);
    if (!handle) {
        delete d;
        return;
    }
    out.push_back(MSG{w->hwnd, WM_DROPFILES, (WPARAM)handle, 0, event.time ? event.time : userNow(), screen});
}

void userResetDrops(void) {
    for (WORD v = USER_HDROP_BASE; v < USER_HDROP_BASE + USER_SMALL_COUNT; v++) DragFinish(HDROP(v));
}
