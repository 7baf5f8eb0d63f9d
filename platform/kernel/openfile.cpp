// OpenFile: qualifies a DOS path into the OFSTRUCT, then parses, tests,
// deletes, creates or opens the file it names.
//
// szPathName keeps the case of the names as the host has them (the drive
// letter upper-case): the program shows these names, and compares them
// case-insensitively. OF_PARSE opens and creates nothing, but it reads
// directories to give an existing name in the host's case, as every other
// style does. A bare name is looked for in the current directory
// only; the Win16 search through the Windows directory and PATH could hand
// the program some other file of the same name.
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "kernel/dospath.h"
#include "w16/kernel.h"

static HFILE fail(OFSTRUCT* of, WORD error) {
    of->nErrCode = error;
    return HFILE_ERROR;
}

// A name the look-up found in no case in its folder, which it saw: there is
// nothing to open or delete.
static HFILE missing(OFSTRUCT* of) {
    errno = ENOENT;
    return fail(of, DOS_ERROR_FILE_NOT_FOUND);
}

static HFILE failFromErrno(OFSTRUCT* of, const std::string& host) {
    return fail(of, dosErrorFromErrno(errno, host));
}

// The path OpenFile works on: the record's own for OF_REOPEN (copied, since it
// is also the output), else the argument.
static bool sourcePath(LPCSTR fileName, const OFSTRUCT* of, UINT style, char* out) {
    const char* source = (style & OF_REOPEN) ? of->szPathName : fileName;
    if (!source) return false;
    size_t length = strnlen(source, OFS_MAXPATHNAME);
    if (length >= OFS_MAXPATHNAME) return false;  // too long, or a record never terminated
    memcpy(out, source, length + 1);
    return true;
}

// Regular files only, like opening, and never a read-only one (as in DOS).
static HFILE deleteFile(OFSTRUCT* of, const std::string& host) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return failFromErrno(of, host);
    if (!S_ISREG(st.st_mode) || dosIsReadOnly(host, st.st_mode)) return fail(of, DOS_ERROR_ACCESS_DENIED);
    if (unlink(host.c_str()) != 0) return failFromErrno(of, host);
    dosNoteChanged(host);
    return 1;
}

static HFILE adoptOpened(OFSTRUCT* of, int fd, UINT style) {
    if (style & OF_EXIST) {
        close(fd);  // opened and closed at once; any value but -1 says "exists"
        return 1;
    }
    HFILE file = dosAdoptHandle(fd);
    return file == HFILE_ERROR ? fail(of, DOS_ERROR_TOO_MANY_OPEN_FILES) : file;
}

static HFILE openFile(OFSTRUCT* of, const std::string& host, UINT style) {
    int fd = dosOpenHost(host, style & 3, (style & OF_CREATE) != 0, 0);
    return fd < 0 ? failFromErrno(of, host) : adoptOpened(of, fd, style);
}

// A file that opens as written needs no look-up first; any failure is left
// to the look-up, which may find the name in another case.
static bool openedAsWritten(const DosPath& dos, UINT style, int& fd) {
    std::string host;
    if ((style & (OF_PARSE | OF_DELETE | OF_CREATE)) || !dosHostAsWritten(dos, host)) return false;
    fd = dosOpenHost(host, style & 3, false, 0);
    return fd >= 0;
}

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* of, UINT style) {
    if (!of) return HFILE_ERROR;
    char source[OFS_MAXPATHNAME];
    bool haveSource = sourcePath(fileName, of, style, source);
    of->cBytes = (BYTE)sizeof(OFSTRUCT);
    of->nErrCode = 0;
    // A path that does not fit is never cut: it could name another file.
    DosPath dos;
    if (!haveSource || !dosQualify(source, dos, OFS_MAXPATHNAME)) {
        if (!(style & OF_REOPEN)) of->szPathName[0] = 0;
        return fail(of, DOS_ERROR_PATH_NOT_FOUND);
    }
    of->fFixedDisk = GetDriveType((INT)dos.drive) == DRIVE_FIXED;
    dosFormat(dos, of->szPathName, OFS_MAXPATHNAME);
    int fd;
    if (openedAsWritten(dos, style, fd)) return adoptOpened(of, fd, style);
    std::string host;
    DosLastName last;
    bool mapped = dosToHost(dos, host, &last);
    char found[OFS_MAXPATHNAME];
    if (mapped && dosFormat(dos, found, sizeof found)) memcpy(of->szPathName, found, sizeof found);  // names as found
    if (style & OF_PARSE) return 0;
    if (!mapped) return fail(of, DOS_ERROR_FILE_NOT_FOUND);
    if (last.absent && !(style & OF_CREATE)) return missing(of);
    if (style & OF_DELETE) return deleteFile(of, host);
    return openFile(of, host, style);
}
