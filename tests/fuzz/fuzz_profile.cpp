// Any bytes as a profile file: reading keys never fails, and a value written
// reads back as written while the other keys keep their values.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzzsession.h"
#include "w16/windows.h"

static const char* const kSections[] = {"KELVARO", "kelvaro", "", " x ", "[", "="};
static const char* const kKeys[] = {"WidthOfDIB", "HOMEDIRECTORY", "", "a=b", ";", "x"};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSessionStart();
    fuzzWriteFile("FUZZ.INI", data, size);
    char buffer[256];
    for (const char* section : kSections)
        for (const char* key : kKeys) {
            GetPrivateProfileInt(section, key, 7, "FUZZ.INI");
            GetPrivateProfileString(section, key, "d", buffer, sizeof buffer, "FUZZ.INI");
            if (std::strlen(buffer) >= sizeof buffer) std::abort();
        }
    char before[256];
    GetPrivateProfileString("KELVARO", "HomeDirectory", "none", before, sizeof before, "FUZZ.INI");
    WritePrivateProfileString("KELVARO", "WidthOfDIB", "1024pixels", "FUZZ.INI");
    if (GetPrivateProfileInt("KELVARO", "WidthOfDIB", 0, "FUZZ.INI") != 1024) std::abort();
    char after[256];
    GetPrivateProfileString("KELVARO", "HomeDirectory", "none", after, sizeof after, "FUZZ.INI");
    if (std::strcmp(before, after) != 0) std::abort();
    return 0;
}
