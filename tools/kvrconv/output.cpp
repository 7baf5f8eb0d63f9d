// Where a picture's output goes and how it is written: the name the save
// command builds, and the viewer's BMP export in a folder of this process's own.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include "kvrconv.h"
#include "viewer.h"
#include "w16/text/cp932.h"

#define NAME_ROOM 128

static const char kBmpFailure[] = "BMPファイルを作成することができませんでした。";

// As the save command proposes the name: the picture's name up to its last
// dot, cut at a character boundary when long so that the extension fits,
// then the extension.
static void proposeName(LPSTR out, LPCSTR pictureName, LPCSTR extension) {
    const INT room = (INT)(NAME_ROOM - 1 - lstrlen(extension));
    LPCSTR dot = findLastChar(pictureName, '.');
    INT length = dot ? (INT)(dot - pictureName) : lstrlen(pictureName);
    LPCSTR end = pictureName;
    while (end - pictureName < length && AnsiNext(end) - pictureName <= room) end = AnsiNext(end);
    std::memcpy(out, pictureName, (size_t)(end - pictureName));
    lstrcpy(out + (end - pictureName), extension);
}

static std::string lastComponent(LPCSTR dosPath) {
    LPCSTR slash = findLastChar(dosPath, '\\');
    return slash ? AnsiNext(slash) : dosPath;
}

// The DOS folder of a host folder that exists (links and ".." resolved).
static bool dosFolder(const std::string& host, std::string& dos) {
    char resolved[PATH_MAX], path[OFS_MAXPATHNAME];
    if (!realpath(host.c_str(), resolved) || W16HostPathToDos(resolved, path, sizeof path) != 0) return false;
    dos = path;
    return true;
}

// The DOS path of the output: -o names it; otherwise the save command's name
// in the output folder, or in the picture's own folder.
static bool dosOutputPath(const Options& options, OutputTarget& target, std::string& dos) {
    char path[OFS_MAXPATHNAME];
    if (!options.outputFile.empty()) {
        if (W16HostPathToDos(options.outputFile.c_str(), path, sizeof path) != 0) return false;
        dos = path;
        return true;
    }
    proposeName(target.name, vs.pictureName, outputExtension(options.format));
    if (options.outputDir.empty()) {
        dos = vs.pictureOf.szPathName;
        dos.resize(dos.size() - lastComponent(vs.pictureOf.szPathName).size() - 1);
    } else if (!dosFolder(options.outputDir, dos)) {
        return false;
    }
    dos += std::string("\\") + target.name;
    return dos.size() < OFS_MAXPATHNAME;
}

bool resolveOutput(const Options& options, const std::string& picture, OutputTarget& target) {
    std::string dos;
    target.folder = options.outputFile.empty() ? outputFolder(options, picture) : hostDirName(options.outputFile);
    if (!dosOutputPath(options, target, dos) || OpenFile(dos.c_str(), &target.of, OF_PARSE) == HFILE_ERROR)
        return false;
    // The name as the platform found it, which may be an existing file's case.
    std::string found = lastComponent(target.of.szPathName), hostName;
    lstrcpy(target.name, found.c_str());
    if (!cp932ToUtf8(found, hostName, CP932_HOSTNAME)) return false;
    target.host = joinHost(target.folder, hostName);
    return true;
}

static bool writeBmpDirect(OutputTarget& target) {
    lstrcpy(vs.bmpName, target.name);
    vs.bmpOf = target.of;
    return writeBmpFile(vs.bmpName, &vs.bmpOf) == 0;
}

// The export's own rule: an existing output that may not be written fails.
static bool targetWritable(const OFSTRUCT& of) {
    OFSTRUCT probe;
    if (OpenFile(of.szPathName, &probe, OF_EXIST) == HFILE_ERROR) return true;
    return OpenFile(of.szPathName, &probe, OF_EXIST | OF_WRITE) != HFILE_ERROR;
}

static std::set<std::string> stagingMade;

std::string stagingFolder(const std::string& folder, long pid) {
    return folder + "/.kvrconv-" + std::to_string(pid);
}

void removeStagingFolders() {
    for (const std::string& folder : stagingMade) rmdir(folder.c_str());
    stagingMade.clear();
}

static bool makeStaging(const std::string& folder) {
    if (stagingMade.count(folder)) return true;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    stagingMade.insert(folder);
    return true;
}

// The export picks its temporary file's name from the clock and creates it
// without excluding others, so processes exporting into one folder at the
// same moment could write the same file; and it probes for that name among
// all the folder's files. Each process therefore exports into a small folder
// of its own beside the output, then renames the finished file over the
// output, with the export's own rule for an output that may not be written.
static bool writeBmpStaged(OutputTarget& target) {
    std::string staging = stagingFolder(target.folder, (long)getpid());
    std::string stagedHost = staging + "/" + hostBaseName(target.host);
    char dos[OFS_MAXPATHNAME];
    OutputTarget staged = target;
    if (!makeStaging(staging) || W16HostPathToDos(stagedHost.c_str(), dos, sizeof dos) != 0 ||
        OpenFile(dos, &staged.of, OF_PARSE) == HFILE_ERROR) {
        // No room for the staging folder: one export at a time in this folder.
        int lock = open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock >= 0) flock(lock, LOCK_EX);
        bool written = writeBmpDirect(target);
        if (lock >= 0) close(lock);
        return written;
    }
    if (!targetWritable(target.of) || !writeBmpDirect(staged)) return false;
    if (dosRename(staged.of.szPathName, target.of.szPathName) == 0) return true;
    unlink(stagedHost.c_str());
    return false;
}

static bool writePngOutput(const std::string& picture, OutputTarget& target) {
    if (!targetWritable(target.of)) {
        reportLine(picture, "cannot replace " + target.host + ": it is read-only");
        return false;
    }
    if (writeShownPng(target.host) == 0) {
        W16HostPathChanged(target.host.c_str());
        return true;
    }
    reportLine(picture, "cannot write " + target.host + ": " + std::strerror(errno));
    return false;
}

bool writeOutput(const Options& options, const std::string& picture, OutputTarget& target) {
    if (options.format == OutputFormat::Png) return writePngOutput(picture, target);
    if (writeBmpStaged(target)) return true;
    reportLine(picture, std::string(kBmpFailure) + " (" + target.host + ")");
    return false;
}
