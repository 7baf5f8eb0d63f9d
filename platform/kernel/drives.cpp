// Drives and their current directories, and the run-time library's drive and
// directory operations over them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "kernel/dospath.h"
#include "w16/kernel.h"
#include "w16/text/cp932.h"

namespace {
struct Drives {
    std::string roots[DOS_DRIVES];  // empty: no such drive
    DosPath cwd[DOS_DRIVES];
    int current = 2;
};
}  // namespace

static std::string withoutTrailingSlash(std::string root) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

// "A=/some/dir,D=/mnt/x": a bad entry is reported and skipped.
static void readDriveVariable(Drives& d) {
    const char* value = getenv("W16_DRIVES");
    if (!value) return;
    std::string list = value;
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        char letter = (char)(entry[0] & ~0x20);
        if (entry.size() < 3 || letter < 'A' || letter > 'Z' || entry[1] != '=' || entry[2] != '/') {
            fprintf(stderr, "w16: W16_DRIVES: ignoring \"%s\" (want LETTER=/absolute/path)\n", entry.c_str());
            continue;
        }
        d.roots[letter - 'A'] = withoutTrailingSlash(entry.substr(2));
    }
}

// The host directory `host` under `root` as DOS components; false when it is
// not under it or a name has no CP932 form.
static bool hostToParts(const std::string& root, const std::string& host, std::vector<std::string>& parts) {
    std::string rest;
    if (root == "/")
        rest = host;
    else if (host == root)
        rest = "";
    else if (host.compare(0, root.size() + 1, root + "/") == 0)
        rest = host.substr(root.size());
    else
        return false;
    parts.clear();
    for (size_t start = 0; start < rest.size();) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        std::string name, cp932;
        name = rest.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        if (!utf8ToCp932(name, cp932, CP932_HOSTNAME)) return false;
        parts.push_back(cp932);
    }
    return true;
}

// The drive with the longest root holding `host`, or -1; every drive holding
// it gets the directory as its own in `cwd` when asked.
static int driveOfHost(const Drives& d, const std::string& host, DosPath* cwd) {
    size_t best = 0;
    int found = -1;
    for (int drive = 0; drive < DOS_DRIVES; ++drive) {
        std::vector<std::string> parts;
        if (d.roots[drive].empty() || !hostToParts(d.roots[drive], host, parts)) continue;
        if (cwd) cwd[drive].parts = parts;
        if (d.roots[drive].size() >= best) {
            best = d.roots[drive].size();
            found = drive;
        }
    }
    return found;
}

// The drive holding the host's current directory becomes current, and each
// drive holding it starts there.
static void adoptHostCwd(Drives& d) {
    char* host = getcwd(nullptr, 0);
    if (!host) return;
    int drive = driveOfHost(d, host, d.cwd);
    if (drive >= 0) d.current = drive;
    free(host);
}

static Drives* loadDrives() {
    auto* made = new Drives;
    made->roots[2] = "/";
    readDriveVariable(*made);
    for (int drive = 0; drive < DOS_DRIVES; ++drive) made->cwd[drive].drive = drive;
    adoptHostCwd(*made);
    return made;
}

static Drives*& drivesPointer() {
    static Drives* d = nullptr;
    return d;
}

static Drives& drives() {
    Drives*& d = drivesPointer();
    if (!d) d = loadDrives();
    return *d;
}

void W16ReloadDrives(void) {
    delete drivesPointer();
    drivesPointer() = loadDrives();
}

bool dosFromHost(const std::string& host, DosPath& out) {
    int drive = driveOfHost(drives(), host, nullptr);
    if (drive < 0) return false;
    out.drive = drive;
    return hostToParts(dosDriveRoot(drive), host, out.parts);
}

bool dosDriveExists(int drive) {
    return drive >= 0 && drive < DOS_DRIVES && !drives().roots[drive].empty();
}

const std::string& dosDriveRoot(int drive) {
    return drives().roots[drive];
}

int dosCurrentDrive(void) {
    return drives().current;
}

const DosPath& dosDriveCwd(int drive) {
    return drives().cwd[drive];
}

void dosSetDriveCwd(const DosPath& path) {
    if (dosDriveExists(path.drive)) drives().cwd[path.drive] = path;
}

INT dosGetDrive(void) {
    return (INT)(dosCurrentDrive() + 1);
}

INT dosSetDrive(INT drive) {
    if (!dosDriveExists(drive - 1)) return -1;
    drives().current = drive - 1;
    return 0;
}

LPSTR dosGetCwd(LPSTR buffer, INT size) {
    if (!buffer || size <= 0) return nullptr;
    return dosFormat(dosDriveCwd(dosCurrentDrive()), buffer, (size_t)size) ? buffer : nullptr;
}

// A path with a drive letter sets that drive's directory; the current drive
// stays, as with the DOS function.
INT dosChdir(LPCSTR path) {
    DosPath dos;
    std::string host;
    struct stat st;
    if (!path || !dosQualify(path, dos) || !dosToHost(dos, host)) return -1;
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
    dosSetDriveCwd(dos);
    return 0;
}

UINT GetDriveType(INT drive) {
    if (!dosDriveExists(drive)) return 0;
    return drive < 2 ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

DWORD dosDriveMask(void) {
    DWORD mask = 0;
    for (int drive = 0; drive < DOS_DRIVES; ++drive)
        if (dosDriveExists(drive)) mask |= 1u << drive;
    return mask;
}
