// Any bytes as a DOS path: parsing either fails or gives a clean full path
// that fits the record and parses to itself; host paths turn into DOS paths
// that fit their buffer or fail; pattern matching never fails on odd names.
//
// Input: the bytes up to the first zero; a '|' splits a pattern from a name.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzzsession.h"
#include "w16/windows.h"

#define PATH_LIMIT 600

// "X:\" and then components without empty, "." or ".." ones, double-byte
// aware, and no separator at the end but the root's.
static bool cleanFullPath(const char* path) {
    size_t n = std::strlen(path);
    if (n < 3 || path[0] < 'A' || path[0] > 'Z' || path[1] != ':' || path[2] != '\\') return false;
    std::string component;
    for (const char* p = path + 3;; p = AnsiNext(p)) {
        if (*p == '\\' || *p == '/' || *p == 0) {
            if (component == "." || component == ".." || (component.empty() && (*p || n > 3))) return false;
            if (*p == '/') return false;
            if (*p == 0) return true;
            component.clear();
            continue;
        }
        component.append(p, AnsiNext(p) - p);
    }
}

static void checkParse(const std::string& path) {
    OFSTRUCT of;
    std::memset(&of, 0x55, sizeof of);
    if (OpenFile(path.c_str(), &of, OF_PARSE) == HFILE_ERROR) return;
    size_t n = strnlen(of.szPathName, sizeof of.szPathName);
    fuzzCheck(n < sizeof of.szPathName, "the parsed path fits the record");
    fuzzCheck(cleanFullPath(of.szPathName), "the parsed path is a clean full path", path + " -> " + of.szPathName);
    OFSTRUCT again;
    std::memset(&again, 0x55, sizeof again);
    fuzzCheck(OpenFile(of.szPathName, &again, OF_PARSE) != HFILE_ERROR, "a full path parses again");
    fuzzCheck(std::strcmp(of.szPathName, again.szPathName) == 0, "a full path parses to itself",
              path + " -> " + of.szPathName + " -> " + again.szPathName);
}

static void checkHostPath(const std::string& bytes) {
    std::string host = "/" + bytes;
    for (INT size : {8, 128, 512}) {
        char buffer[512];
        std::memset(buffer, 0x55, sizeof buffer);
        if (W16HostPathToDos(host.c_str(), buffer, size) != 0) continue;
        fuzzCheck(strnlen(buffer, (size_t)size) < (size_t)size, "a DOS path fits its buffer");
        fuzzCheck(buffer[1] == ':' && buffer[2] == '\\', "a host path becomes a full DOS path");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSessionStart();
    std::string bytes((const char*)data, size);
    std::string path = bytes.substr(0, bytes.find('\0'));
    if (path.size() > PATH_LIMIT) path.resize(PATH_LIMIT);
    checkParse(path);
    checkHostPath(path);
    size_t split = path.find('|');
    if (split != std::string::npos) {
        std::string pattern = path.substr(0, split), name = path.substr(split + 1);
        dosMatchPattern(pattern.c_str(), name.c_str());
        checkParse(name);
    }
    return 0;
}
