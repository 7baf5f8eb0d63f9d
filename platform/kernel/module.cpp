// Modules and resources: instance handles over the resource tables a program
// registers, LoadString, procedure instances, GetModuleHandle.
#include <cstring>
#include <string>
#include <vector>

#include "w16/kernel.h"
#include "w16/resource.h"

namespace {
// Keeps a growing table of registered modules and gives each a 16-bit handle computed from its
// index, so a handle turns back into an entry by arithmetic alone. The resource finders and
// LoadString go from handle to entry to the registered tables, then search them linearly.
// W16CreateInstance must run first: until then lookups find nothing. Results of the finders point
// into the caller's tables, which are held by pointer and must outlive their use.
struct Instance {
    const W16Resources* resources;
    std::string moduleName;  // CP932
};
}  // namespace

// Instance handles are 0x1000, 0x1010, ...: distinct from small numbers a
// program might pass by mistake.
static const WORD kFirstInstance = 0x1000;
static const WORD kInstanceStep = 0x10;

// Entries are only appended, so an index, and the handle made from it, stays valid. Appending may
// move the entries: don't keep an Instance pointer across W16CreateInstance.
static std::vector<Instance>& instances() {
    static std::vector<Instance> table;
    return table;
}

static const Instance* findInstance(HINSTANCE instance) {
    WORD value = instance.value();
    // 0x1010 is index 1; 0x1008 falls between two handles and is refused.
    if (value < kFirstInstance || (value - kFirstInstance) % kInstanceStep != 0) return nullptr;
    size_t index = (size_t)(value - kFirstInstance) / kInstanceStep;
    return index < instances().size() ? &instances()[index] : nullptr;
}

HINSTANCE W16CreateInstance(const W16Resources* resources, LPCSTR moduleName) {
    size_t index = instances().size();
    // Room for 0xF000 / 0x10 = 3840 modules, the last at 0xFFF0; one more would not fit in a WORD,
    // so the null handle is returned.
    if (index >= (0x10000u - kFirstInstance) / kInstanceStep) return HINSTANCE();
    instances().push_back(Instance{resources, moduleName ? moduleName : ""});
    return HINSTANCE((unsigned)(kFirstInstance + index * kInstanceStep));
}

const W16Resources* W16InstanceResources(HINSTANCE instance) {
    const Instance* found = findInstance(instance);
    return found ? found->resources : nullptr;
}

// "#100" names the same resource as MAKEINTRESOURCE(100), as in Windows.
static bool numberOf(LPCSTR name, WORD* number) {
    // Must come first: a numeric resource is not a readable address.
    if (IS_INTRESOURCE(name)) {
        *number = (WORD)(uintptr_t)name;
        return true;
    }
    if (name[0] != '#' || name[1] == 0) return false;
    unsigned value = 0;
    for (const char* p = name + 1; *p; ++p) {
        // Testing value before multiplying keeps it at or below 655359, so a long digit string
        // cannot wrap round to a valid number.
        if (*p < '0' || *p > '9' || value > 0xFFFF) return false;
        value = value * 10 + (unsigned)(*p - '0');
    }
    *number = (WORD)value;
    return value <= 0xFFFF;
}

BOOL W16ResourceNameEquals(LPCSTR wanted, LPCSTR name) {
    // Null would otherwise count as number 0 and match "#0".
    if (!wanted || !name) return FALSE;
    WORD a = 0, b = 0;
    bool numberA = numberOf(wanted, &a), numberB = numberOf(name, &b);
    // A number never equals a text name; "#0100" equals 100, while "#70000" is out of range and
    // compares as text.
    if (numberA || numberB) return numberA && numberB && a == b;
    return lstrcmpi(wanted, name) == 0;
}

// The named entry of one of the instance's tables.
template <class Named>
static const Named* findNamed(HINSTANCE instance, const Named* W16Resources::*table, WORD W16Resources::*count,
                              LPCSTR name) {
    const W16Resources* r = W16InstanceResources(instance);
    // An unknown handle or absent table ends the loop at once; among duplicates the first wins.
    for (WORD i = 0; r && r->*table && i < r->*count; ++i)
        if (W16ResourceNameEquals(name, (r->*table)[i].name)) return &(r->*table)[i];
    return nullptr;
}

const W16MenuItemTemplate* W16FindMenuResource(HINSTANCE instance, LPCSTR name) {
    const W16NamedMenu* found = findNamed(instance, &W16Resources::menus, &W16Resources::menuCount, name);
    return found ? found->items : nullptr;
}

const W16NamedAccelerators* W16FindAcceleratorResource(HINSTANCE instance, LPCSTR name) {
    return findNamed(instance, &W16Resources::accelerators, &W16Resources::acceleratorCount, name);
}

const W16DialogTemplate* W16FindDialogResource(HINSTANCE instance, LPCSTR name) {
    const W16NamedDialog* found = findNamed(instance, &W16Resources::dialogs, &W16Resources::dialogCount, name);
    return found ? found->dialog : nullptr;
}

const W16PictureTemplate* W16FindIconResource(HINSTANCE instance, LPCSTR name) {
    const W16NamedPicture* found = findNamed(instance, &W16Resources::icons, &W16Resources::iconCount, name);
    return found ? found->picture : nullptr;
}

const W16PictureTemplate* W16FindCursorResource(HINSTANCE instance, LPCSTR name) {
    const W16NamedPicture* found = findNamed(instance, &W16Resources::cursors, &W16Resources::cursorCount, name);
    return found ? found->picture : nullptr;
}

// The length copied; a missing string gives 0 and an empty buffer.
INT LoadString(HINSTANCE instance, UINT id, LPSTR buffer, INT size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    const W16Resources* r = W16InstanceResources(instance);
    for (WORD i = 0; r && r->strings && i < r->stringCount; ++i) {
        if (r->strings[i].id != id || !r->strings[i].text) continue;
        const char* text = r->strings[i].text;
        size_t n = 0;
        while (text[n] != 0) {
            // A lead byte just before the terminator counts as one byte, so the scan cannot step
            // over the zero.
            size_t step = IsDBCSLeadByte((BYTE)text[n]) && text[n + 1] != 0 ? 2 : 1;
            // With size 4, "A" and two double-byte characters give n = 1, then 3; 5 exceeds 3, so
            // 3 bytes are copied.
            if (n + step > (size_t)size - 1) break;  // whole characters only
            n += step;
        }
        memcpy(buffer, text, n);
        buffer[n] = 0;
        return (INT)n;
    }
    return 0;
}

// Procedure instances exist for Win16's data segments; with flat memory the
// procedure is its own instance.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    return proc;
}

void FreeProcInstance(FARPROC) {}

// A null name gives the first module registered (the program's).
HINSTANCE GetModuleHandle(LPCSTR moduleName) {
    for (size_t i = 0; i < instances().size(); ++i) {
        // The whole name must match, ignoring case.
        if (moduleName && lstrcmpi(instances()[i].moduleName.c_str(), moduleName) != 0) continue;
        return HINSTANCE((unsigned)(kFirstInstance + i * kInstanceStep));
    }
    return HINSTANCE();
}
