// KERNEL: global memory, files and DOS paths, drives, profile files, strings,
// modules and resources, wsprintf.
#pragma once

#include <cstdarg>

#include "w16/types.h"

// Everything declared below is the interface libw16.so exports.
#pragma GCC visibility push(default)

// ---- Global memory -----------------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);  // 0 on success, the handle on failure
DWORD GlobalSize(HGLOBAL mem);
DWORD GetFreeSpace(UINT flags);
void UnlockSegment(UINT segment);
// Live global blocks (discarded ones included), so tests can prove nothing leaks.
INT W16GlobalLiveBlocks(void);

// ---- Files -------------------------------------------------------------------
#define OFS_MAXPATHNAME 128
#pragma pack(push, 1)
struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    BYTE reserved[4];
    CHAR szPathName[OFS_MAXPATHNAME];
};
#pragma pack(pop)
static_assert(sizeof(OFSTRUCT) == 136, "OFSTRUCT is 136 bytes");
typedef OFSTRUCT* LPOFSTRUCT;

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

// szPathName gets the full DOS path (the drive letter upper-case, existing
// names in the case the host has them, OF_PARSE included) or stays empty when the path does not fit
// 128 bytes; that fails with nErrCode 3 and is never cut. Only regular files
// open. A bare name is looked for in the current directory only.
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* of, UINT style);
HFILE _lopen(LPCSTR path, INT mode);
HFILE _lcreat(LPCSTR path, INT attribute);
UINT _lread(HFILE file, void* buffer, UINT count);         // (UINT)-1 on error
UINT _lwrite(HFILE file, const void* buffer, UINT count);  // (UINT)-1 on error
LONG _llseek(HFILE file, LONG offset, INT origin);         // -1 on error
HFILE _lclose(HFILE file);                                 // 0 on success, HFILE_ERROR on error
#define HFILE_READ_ERROR ((UINT)-1)

// Drives: 0 for A in GetDriveType; the run-time library's drive numbers count
// 1 for A.
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
UINT GetDriveType(INT drive);
INT dosGetDrive(void);                    // current drive, 1 for A
INT dosSetDrive(INT drive);               // 0 on success, -1 when the drive does not exist
LPSTR dosGetCwd(LPSTR buffer, INT size);  // "C:\DIR", null on failure
INT dosChdir(LPCSTR path);                // 0 on success, -1 on failure
DWORD dosDriveMask(void);                 // bit 0 for A: each existing drive
// Renames a file, replacing an existing target; 0 on success, -1 on failure.
INT dosRename(LPCSTR from, LPCSTR to);
// Saving a file whole: what is written through the handle goes to a new host
// file beside the file at `path` (the file a symbolic link names, whose owner,
// group and mode it takes) and replaces it only on a successful commit, after
// the data is on the disk; a discarded or failed one leaves the old file as it
// was and nothing else. A file with other hard links, or one in a folder that
// takes no new file, is written in place instead (truncated, then written).
// An existing target must be a writable regular file. Failures set errno.
HFILE W16CreateReplacement(LPCSTR path);
INT W16CommitReplacement(HFILE file);  // closes the handle; 0 on success, -1 on failure
void W16DiscardReplacement(HFILE file);
// Removes the temporary files of saves under way; safe in a signal handler.
void W16RemovePartialFiles(void);
// Drive C: is the host's "/"; W16_DRIVES="A=/some/dir,D=/mnt/x" adds or
// replaces drives (A: and B: removable, the others fixed). At start the drive
// holding the host's current directory is current, with that directory.
// Reloading re-reads both and forgets every drive's current directory (tests).
void W16ReloadDrives(void);
// The full DOS path (CP932) of a host path in UTF-8, absolute or relative to
// the host's current directory: "/home/u/a.sc5" gives "C:\home\u\a.sc5".
// 0 on success, -1 when no drive holds it or it does not fit `size` bytes.
INT W16HostPathToDos(const char* utf8, LPSTR buffer, INT size);
// A program that creates, renames or deletes a host file itself (not through
// the functions here) says so with the file's host path, so that looking up
// names in that folder needs no new reading of it.
void W16HostPathChanged(const char* utf8);

// Directory listing for the DlgDir functions: calls `visit` for every entry of
// a DOS directory (null or "" for the current one) with its CP932 name and
// attributes; names whose full path would not fit an OFSTRUCT are left out.
// 0 on success, -1 when the directory does not exist.
#define DOS_ATTR_READONLY 0x01
#define DOS_ATTR_HIDDEN 0x02
#define DOS_ATTR_SYSTEM 0x04
#define DOS_ATTR_DIRECTORY 0x10
#define DOS_ATTR_ARCHIVE 0x20
typedef BOOL (*DosVisitFn)(LPCSTR name, BYTE attributes, void* context);  // FALSE stops
INT dosListDirectory(LPCSTR directory, DosVisitFn visit, void* context);
// DOS wildcard match (`*`, `?`, the dot rules of 8.3 names), case-insensitive
// and double-byte aware: "*.SC?" matches "a.sc5".
BOOL dosMatchPattern(LPCSTR pattern, LPCSTR name);

// ---- Profile files -------------------------------------------------------------
// A name without a directory is in the Windows directory: $W16_WINDIR, else
// $XDG_CONFIG_HOME/NAME, else ~/.config/NAME (made on the first write), where
// NAME is the program's name.
// Files are UTF-8 on disk (lines that are not are read as CP932) and are
// rewritten whole through a temporary file under an advisory lock. A key
// with an empty value reads as 0; integers are an optional sign and the
// leading decimal digits, cut to 16 bits.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
INT GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT size, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue);
INT GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT size);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
// The program tells the platform its name, which names its configuration
// folder; until it does (or after an empty name) the folder is "w16".
void W16SetProgramName(LPCSTR name);

// ---- Strings (double-byte aware, code page 932) ------------------------------
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
INT lstrlen(LPCSTR s);
INT lstrcmp(LPCSTR a, LPCSTR b);
INT lstrcmpi(LPCSTR a, LPCSTR b);
LPSTR AnsiNext(LPCSTR current);
LPSTR AnsiPrev(LPCSTR start, LPCSTR current);
LPSTR AnsiUpper(LPSTR s);  // a pointer below 0x10000 is one character in the low byte
LPSTR AnsiLower(LPSTR s);
UINT AnsiUpperBuff(LPSTR s, UINT length);
UINT AnsiLowerBuff(LPSTR s, UINT length);
BOOL IsDBCSLeadByte(BYTE b);
void OemToAnsi(LPCSTR oem, LPSTR ansi);
void AnsiToOem(LPCSTR ansi, LPSTR oem);
INT wsprintf(LPSTR out, LPCSTR format, ...);
INT wvsprintf(LPSTR out, LPCSTR format, va_list args);

// ---- Modules and resources ------------------------------------------------------
struct W16Resources;  // w16/resource.h
INT LoadString(HINSTANCE instance, UINT id, LPSTR buffer, INT size);
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);
HINSTANCE GetModuleHandle(LPCSTR moduleName);
DWORD GetTickCount(void);

// Fatal errors of the platform's own (never used for bad input).
void FatalAppExit(UINT action, LPCSTR message);

#pragma GCC visibility pop
