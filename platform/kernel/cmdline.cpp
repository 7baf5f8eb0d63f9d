// The Win16 command line of a program started from the host: its arguments
// joined by spaces, in CP932.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "kernel/dospath.h"
#include "w16/kernel.h"
#include "w16/session.h"
#include "w16/text/cp932.h"

static std::string absoluteHostPath(const char* utf8) {
    if (utf8[0] == '/') return utf8;
    char* cwd = getcwd(nullptr, 0);
    std::string path = std::string(cwd ? cwd : "") + "/" + utf8;
    free(cwd);
    return path;
}

// Names as host names: a backslash or a character CP932 lacks in a name gets
// a code that leads back to the same file.
static bool hostPathToDos(const char* utf8, std::string& out) {
    DosPath path;
    std::string host = absoluteHostPath(utf8);
    for (size_t dot; (dot = host.find("/./")) != std::string::npos;) host.erase(dot, 2);
    if (!dosFromHost(host, path)) return false;
    out = dosFormat(path);
    return true;
}

INT W16HostPathToDos(const char* utf8, LPSTR buffer, INT size) {
    std::string dos;
    if (!utf8 || !*utf8 || !buffer || size <= 0 || !hostPathToDos(utf8, dos)) return -1;
    if (dos.size() + 1 > (size_t)size) return -1;
    memcpy(buffer, dos.c_str(), dos.size() + 1);
    return 0;
}

// An absolute host path becomes the DOS path of its drive, so it names the
// same file whichever drive is current; anything else keeps its text.
static std::string argumentToCp932(const char* utf8) {
    std::string out;
    if (utf8[0] == '/' && hostPathToDos(utf8, out)) return out;
    if (!utf8ToCp932(utf8, out, CP932_HOSTNAME)) utf8ToCp932(utf8, out, CP932_RESERVE);
    return out;
}

// argv[0] is the program and is left out. A line that does not fit is not cut
// (a cut file name could name another file): the program gets an empty one.
void W16BuildCommandLine(int argc, char** argv, LPSTR buffer, INT size) {
    if (!buffer || size <= 0) return;
    buffer[0] = 0;
    std::string line;
    for (int i = 1; argv && i < argc; ++i) {
        if (!argv[i]) continue;
        if (!line.empty()) line += ' ';
        line += argumentToCp932(argv[i]);
    }
    if (line.size() + 1 > (size_t)size) {
        fprintf(stderr, "w16: the command line is longer than %d bytes; starting without it\n", size - 1);
        return;
    }
    memcpy(buffer, line.c_str(), line.size() + 1);
}
