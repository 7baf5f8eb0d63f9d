// Qualifying DOS paths and finding their host files: separators, "." and "..",
// and the case-insensitive lookup of names that do not exist as written.
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "kernel/dospath.h"
#include "kernel/nameindex.h"
#include "w16/text/cp932.h"

static bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

static void addComponent(std::vector<std::string>& parts, std::string& name) {
    if (name.empty() || name == ".") return;
    if (name == "..") {
        if (!parts.empty()) parts.pop_back();  // ".." of a root is the root
        return;
    }
    parts.push_back(std::move(name));
}

// Splits at \ and /, never at the trail byte of a double-byte character.
// A name may not end in a lone lead byte: written back with a backslash
// after it, the two bytes would read as one character and name another path.
static bool appendComponents(const char* s, std::vector<std::string>& parts) {
    std::string name;
    size_t length = strlen(s);
    bool loneLead = false;
    for (size_t i = 0; i < length;) {
        size_t bytes;
        cp932CodeAt(s + i, length - i, &bytes);
        if (bytes == 1 && isSeparator(s[i])) {
            if (loneLead) return false;
            addComponent(parts, name);
            name.clear();
        } else {
            name.append(s + i, bytes);
        }
        loneLead = bytes == 1 && cp932IsLeadByte((uint8_t)s[i]);
        i += bytes;
    }
    if (loneLead) return false;
    addComponent(parts, name);
    return true;
}

static size_t formattedLength(const DosPath& path) {
    size_t length = 2;  // "C:"
    for (const std::string& part : path.parts) length += 1 + part.size();
    return path.parts.empty() ? length + 1 : length;
}

static bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool dosQualify(const char* path, DosPath& out, size_t limit) {
    if (!path || !*path) return false;
    int drive = dosCurrentDrive();
    const char* rest = path;
    if (isLetter(path[0]) && path[1] == ':') {
        drive = (path[0] & ~0x20) - 'A';
        rest = path + 2;
    }
    if (!dosDriveExists(drive)) return false;
    DosPath result;
    result.drive = drive;
    if (!isSeparator(*rest)) result.parts = dosDriveCwd(drive).parts;
    if (!appendComponents(rest, result.parts)) return false;
    if (formattedLength(result) + 1 > limit) return false;
    out = result;
    return true;
}

std::string dosFormat(const DosPath& path) {
    std::string s(1, (char)('A' + path.drive));
    s += ':';
    for (const std::string& part : path.parts) s += '\\' + part;
    if (path.parts.empty()) s += '\\';
    return s;
}

bool dosFormat(const DosPath& path, char* out, size_t size) {
    if (size == 0) return false;
    std::string s = dosFormat(path);
    if (s.size() + 1 > size) {
        out[0] = 0;
        return false;
    }
    memcpy(out, s.c_str(), s.size() + 1);
    return true;
}

static std::string joinHost(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

static bool hostExists(const std::string& host) {
    struct stat st;
    return lstat(host.c_str(), &st) == 0;
}

std::string dosHostChild(const std::string& directory, const std::string& utf8Name) {
    std::string path = joinHost(directory, utf8Name), found;
    if (!hostExists(path) && nameIndexFind(directory, utf8Name, found)) path = joinHost(directory, found);
    return path;
}

// ASCII is its own host name: most names need no conversion.
static bool isAscii(const std::string& part) {
    for (char c : part)
        if ((unsigned char)c >= 0x80 || c == 0) return false;
    return true;
}

// The host names of the parts, in order; false when one has no host name.
static bool hostNames(const DosPath& path, std::vector<std::string>& names) {
    names.clear();
    names.reserve(path.parts.size());
    for (const std::string& part : path.parts) {
        std::string name;
        if (isAscii(part))
            name = part;
        else if (!cp932ToUtf8(part, name, CP932_HOSTNAME))
            return false;
        if (name.empty()) return false;
        names.push_back(std::move(name));
    }
    return true;
}

// Looks each part up in turn, taking another case where the name as written
// is missing, until a directory is missing.
static void searchParts(DosPath& path, const std::vector<std::string>& names, size_t from, std::string& host) {
    bool searching = true;
    for (size_t i = from; i < names.size(); ++i) {
        std::string candidate = joinHost(host, names[i]), found, cp932;
        if (searching && !hostExists(candidate)) {
            searching = nameIndexFind(host, names[i], found);
            if (searching) {
                candidate = joinHost(host, found);
                if (utf8ToCp932(found, cp932, CP932_HOSTNAME)) path.parts[i] = cp932;
            }
        }
        host = candidate;
    }
}

bool dosHostAsWritten(const DosPath& path, std::string& host) {
    std::vector<std::string> names;
    if (!dosDriveExists(path.drive) || !hostNames(path, names)) return false;
    host = dosDriveRoot(path.drive);
    for (const std::string& name : names) host = joinHost(host, name);
    return true;
}

// The last part looked up in its folder, which stat() has just seen; true when
// the folder has no name of that kind in any case.
static bool findLast(DosPath& path, const std::string& name, const std::string& parent, const struct stat& folder,
                     std::string& host) {
    std::string found, cp932;
    host = joinHost(parent, name);
    if (!nameIndexFind(parent, folder, name, found)) return S_ISDIR(folder.st_mode);
    host = joinHost(parent, found);
    if (utf8ToCp932(found, cp932, CP932_HOSTNAME)) path.parts.back() = cp932;
    return false;
}

// Most names exist as written: one look at the whole path stands for a look
// at each part. Else one look at its folder also dates the folder's index. A
// name that a dated index has in no case needs only that look at the folder.
bool dosToHost(DosPath& path, std::string& host, DosLastName* last) {
    DosLastName seen;
    if (!dosDriveExists(path.drive)) return false;
    std::vector<std::string> names;
    if (!hostNames(path, names)) return false;
    host = dosDriveRoot(path.drive);
    if (names.empty()) return true;
    std::string parent = host;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        if (parent != "/") parent += '/';
        parent += names[i];
    }
    struct stat folder;
    bool dated;
    std::string whole = joinHost(parent, names.back());
    if (nameIndexAbsent(parent, names.back(), folder, dated)) {
        host = whole;
        seen.absent = true;
    } else if (lstat(whole.c_str(), &seen.st) == 0) {
        host = whole;
        seen.seen = true;
    } else if (errno != ENOENT || (!dated && stat(parent.c_str(), &folder) != 0)) {
        searchParts(path, names, 0, host);
    } else {
        seen.absent = findLast(path, names.back(), parent, folder, host);
        if (dated) nameIndexSearchable(parent, folder);
    }
    if (last) *last = seen;
    return true;
}

bool dosIsReadOnly(const std::string& host, unsigned mode) {
    return (mode & 0222) == 0 || access(host.c_str(), W_OK) != 0;
}

static std::string parentOf(const std::string& host) {
    size_t slash = host.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : host.substr(0, slash);
}

WORD dosErrorFromErrno(int error, const std::string& host) {
    struct stat st;
    switch (error) {
    case ENOENT:
        return stat(parentOf(host).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? DOS_ERROR_FILE_NOT_FOUND
                                                                             : DOS_ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DOS_ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOS_ERROR_TOO_MANY_OPEN_FILES;
    default: return DOS_ERROR_ACCESS_DENIED;
    }
}
