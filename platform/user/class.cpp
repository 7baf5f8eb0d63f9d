// Window classes: registration, lookup by name, class information.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "user/user_internal.h"
#include "w16/kernel.h"

// Keeps the registered window classes in one list and answers lookups by name and instance.
// RegisterClass stores a private copy of the caller's structure and its strings; userFindClass and
// GetClassInfo read it back. Each class is held through a pointer, so its address and the name
// pointers inside it stay good while the list grows. Names are compared without regard to case.
static std::vector<std::unique_ptr<UserClass>> classes;

std::string userAtomName(LPCSTR name) {
    if (!name) return std::string();
    // An integer name becomes text, so 32770 is stored and compared as "#32770".
    if (IS_INTRESOURCE(name)) return "#" + std::to_string((unsigned)(uintptr_t)name);
    return std::string(name);
}

static bool sameName(const std::string& a, const std::string& b) {
    return lstrcmpi(a.c_str(), b.c_str()) == 0;
}

static bool classMatches(const UserClass* c, const std::string& name, HINSTANCE instance) {
    if (!sameName(c->name, name)) return false;
    return c->wc.hInstance == instance || (c->wc.style & CS_GLOBALCLASS);
}

// The program's own classes come before global ones of the same name.
UserClass* userFindClass(LPCSTR name, HINSTANCE instance) {
    std::string wanted = userAtomName(name);
    if (wanted.empty()) return nullptr;
    UserClass* global = nullptr;
    for (auto& c : classes) {
        if (!classMatches(c.get(), wanted, instance)) continue;
        if (c->wc.hInstance == instance) return c.get();
        // The first global match is only remembered, since a later entry may belong to the
        // instance itself.
        if (!global) global = c.get();
    }
    return global;
}

static UserClass* findExact(const std::string& name, HINSTANCE instance) {
    for (auto& c : classes)
        if (sameName(c->name, name) && c->wc.hInstance == instance) return c.get();
    return nullptr;
}

// Points the stored structure at the class's own strings, so it must run after both strings and wc
// are set. A menu name such as "#5" is turned back into the integer resource 5.
static void fixNamePointers(UserClass* c) {
    c->wc.lpszClassName = c->name.c_str();
    if (c->menuName.empty())
        c->wc.lpszMenuName = nullptr;
    else if (c->menuName[0] == '#')
        c->wc.lpszMenuName = MAKEINTRESOURCE(atoi(c->menuName.c_str() + 1));
    else
        c->wc.lpszMenuName = c->menuName.c_str();
}

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName) return FALSE;
    if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0) return FALSE;
    std::string name = userAtomName(wc->lpszClassName);
    // A duplicate is refused per instance, so two instances may register the same name.
    if (name.empty() || findExact(name, wc->hInstance)) return FALSE;
    auto c = std::make_unique<UserClass>();
    c->name = name;
    c->menuName = userAtomName(wc->lpszMenuName);
    // This copies the caller's string pointers too; fixNamePointers replaces them before the class
    // is listed.
    c->wc = *wc;
    c->extra.assign((size_t)wc->cbClsExtra, 0);
    fixNamePointers(c.get());
    classes.push_back(std::move(c));
    return TRUE;
}

// A class with live windows stays (Windows refuses too).
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    UserClass* c = findExact(userAtomName(className), instance);
    if (!c || c->windows > 0) return FALSE;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (it->get() == c) {
            classes.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
    UserClass* c = userFindClass(className, instance);
    if (!c || !wc) return FALSE;
    *wc = c->wc;
    return TRUE;
}

INT GetClassName(HWND hwnd, LPSTR buffer, INT size) {
    UserWindow* w = userWindow(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    // One byte is kept for the terminator: with size 5, at most 4 bytes of the name are copied.
    size_t n = std::min(w->cls->name.size(), (size_t)(size - 1));
    memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = 0;
    return (INT)n;
}

void userDestroyClasses(void) {
    classes.clear();
}
