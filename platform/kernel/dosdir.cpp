// Directory listing for the DlgDir functions, DOS wildcard matching and
// renaming.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "kernel/dospath.h"
#include "w16/kernel.h"
#include "w16/text/cp932.h"

namespace {
struct Entry {
    std::string name;  // CP932
    BYTE attributes;
};

// Wildcard matching over whole characters; memoized, so no pattern makes it
// slow.
struct Matcher {
    std::vector<uint16_t> pattern, name;
    std::vector<signed char> memo;
    bool nameHasDot = false;

    bool onlyWildcards(size_t p) const {
        for (; p < pattern.size(); ++p)
            if (pattern[p] != '*' && pattern[p] != '?') return false;
        return true;
    }
    // '?' may match nothing when only '?' follow it up to a dot or the end:
    // "*.SC?" matches "a.sc".
    bool questionsToField(size_t p) const {
        while (p < pattern.size() && pattern[p] == '?') ++p;
        return p == pattern.size() || pattern[p] == '.';
    }
    bool match(size_t p, size_t n) {
        signed char& known = memo[p * (name.size() + 1) + n];
        if (known < 0) known = compute(p, n);
        return known != 0;
    }
    bool compute(size_t p, size_t n) {
        if (p == pattern.size()) return n == name.size();
        uint16_t c = pattern[p];
        bool atEnd = n == name.size();
        if (c == '*') return match(p + 1, n) || (!atEnd && match(p, n + 1));
        if (c == '?') return (!atEnd && match(p + 1, n + 1)) || (questionsToField(p) && match(p + 1, n));
        // "a.*" and "*." match a name without a dot (and only such a name).
        if (c == '.' && atEnd) return !nameHasDot && onlyWildcards(p + 1);
        return !atEnd && name[n] == c && match(p + 1, n + 1);
    }
};
}  // namespace

static std::vector<uint16_t> foldedCodes(const char* s) {
    std::vector<uint16_t> codes;
    size_t length = strlen(s);
    for (size_t i = 0; i < length;) {
        size_t bytes;
        uint16_t code = cp932CodeAt(s + i, length - i, &bytes);
        if (code >= 'a' && code <= 'z') code = (uint16_t)(code - 32);
        codes.push_back(code);
        i += bytes;
    }
    return codes;
}

BOOL dosMatchPattern(LPCSTR pattern, LPCSTR name) {
    if (!pattern || !name) return FALSE;
    Matcher m;
    m.pattern = foldedCodes(pattern);
    m.name = foldedCodes(name);
    for (uint16_t c : m.name) m.nameHasDot |= c == '.';
    m.memo.assign((m.pattern.size() + 1) * (m.name.size() + 1), -1);
    return m.match(0, 0);
}

// Directories and regular files only: nothing else can be opened.
static bool entryAttributes(const std::string& host, const std::string& utf8, BYTE* attributes) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return false;
    *attributes = 0;
    if (S_ISDIR(st.st_mode))
        *attributes |= DOS_ATTR_DIRECTORY;
    else if (!S_ISREG(st.st_mode))
        return false;
    else if (dosIsReadOnly(host, st.st_mode))
        *attributes |= DOS_ATTR_READONLY;
    if (utf8[0] == '.' && utf8 != "..") *attributes |= DOS_ATTR_HIDDEN;
    return true;
}

// A name is listed only if its full DOS path fits an OFSTRUCT, so whatever
// the program picks from a list can be opened.
static void readEntries(DIR* dir, const DosPath& path, const std::string& host, std::vector<Entry>& out) {
    size_t prefix = dosFormat(path).size() + (path.parts.empty() ? 0 : 1);
    while (struct dirent* d = readdir(dir)) {
        std::string utf8 = d->d_name, cp932;
        if (utf8 == "." || (utf8 == ".." && path.parts.empty())) continue;
        if (!utf8ToCp932(utf8, cp932, CP932_HOSTNAME) || prefix + cp932.size() + 1 > OFS_MAXPATHNAME) continue;
        Entry entry{cp932, 0};
        if (entryAttributes(host == "/" ? "/" + utf8 : host + "/" + utf8, utf8, &entry.attributes))
            out.push_back(entry);
    }
}

INT dosListDirectory(LPCSTR directory, DosVisitFn visit, void* context) {
    DosPath path = dosDriveCwd(dosCurrentDrive());
    std::string host;
    if (directory && *directory && !dosQualify(directory, path)) return -1;
    if (!visit || !dosToHost(path, host)) return -1;
    DIR* dir = opendir(host.c_str());
    if (!dir) return -1;
    std::vector<Entry> entries;
    readEntries(dir, path, host, entries);
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& e : entries)
        if (!visit(e.name.c_str(), e.attributes, context)) break;
    return 0;
}

// Replaces an existing target, so a file written beside it can take its place
// in one step.
INT dosRename(LPCSTR from, LPCSTR to) {
    DosPath a, b;
    std::string hostA, hostB;
    if (!from || !to || !dosQualify(from, a) || !dosQualify(to, b)) return -1;
    if (!dosToHost(a, hostA) || !dosToHost(b, hostB)) return -1;
    if (rename(hostA.c_str(), hostB.c_str()) != 0) return -1;
    dosNoteChanged(hostA);
    dosNoteChanged(hostB);
    return 0;
}
