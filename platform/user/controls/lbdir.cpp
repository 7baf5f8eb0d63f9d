// The entries LB_DIR and CB_DIR add: the files of the current directory
// that match a mask, its subdirectories and the drives, as a directory
// list of Windows 3.1 shows them.
#include <algorithm>
#include <map>

#include "user/controls/controls.h"

#define DDL_FILEBITS (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE)

namespace {

struct Listing {
    const char* mask;
    UINT attributes;
    std::vector<std::string> files, dirs;
};

}  // namespace

// DDL_DRIVES implies DDL_EXCLUSIVE for a Win16 program: a list with drives
// never shows files.
static bool exclusive(UINT attributes) {
    return (attributes & (DDL_EXCLUSIVE | DDL_DRIVES)) != 0;
}

// Hidden and system files need their own flag, as with DOS find-first; with
// DDL_EXCLUSIVE only files with exactly the asked attributes are listed.
static bool wantFile(UINT attributes, BYTE fileAttributes) {
    UINT bits = fileAttributes & DDL_FILEBITS;
    UINT asked = attributes & DDL_FILEBITS;
    if (exclusive(attributes)) return asked != 0 && bits == asked;
    if ((bits & DDL_HIDDEN) && !(asked & DDL_HIDDEN)) return false;
    if ((bits & DDL_SYSTEM) && !(asked & DDL_SYSTEM)) return false;
    return true;
}

static bool wantDirectory(UINT attributes, BYTE fileAttributes) {
    if (!(attributes & DDL_DIRECTORY)) return false;
    return !(fileAttributes & DOS_ATTR_HIDDEN) || (attributes & DDL_HIDDEN);
}

static BOOL visit(LPCSTR name, BYTE attributes, void* context) {
    Listing* l = (Listing*)context;
    std::string n = name ? name : "";
    if (n.empty() || n == "." || n == "..") return TRUE;
    if (attributes & DOS_ATTR_DIRECTORY) {
        if (wantDirectory(l->attributes, attributes)) l->dirs.push_back(n);
    } else if (wantFile(l->attributes, attributes) && dosMatchPattern(l->mask, name)) {
        l->files.push_back(n);
    }
    return TRUE;
}

// Names are shown in lower case as Windows 3.1 shows them, except names
// that only their case tells apart: those keep it, so each still names
// its own file.
static void lowerUnlessAmbiguous(std::vector<std::string>& names) {
    std::map<std::string, int> seen;
    for (std::string n : names) {
        textLower(n);
        seen[n]++;
    }
    for (std::string& n : names) {
        std::string lower = n;
        textLower(lower);
        if (seen[lower] == 1) n = lower;
    }
}

static void sortNoCase(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return textCompareNoCase(a.c_str(), b.c_str()) < 0;
    });
}

static bool atRoot() {
    char cwd[OFS_MAXPATHNAME];
    if (!dosGetCwd(cwd, sizeof cwd)) return true;
    return lstrlen(cwd) <= 3;  // "C:\"
}

static void addDrives(std::vector<std::string>& out) {
    DWORD mask = dosDriveMask();
    for (int d = 0; d < 26; d++) {
        if (!(mask & (1u << d))) continue;
        out.push_back(std::string("[-") + (char)('a' + d) + "-]");
    }
}

std::vector<std::string> dirListEntries(const char* mask, UINT attributes) {
    Listing l{mask && *mask ? mask : "*.*", attributes, {}, {}};
    std::vector<std::string> out;
    if (dosListDirectory(nullptr, visit, &l) != 0) return out;
    lowerUnlessAmbiguous(l.files);
    lowerUnlessAmbiguous(l.dirs);
    sortNoCase(l.files);
    sortNoCase(l.dirs);
    out = l.files;
    if ((attributes & DDL_DIRECTORY) && !atRoot()) out.push_back("[..]");
    for (const std::string& d : l.dirs) out.push_back("[" + d + "]");
    if (attributes & DDL_DRIVES) addDrives(out);
    return out;
}

static int category(const std::string& entry) {
    if (entry.size() < 2 || entry[0] != '[' || entry.back() != ']') return 0;
    if (entry.size() == 5 && entry[1] == '-' && entry[3] == '-') return 2;
    return 1;
}

int dirEntryCompare(const std::string& a, const std::string& b) {
    int ca = category(a), cb = category(b);
    if (ca != cb) return ca < cb ? -1 : 1;
    return textCompareNoCase(a.c_str(), b.c_str());
}
