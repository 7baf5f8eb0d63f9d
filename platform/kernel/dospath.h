// DOS paths over the host file system, shared by the KERNEL's file, drive and
// profile code: drives, per-drive current directories, qualification and the
// mapping of DOS names (CP932) to host names (UTF-8).
#pragma once

#include <string>
#include <vector>

#include <sys/stat.h>

#include "w16/types.h"

#define DOS_DRIVES 26

// A fully qualified DOS path: drive 0 for A, components in CP932 without
// separators ("." and ".." resolved). No components is the drive's root.
struct DosPath {
    int drive = 2;
    std::vector<std::string> parts;
};

// The drives: C: is the host root unless W16_DRIVES says otherwise
// ("A=/some/dir,D=/mnt/x"); A: and B: count as removable.
bool dosDriveExists(int drive);
const std::string& dosDriveRoot(int drive);  // host path, "/" or without a trailing slash
int dosCurrentDrive(void);                   // 0 for A
const DosPath& dosDriveCwd(int drive);
void dosSetDriveCwd(const DosPath& path);

// Applies the drive and current directory to a CP932 path (\ or / separate);
// false for an empty path, a drive that does not exist or a result that does
// not fit `limit` bytes with its terminating zero. Touches no disk.
bool dosQualify(const char* path, DosPath& out, size_t limit = 128);
// "C:\DIR\NAME" into out[size]; false (out empty) when it does not fit.
bool dosFormat(const DosPath& path, char* out, size_t size);
std::string dosFormat(const DosPath& path);

// The host path of a DOS path. Components that do not exist as written are
// looked up case-insensitively and replaced in `path` by the names found.
// false when a component has no host name (CP932 that names no character).
// The host path of the parts as written, without looking at the disk; false
// when a part has no host name.
bool dosHostAsWritten(const DosPath& path, std::string& host);
// What the look-up saw of the last name, so that a caller need not look again.
struct DosLastName {
    bool absent = false;  // in no case in its folder
    bool seen = false;    // the host path exists as written; st is its lstat()
    struct stat st = {};
};
bool dosToHost(DosPath& path, std::string& host, DosLastName* last = nullptr);

// The DOS path of an absolute host path: on the drive with the longest root
// that holds it; false when no drive does or a name has no CP932 form.
bool dosFromHost(const std::string& host, DosPath& out);
// The host path of `utf8Name` in a host directory: as written when it exists
// or no case variant does, else the case variant.
std::string dosHostChild(const std::string& directory, const std::string& utf8Name);
// Platform code that creates, renames or deletes a host file or folder calls
// this after it, with the absolute host path (both paths of a rename), so the
// case-insensitive lookups see the change without reading the folder again.
void dosNoteChanged(const std::string& host);
// The same, from a caller that knows whether the path exists now.
void dosNoteChanged(const std::string& host, bool exists);

// The Windows directory that keeps profile files, as a host path:
// $W16_WINDIR, else $XDG_CONFIG_HOME/NAME, else ~/.config/NAME, NAME being
// the name the program gave.
std::string dosWindowsDirectoryHost(void);
// Creates it (and its parents, private to the user) when missing.
bool dosMakeWindowsDirectory(void);

// DOS error numbers of OFSTRUCT.nErrCode.
#define DOS_ERROR_FILE_NOT_FOUND 2
#define DOS_ERROR_PATH_NOT_FOUND 3
#define DOS_ERROR_TOO_MANY_OPEN_FILES 4
#define DOS_ERROR_ACCESS_DENIED 5
// The DOS error for the current errno after a failed open of `host`.
WORD dosErrorFromErrno(int error, const std::string& host);

// The DOS read-only attribute of a host file: no write permission for this
// process, or no write bit at all (so that it holds for root too).
bool dosIsReadOnly(const std::string& host, unsigned mode);

// Opens a host file for _lopen/_lcreat/OpenFile: regular files only (a FIFO
// never blocks, a directory never opens). Returns a host descriptor or -1
// with errno set. access: OF_READ, OF_WRITE, OF_READWRITE; create truncates.
int dosOpenHost(const std::string& host, int access, bool create, int dosAttributes);
// The HFILE table: a DOS handle for a host descriptor (HFILE_ERROR when the
// table is full; the descriptor is then closed).
HFILE dosAdoptHandle(int fd);
// Takes a descriptor back out of the table without closing it; -1 for a bad handle.
int dosReleaseHandle(HFILE file);
