// DlgDirList, DlgDirListComboBox, DlgDirSelect and DlgDirSelectComboBox
// over the DOS drives and directories of the KERNEL.
#include <cstring>

#include "user/dialog/dialog.h"
#include "w16/text/cp932.h"

#define DLGDIR_BUFFER 128  // what a Win16 program's DlgDirSelect buffer holds

static bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The length of the path part of a spec: up to its last separator, or its
// drive's colon; trail bytes of double-byte characters never count.
static size_t pathLength(const std::string& s) {
    size_t end = 0;
    for (size_t i = 0; i < s.size(); i += cp932CharBytes(s.data(), s.size(), i)) {
        if (cp932CharBytes(s.data(), s.size(), i) != 1) continue;
        if (isSeparator(s[i]) || (i == 1 && s[i] == ':')) end = i + 1;
    }
    return end;
}

static bool hasWildcard(const std::string& s) {
    for (size_t i = 0; i < s.size(); i += cp932CharBytes(s.data(), s.size(), i))
        if (s[i] == '*' || s[i] == '?') return true;
    return false;
}

static int driveNumber(const std::string& s) {
    if (s.size() < 2 || s[1] != ':') return 0;
    char c = s[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    return -1;
}

// Makes a drive and directory current for the whole program; nothing
// changes when either does not exist.
static bool enterPath(const std::string& path) {
    int drive = driveNumber(path);
    if (drive < 0) return false;
    INT before = dosGetDrive();
    if (drive > 0 && dosSetDrive((INT)drive) != 0) return false;
    std::string dir = path.substr(drive > 0 ? 2 : 0);
    if (dir.size() > 1 && isSeparator(dir.back())) dir.pop_back();
    if (!dir.empty() && dosChdir(dir.c_str()) != 0) {
        dosSetDrive(before);
        return false;
    }
    return true;
}

// Splits a spec into what to make current and the mask: a spec without
// wildcards names a directory (or drive) whose files are all listed.
static bool splitSpec(const char* spec, std::string* path, std::string* mask) {
    std::string s = spec ? spec : "";
    size_t cut = pathLength(s);
    *path = s.substr(0, cut);
    *mask = s.substr(cut);
    if (mask->empty()) {
        *mask = "*.*";
    } else if (!hasWildcard(*mask)) {
        *path = s;
        *mask = "*.*";
    }
    textUpper(*mask);
    return true;
}

// The caller's buffer keeps the mask alone. It is written only when that
// changes it and fits where the search string was, so a literal "*.*" is never
// written to.
static void keepMask(LPSTR spec, const std::string& mask) {
    if (!spec) return;
    size_t length = strlen(spec);
    if (mask.size() > length || mask == spec) return;
    memmove(spec, mask.c_str(), mask.size() + 1);
}

static void showDirectory(HWND dialog, INT staticId) {
    char cwd[OFS_MAXPATHNAME];
    if (!staticId || !dosGetCwd(cwd, sizeof cwd)) return;
    std::string shown = cwd;
    textLower(shown);
    SendDlgItemMessage(dialog, staticId, WMP_SHOWSPATH, TRUE, 0);  // too long, it shows its end
    SetDlgItemText(dialog, staticId, shown.c_str());
}

static INT dirList(HWND dialog, LPSTR spec, INT listId, INT staticId, UINT attributes, bool combo) {
    HWND list = listId ? GetDlgItem(dialog, listId) : HWND();
    if (listId && !list) return FALSE;
    std::string path, mask;
    splitSpec(spec, &path, &mask);
    if (!path.empty() && !enterPath(path)) return FALSE;
    keepMask(spec, mask);
    if (list) {
        SendMessage(list, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
        SendMessage(list, combo ? CB_DIR : LB_DIR, (WPARAM)attributes, (LPARAM)mask.c_str());
    }
    showDirectory(dialog, staticId);
    return TRUE;
}

INT DlgDirList(HWND dialog, LPSTR spec, INT listId, INT staticId, UINT attributes) {
    return dirList(dialog, spec, listId, staticId, attributes, false);
}

INT DlgDirListComboBox(HWND dialog, LPSTR spec, INT comboId, INT staticId, UINT attributes) {
    return dirList(dialog, spec, comboId, staticId, attributes, true);
}

// ---- Selecting ---------------------------------------------------------------------------

static bool selectedText(HWND dialog, INT id, bool combo, std::string* text) {
    HWND list = GetDlgItem(dialog, id);
    if (!list) return false;
    LRESULT sel = SendMessage(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    if (sel < 0) return false;
    LRESULT length = SendMessage(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, (WPARAM)sel, 0);
    if (length < 0) return false;
    std::string t((size_t)length + 1, '\0');
    SendMessage(list, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)sel, (LPARAM)t.data());
    t.resize(strnlen(t.c_str(), (size_t)length));
    *text = t;
    return true;
}

static bool hasDot(const std::string& s) {
    for (size_t i = 0; i < s.size(); i += cp932CharBytes(s.data(), s.size(), i))
        if (s[i] == '.') return true;
    return false;
}

// "[-c-]" gives "c:", "[name]" gives "name\", a file its name (with a dot
// added when it has none). True for a drive or a directory.
static bool entryToName(const std::string& entry, std::string* name) {
    size_t n = entry.size();
    if (n == 5 && entry[0] == '[' && entry[1] == '-' && entry[3] == '-' && entry[4] == ']') {
        *name = std::string(1, entry[2]) + ":";
        return true;
    }
    if (n >= 2 && entry[0] == '[' && entry[n - 1] == ']') {
        *name = entry.substr(1, n - 2) + "\\";
        return true;
    }
    *name = hasDot(entry) ? entry : entry + ".";
    return false;
}

// Never more than the buffer holds, cut at a character boundary.
static void copyOut(LPSTR buffer, const std::string& name) {
    size_t n = textBoundaryBelow(name.data(), name.size(), DLGDIR_BUFFER - 1);
    memcpy(buffer, name.data(), n);
    buffer[n] = 0;
}

static BOOL dirSelect(HWND dialog, LPSTR buffer, INT id, bool combo) {
    std::string entry, name;
    if (!buffer || !selectedText(dialog, id, combo, &entry)) return FALSE;
    bool directory = entryToName(entry, &name);
    copyOut(buffer, name);
    return directory ? TRUE : FALSE;
}

BOOL DlgDirSelect(HWND dialog, LPSTR buffer, INT listId) {
    return dirSelect(dialog, buffer, listId, false);
}

BOOL DlgDirSelectComboBox(HWND dialog, LPSTR buffer, INT comboId) {
    return dirSelect(dialog, buffer, comboId, true);
}
