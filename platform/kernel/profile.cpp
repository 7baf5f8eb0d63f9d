// The profile functions of Windows 3.1: GetPrivateProfileInt/String,
// WritePrivateProfileString and their WIN.INI forms.
//
// Section and key names match case-insensitively, blanks around names and
// values do not count, a line without "=" is a key with an empty value (which
// reads as 0), and lines starting with ";" are comments. Values are not
// unquoted. The first of repeated sections or keys is the one read.
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "kernel/dospath.h"
#include "kernel/profile.h"
#include "w16/kernel.h"

static const char kWinIni[] = "WIN.INI";

static std::string trimmed(const char* s) {
    std::string t = s ? s : "";
    size_t start = t.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    return t.substr(start, t.find_last_not_of(" \t") - start + 1);
}

static bool flushFile(const std::string& host);

// The profile as read (with this process's kept changes in it), or null when
// the name has no host path.
static const ProfileIndex* loadProfile(LPCSTR fileName) {
    std::string host;
    bool inWindowsDirectory;
    if (!profileHostPath(fileName, host, &inWindowsDirectory)) return nullptr;
    flushFile(host);
    return &profileRead(host);
}

static const char* nameOf(const ProfileIndex& index, size_t line) {
    return index.at(index.lines[line].name);
}

// Index of the first section with that name, or -1.
static int findSection(const ProfileIndex& index, const char* section) {
    for (size_t i = 0; i < index.lines.size(); ++i)
        if (index.lines[i].section && lstrcmpi(nameOf(index, i), section) == 0) return (int)i;
    return -1;
}

// One past the last entry of the section starting at `header`.
static size_t sectionEnd(const ProfileIndex& index, int header) {
    size_t i = (size_t)header + 1;
    while (i < index.lines.size() && !index.lines[i].section) ++i;
    return i;
}

// The value of section/key, or null when there is none.
static const char* findValue(const ProfileIndex& index, LPCSTR section, LPCSTR key) {
    int header = findSection(index, trimmed(section).c_str());
    if (header < 0) return nullptr;
    std::string name = trimmed(key);
    for (size_t i = (size_t)header + 1, end = sectionEnd(index, header); i < end; ++i)
        if (lstrcmpi(nameOf(index, i), name.c_str()) == 0) return index.at(index.lines[i].value);
    return nullptr;
}

// Copies at most size - 1 bytes, whole characters only, and the zero.
static INT copyOut(std::string_view text, LPSTR buffer, INT size) {
    size_t n = 0;
    while (n < text.size() && text[n] != 0) {
        size_t step = IsDBCSLeadByte((BYTE)text[n]) && n + 1 < text.size() ? 2 : 1;
        if (n + step > (size_t)size - 1) break;
        n += step;
    }
    memmove(buffer, text.data(), n);
    buffer[n] = 0;
    return (INT)n;
}

// Names one after another, each with its zero, and a zero after the last;
// when they do not fit, as many as fit and the result size - 2.
static INT copyList(const std::vector<std::string_view>& names, LPSTR buffer, INT size) {
    size_t used = 0, room = (size_t)size - 1;
    for (std::string_view name : names) {
        if (used + name.size() + 1 > room) {
            buffer[used] = 0;
            return (INT)(size >= 2 ? size - 2 : 0);
        }
        memcpy(buffer + used, name.data(), name.size());
        buffer[used + name.size()] = 0;
        used += name.size() + 1;
    }
    buffer[used] = 0;
    return (INT)used;
}

// The sections, or with a header the keys of that section.
static std::vector<std::string_view> namesOf(const ProfileIndex& index, int header) {
    std::vector<std::string_view> names;
    size_t end = header < 0 ? index.lines.size() : sectionEnd(index, header);
    for (size_t i = (size_t)(header + 1); i < end; ++i)
        if (index.lines[i].section == (header < 0)) names.push_back(nameOf(index, i));
    return names;
}

// The default may be the result buffer itself: it is copied before anything
// is written there.
INT GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT size, LPCSTR fileName) {
    if (!buffer || size <= 0) return 0;
    std::string fallback = defaultValue ? defaultValue : "";
    fallback.erase(fallback.find_last_not_of(" \t") + 1);
    const ProfileIndex* index = loadProfile(fileName);
    if (!index) return copyOut(fallback, buffer, size);
    if (!section) return copyList(namesOf(*index, -1), buffer, size);
    if (!key) {
        int header = findSection(*index, trimmed(section).c_str());
        if (header >= 0) return copyList(namesOf(*index, header), buffer, size);
        return copyOut(fallback, buffer, size);
    }
    const char* value = findValue(*index, section, key);
    return copyOut(value ? value : fallback, buffer, size);
}

// An optional sign and the leading decimal digits, cut to 16 bits:
// "512pixels" is 512, "3,anything" 3, "-1" 0xFFFF, "" and "abc" 0.
static UINT leadingInteger(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (uint32_t)(text[i] - '0');
    return (UINT)(negative ? 0u - value : value);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    const ProfileIndex* index = section && key ? loadProfile(fileName) : nullptr;
    if (!index) return (UINT)defaultValue;
    const char* value = findValue(*index, section, key);
    return value ? leadingInteger(value) : (UINT)defaultValue;
}

namespace {
struct Change {
    std::string section, key;
    std::string value;
    bool deletes;       // the key goes (or with no key the section)
    bool wholeSection;  // no key: the section goes
};

// The changes of this process not yet in one file, in the order made.
struct Pending {
    std::string host;
    std::vector<Change> changes;
};
}  // namespace

