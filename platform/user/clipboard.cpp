// The clipboard: handles given to it belong to it (it deletes them when it
// is emptied); a bitmap and text also go to the desktop's clipboard.
#include <cstring>

#include "gdi/surface.h"
#include "host/host.h"
#include "user/user_internal.h"
#include "w16/kernel.h"
#include "w16/text/cp932.h"

// Stores the session's clipboard as a list of formats with their handles, in the order they were
// first set. A program opens it, empties it, which frees the old handles and makes the opener the
// owner, sets data and closes it. Closing after a change only marks an offer as due;
// userFlushClipboard later hands the contents to the host. Handles returned to a reader stay the
// clipboard's own.
struct ClipEntry {
    UINT format;
    HANDLE data;
};

// The session's clipboard; a new session starts with an empty one.
static struct ClipboardState {
    std::vector<ClipEntry> entries;
    bool isOpen = false;
    HWND opener;
    HWND owner;
    bool changed = false;   // since it was last offered to the desktop
    bool offerDue = false;  // closed with new contents, offered at the next wait
} clip;

static void freeData(UINT format, HANDLE data) {
    if (!data) return;
    switch (format) {
    case CF_BITMAP: DeleteObject(HBITMAP(data)); break;
    case CF_PALETTE: DeleteObject(HPALETTE(data)); break;
    // Formats other than bitmaps and palettes are taken to be global memory.
    default: GlobalFree(HGLOBAL(data)); break;
    }
}

static ClipEntry* find(UINT format) {
    for (ClipEntry& e : clip.entries)
        if (e.format == format) return &e;
    return nullptr;
}

BOOL OpenClipboard(HWND hwnd) {
    if (clip.isOpen || (hwnd && !userWindow(hwnd))) return FALSE;
    clip.isOpen = true;
    clip.opener = hwnd;
    return TRUE;
}

BOOL EmptyClipboard(void) {
    if (!clip.isOpen) return FALSE;
    // The old owner is told before its data is freed, and only if it is another window that still
    // exists.
    if (clip.owner && clip.owner != clip.opener && userWindow(clip.owner))
        SendMessage(clip.owner, WM_DESTROYCLIPBOARD, 0, 0);
    for (const ClipEntry& e : clip.entries) freeData(e.format, e.data);
    clip.entries.clear();
    clip.owner = clip.opener;
    clip.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (!clip.isOpen || format == 0) return HANDLE();
    if (ClipEntry* e = find(format)) {
        // Setting the same handle again must not free it, as the entry would then hold a dead
        // handle.
        if (e->data != data) freeData(format, e->data);
        e->data = data;
    } else {
        clip.entries.push_back(ClipEntry{format, data});
    }
    clip.changed = true;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    if (!clip.isOpen) return HANDLE();
    ClipEntry* e = find(format);
    return e ? e->data : HANDLE();
}

BOOL IsClipboardFormatAvailable(UINT format) {
    return find(format) ? TRUE : FALSE;
}

INT CountClipboardFormats(void) {
    return (INT)clip.entries.size();
}

UINT EnumClipboardFormats(UINT format) {
    if (!clip.isOpen) return 0;
    if (format == 0) return clip.entries.empty() ? 0 : clip.entries.front().format;
    // Writing the bound as i + 1 keeps an empty list from wrapping below zero. The last format and
    // an unknown one both end the enumeration with 0.
    for (size_t i = 0; i + 1 < clip.entries.size(); i++)
        if (clip.entries[i].format == format) return clip.entries[i + 1].format;
    return 0;
}

HWND GetClipboardOwner(void) {
    return userWindow(clip.owner) ? clip.owner : HWND();
}

BOOL CloseClipboard(void) {
    if (!clip.isOpen) return FALSE;
    clip.isOpen = false;
    clip.opener = HWND();
    // Closing after a mere read leaves an offer that is already due in place.
    if (clip.changed) clip.offerDue = true;
    clip.changed = false;
    return TRUE;
}

std::vector<unsigned> userClipboardFormats(void) {
    std::vector<unsigned> out;
    for (const ClipEntry& e : clip.entries) out.push_back(e.format);
    return out;
}

// ---- The desktop's clipboard -----------------------------------------------------------------

static void offerText(Host* host, HANDLE data) {
    HGLOBAL mem(data);
    const char* text = (const char*)GlobalLock(mem);
    if (!text) return;
    DWORD size = GlobalSize(mem);
    // The length is bounded by the block's size, so text without a terminating NUL is not read
    // past its end.
    host->setClipboardText(cp932ToUtf8(std::string_view(text, strnlen(text, size))).c_str());
    GlobalUnlock(mem);
}

static void offerBitmap(Host* host, HANDLE data) {
    std::vector<uint8_t> png, bmp;
    if (!userRenderBitmap(HBITMAP(data), HPALETTE(), &png, &bmp)) return;
    host->setClipboardImage(png.data(), png.size());
    host->setClipboardImageBmp(bmp.data(), bmp.size());
}

// Offered when the program next waits: by then the bitmap is no longer
// selected into the DC that drew it.
void userFlushClipboard(void) {
    if (!clip.offerDue) return;
    // Cleared before the host is looked up, so one change is offered at most once.
    clip.offerDue = false;
    Host* host = hostCurrent();
    if (!host) return;
    // Only one kind is offered: a bitmap wins over text, and CF_TEXT over CF_OEMTEXT.
    if (ClipEntry* e = find(CF_BITMAP))
        offerBitmap(host, e->data);
    else if (ClipEntry* t = find(CF_TEXT))
        offerText(host, t->data);
    else if (ClipEntry* o = find(CF_OEMTEXT))
        offerText(host, o->data);
}

void userClipboardWindowGone(HWND hwnd) {
    // Closes on behalf of a vanished opener, since an open clipboard refuses every later
    // OpenClipboard. The data stays when its owner goes; only the ownership is cleared.
    if (clip.isOpen && clip.opener == hwnd) CloseClipboard();
    if (clip.owner == hwnd) clip.owner = HWND();
}

void userResetClipboard(void) {
    for (const ClipEntry& e : clip.entries) freeData(e.format, e.data);
    clip = ClipboardState{};
}
