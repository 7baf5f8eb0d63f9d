// Any bytes as a profile file, with a value to write taken from the input:
// reading never fails or overruns, a value written reads back as the same
// text, every other key of every section keeps its value, writing the same
// value again leaves the file as it is, and a key deleted as often as the
// file repeats it reads as its default.
//
// Input: byte 0 picks the key, the bytes up to the first zero are the value
// to write (at most 200), the rest is the file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzzsession.h"
#include "w16/text/cp932.h"
#include "w16/windows.h"

#define FILE_NAME "FUZZ.INI"
#define LIST_SIZE 32000
#define VALUE_SIZE 4096
#define NO_VALUE "\x01(none)"

static const char* const kKeys[] = {"WidthOfDIB", "HOMEDIRECTORY", "x", "a b", "\x83\x5C", "searchtypeoffile"};
static const size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

// The names of a list the profile functions give: each with its zero, and a
// zero after the last.
static std::vector<std::string> splitList(const char* list) {
    std::vector<std::string> names;
    for (const char* p = list; *p; p += std::strlen(p) + 1) names.push_back(p);
    return names;
}

static std::vector<std::string> listOf(const char* section) {
    static char list[LIST_SIZE];
    GetPrivateProfileString(section, nullptr, "", list, sizeof list, FILE_NAME);
    return splitList(list);
}

static std::string valueOf(const std::string& section, const std::string& key) {
    static char value[VALUE_SIZE];
    INT n = GetPrivateProfileString(section.c_str(), key.c_str(), NO_VALUE, value, sizeof value, FILE_NAME);
    fuzzCheck(n >= 0 && n < (INT)sizeof value && std::strlen(value) == (size_t)n, "a value fits its buffer");
    return value;
}

// Every section and key the file names, with the value it reads as.
using Values = std::map<std::pair<std::string, std::string>, std::string>;
static Values readAllValues(void) {
    Values values;
    for (const std::string& section : listOf(nullptr))
        for (const std::string& key : listOf(section.c_str())) values[{section, key}] = valueOf(section, key);
    return values;
}

static std::string fileBytes(void) {
    std::ifstream in(fuzzScratchDir() + "/" FILE_NAME, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the profile functions read back: blanks around a value do not count.
static std::string trimmed(const std::string& s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == 0x1A; };
    size_t start = 0, end = s.size();
    while (start < end && blank(s[start])) ++start;
    while (end > start && blank(s[end - 1])) --end;
    return s.substr(start, end - start);
}

// Text the code page names reads back as the same characters (a character
// it holds twice may come back under its other code); bytes that name no
// character only have to read back as something.
static bool readsBackAs(const std::string& read, const std::string& written) {
    std::string a, b;
    if (!cp932ToUtf8(written, b)) return true;
    return cp932ToUtf8(read, a) && a == b;
}

static bool sameName(const std::string& a, const char* b) {
    return lstrcmpi(trimmed(a).c_str(), b) == 0;
}

static std::string hex(const std::string& s) {
    std::string out;
    char byte[4];
    for (unsigned char c : s) {
        snprintf(byte, sizeof byte, "%02X ", c);
        out += byte;
    }
    return out;
}

// The first key whose value differs, for the report of a finding.
static std::string firstDifference(const Values& a, const Values& b) {
    for (const auto& [key, value] : a) {
        auto other = b.find(key);
        if (other == b.end()) return "[" + hex(key.first) + "] " + hex(key.second) + " went";
        if (other->second != value)
            return "[" + hex(key.first) + "] " + hex(key.second) + ": " + hex(value) + "-> " + hex(other->second);
    }
    for (const auto& [key, value] : b) {
        if (!a.count(key)) return "[" + hex(key.first) + "] " + hex(key.second) + " came";
    }
    return "";
}

// Keys that the write may change: the one written, in the first section of
// that name only (the one the profile functions read and write).
static void dropWrittenKey(Values& values, const char* key) {
    for (auto it = values.begin(); it != values.end();) {
        bool written = sameName(it->first.first, "KELVARO") && sameName(it->first.second, key);
        it = written ? values.erase(it) : std::next(it);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzzSessionStart();
    const char* key = kKeys[data[0] % kKeyCount];
    const char* rest = (const char*)data + 1;
    size_t valueLength = strnlen(rest, size - 1);
    std::string value(rest, std::min<size_t>(valueLength, 200));
    size_t fileStart = std::min(size, 1 + valueLength + 1);
    fuzzWriteFile(FILE_NAME, data + fileStart, size - fileStart);

    Values before = readAllValues();
    for (const auto& entry : before) {
        GetPrivateProfileInt(entry.first.first.c_str(), entry.first.second.c_str(), 7, FILE_NAME);
    }
    bool lineBreak = value.find_first_of("\r\n") != std::string::npos;
    BOOL written = WritePrivateProfileString("KELVARO", key, value.c_str(), FILE_NAME);
    fuzzCheck(written == !lineBreak, "a value is written unless it holds a line break");
    if (!written) return 0;
    fuzzCheck(readsBackAs(valueOf("KELVARO", key), trimmed(value)), "the value reads back as written");
    Values after = readAllValues();
    dropWrittenKey(before, key);
    dropWrittenKey(after, key);
    fuzzCheck(before == after, "every other key keeps its value", firstDifference(before, after));

    std::string once = fileBytes();
    WritePrivateProfileString("KELVARO", key, value.c_str(), FILE_NAME);
    fuzzCheck(fileBytes() == once, "writing the same value again changes nothing");
    // A key the file repeats goes one line at a time: at most one per line.
    std::string file = fileBytes();
    size_t lines = (size_t)std::count(file.begin(), file.end(), '\n') + 1;
    for (size_t i = 0; i < lines && valueOf("KELVARO", key) != NO_VALUE; i++) {
        fuzzCheck(WritePrivateProfileString("KELVARO", key, nullptr, FILE_NAME), "a key can be deleted");
    }
    fuzzCheck(valueOf("KELVARO", key) == NO_VALUE, "a deleted key reads as its default");
    return 0;
}
