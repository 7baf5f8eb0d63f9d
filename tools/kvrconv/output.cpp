// Where a picture's output goes and how it is written: the name the save
// command builds, the viewer's BMP export, and the reason when it fails.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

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

// The DOS folder of a host folder that exists (links and ".." resolved);
// every picture of a run goes to one output folder, resolved once.
static bool dosFolder(const std::string& host, std::string& dos) {
    static std::string lastHost, lastDos;
    if (!lastDos.empty() && host == lastHost) {
        dos = lastDos;
        return true;
    }
    char resolved[PATH_MAX], path[OFS_MAXPATHNAME];
    if (!realpath(host.c_str(), resolved) || W16HostPathToDos(resolved, path, sizeof path) != 0) return false;
    dos = lastDos = path;
    lastHost = host;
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

static bool writeBmp(OutputTarget& target) {
    lstrcpy(vs.bmpName, target.name);
    vs.bmpOf = target.of;
    return writeBmpFile(vs.bmpName, &vs.bmpOf) == 0;
}

// The host's words for why an output could not be written: what the file in
// the way is, else the error of the call that failed.
static std::string failureCause(const std::string& host, int error) {
    struct stat st;
    bool exists = stat(host.c_str(), &st) == 0;
    if (exists && S_ISFIFO(st.st_mode)) return "is a FIFO";
    if (exists && S_ISDIR(st.st_mode)) return "is a folder";
    if (exists && !S_ISREG(st.st_mode)) return "is not a regular file";
    std::string text = std::strerror(error ? error : EIO);
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z'))
        text[0] = (char)(text[0] - 'A' + 'a');
    return text;
}

// Both formats are written through the platform's replacement of a file, so
// worker processes writing into one folder never meet, and an existing
// output is replaced only by a complete new file.
bool writeOutput(const Options& options, const std::string& picture, OutputTarget& target) {
    bool png = options.format == OutputFormat::Png;
    errno = 0;
    if (png ? writeShownPng(target.of.szPathName) == 0 : writeBmp(target)) return true;
    std::string cause = failureCause(target.host, errno);
    if (png)
        reportLine(picture, "cannot write " + target.host + ": " + cause);
    else
        reportLine(picture, std::string(kBmpFailure) + " (" + target.host + ": " + cause + ")");
    return false;
}
