// Any bytes as a DOS path: parsing either fails or gives a full path that fits
// the record; pattern matching never fails on odd names.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzzsession.h"
#include "w16/windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSessionStart();
    std::string bytes((const char*)data, size);
    std::string path = bytes.substr(0, bytes.find('\0'));
    if (path.size() > 600) path.resize(600);
    OFSTRUCT of;
    std::memset(&of, 0x55, sizeof of);
    if (OpenFile(path.c_str(), &of, OF_PARSE) != HFILE_ERROR) {
        size_t n = strnlen(of.szPathName, sizeof of.szPathName);
        if (n >= sizeof of.szPathName || n < 3 || of.szPathName[1] != ':' || of.szPathName[2] != '\\')
            std::abort();
    }
    size_t split = path.find('|');
    if (split != std::string::npos)
        dosMatchPattern(path.substr(0, split).c_str(), path.substr(split + 1).c_str());
    return 0;
}