static void eraseSection(Profile& profile, int header) {
    auto begin = profile.lines.begin() + header;
    profile.lines.erase(begin, profile.lines.begin() + profileSectionEnd(profile, header));
}

// After the section's last non-blank line.
static int insertionPoint(const Profile& profile, int header) {
    int at = profileSectionEnd(profile, header);
    while (at > header + 1 && profile.lines[(size_t)at - 1].kind == ProfileLine::Other &&
           profile.lines[(size_t)at - 1].raw.find_first_not_of(" \t\r") == std::string::npos)
        --at;
    return at;
}

static void appendSection(Profile& profile, const Change& c) {
    if (!profile.lines.empty() && !profile.lines.back().raw.empty()) profile.lines.push_back(ProfileLine());
    profile.lines.push_back(profileMakeLine(ProfileLine::Section, c.section, ""));
    profile.lines.push_back(profileMakeLine(ProfileLine::Entry, c.key, c.value));
}

static void applyChange(Profile& profile, const Change& c) {
    int header = profileFindSection(profile, c.section.c_str());
    if (c.wholeSection) {
        if (header >= 0) eraseSection(profile, header);
        return;
    }
    int line = header < 0 ? -1 : profileFindKey(profile, header, c.key.c_str());
    if (c.deletes) {
        if (line >= 0) profile.lines.erase(profile.lines.begin() + line);
    } else if (line >= 0) {
        // The key keeps the spelling it has in the file, the line its end.
        ProfileLine& old = profile.lines[(size_t)line];
        ProfileLine changed = profileMakeLine(ProfileLine::Entry, old.name, c.value);
        changed.end = old.end;
        old = changed;
    } else if (header >= 0) {
        profile.lines.insert(profile.lines.begin() + insertionPoint(profile, header),
                             profileMakeLine(ProfileLine::Entry, c.key, c.value));
    } else {
        appendSection(profile, c);
    }
}

// Text that would read back as something else (a line break anywhere, "="
// or a leading "[" or ";" in a key) is refused.
static bool writable(const Change& c) {
    auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    if (c.section.empty() || hasBreak(c.section)) return false;
    if (c.wholeSection) return true;
    if (c.key.empty() || hasBreak(c.key) || c.key.find('=') != std::string::npos) return false;
    if (c.key[0] == '[' || c.key[0] == ';') return false;
    return c.deletes || !hasBreak(c.value);
}

// Inside a session the writes of this process are kept and written to the
// file at once (one rewrite, one sync) when the program waits for messages,
// flushes, reads that file or ends; a program without a message loop writes
// through. Each flush applies the changes key by key under the file's lock,
// so a writer in another process loses nothing.
static bool writeBehind = false;
static std::vector<Pending> pending;
static pid_t pendingOwner = 0;  // a forked child does not write its parent's changes

static bool applyAll(Profile& profile, void* context) {
    for (const Change& c : ((const Pending*)context)->changes) applyChange(profile, c);
    return true;
}

static bool flushOne(Pending& p) {
    bool ok = profileUpdate(p.host, applyAll, &p);
    profileForget();  // a rewrite in place may leave the file's stamp as it was
    return ok;
}

// Every file's changes; false when any of them could not be written.
static bool flushAll(void) {
    if (pending.empty()) return true;  // the common case before every wait: no system call
    std::vector<Pending> taken;
    taken.swap(pending);
    bool ok = true;
    if (pendingOwner == getpid())
        for (Pending& p : taken) ok = flushOne(p) && ok;
    return ok;
}

static Pending* pendingFor(const std::string& host) {
    for (Pending& p : pending)
        if (p.host == host) return &p;
    return nullptr;
}

static bool flushFile(const std::string& host) {
    Pending* p = pendingFor(host);
    if (!p) return true;
    Pending taken = std::move(*p);
    pending.erase(pending.begin() + (p - pending.data()));
    return pendingOwner != getpid() || flushOne(taken);
}

static void flushAtExit(void) {
    flushAll();
}

void profileWriteBehind(bool on) {
    static bool registered = false;
    if (!on) flushAll();
    if (on && !registered) registered = atexit(flushAtExit) == 0;
    writeBehind = on && registered;
}

void profileFlush(void) {
    flushAll();
}

static void keep(const std::string& host, Change&& change) {
    if (pendingOwner != getpid()) pending.clear();
    pendingOwner = getpid();
    Pending* p = pendingFor(host);
    if (!p) p = &pending.emplace_back(Pending{host, {}});
    p->changes.push_back(std::move(change));
}

static bool writeThrough(const std::string& host, Change&& change) {
    Pending one{host, {}};
    one.changes.push_back(std::move(change));
    profileForget();
    pendingOwner = getpid();
    return flushOne(one);
}

// WritePrivateProfileString(NULL, NULL, NULL, file) writes what is kept and
// makes the next read read the file.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section && !key && !value) {
        profileForget();
        return flushAll() ? TRUE : FALSE;
    }
    if (!section) return FALSE;
    Change change{trimmed(section), trimmed(key), value ? value : "", value == nullptr, key == nullptr};
    std::string host;
    bool inWindowsDirectory;
    if (!writable(change) || !profileHostPath(fileName, host, &inWindowsDirectory)) return FALSE;
    if (inWindowsDirectory && !dosMakeWindowsDirectory()) return FALSE;
    if (!writeBehind) return writeThrough(host, std::move(change)) ? TRUE : FALSE;
    keep(host, std::move(change));
    return TRUE;
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, kWinIni);
}

INT GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT size) {
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, kWinIni);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileString(section, key, value, kWinIni);
}
