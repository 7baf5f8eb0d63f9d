// The Windows directory: a per-user configuration folder, named after the
// program, that keeps the profile files; overridable with W16_WINDIR (tests).
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/dospath.h"
#include "w16/kernel.h"

#define DEFAULT_PROGRAM_NAME "w16"

static std::string programName = DEFAULT_PROGRAM_NAME;

void W16SetProgramName(LPCSTR name) {
    programName = name && *name ? name : DEFAULT_PROGRAM_NAME;
}

static std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char* cwd = getcwd(nullptr, 0);
    std::string result = std::string(cwd ? cwd : "") + "/" + path;
    free(cwd);
    return result;
}

static std::string homeDirectory() {
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/tmp";
}

std::string dosWindowsDirectoryHost(void) {
    const char* windir = getenv("W16_WINDIR");
    std::string dir;
    if (windir && *windir)
        dir = absolute(windir);
    else if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        dir = std::string(xdg) + "/" + programName;
    else
        dir = homeDirectory() + "/.config/" + programName;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

bool dosMakeWindowsDirectory(void) {
    std::string dir = dosWindowsDirectoryHost();
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = dir.find('/', slash + 1);
        std::string prefix = dir.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) == 0)
            dosNoteChanged(prefix);
        else if (errno != EEXIST)
            return false;
    }
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Win16 rules: the length copied without the zero, or the size needed (with
// the zero) when the buffer is too small; 0 when the folder has no DOS path.
UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    DosPath path;
    if (!dosFromHost(dosWindowsDirectoryHost(), path)) return 0;
    std::string dos = dosFormat(path);
    if (dos.size() > 0xFFFE) return 0;
    if (!buffer || dos.size() + 1 > size) return (UINT)(dos.size() + 1);
    memcpy(buffer, dos.c_str(), dos.size() + 1);
    return (UINT)dos.size();
}
