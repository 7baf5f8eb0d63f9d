/*
 * Reads and writes whole host files for the tests, byte for byte, without reporting a failure to
 * the caller.
 */
#include "files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace fixtures {

Bytes readFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    // A stream that did not open is at its end at once, which gives the empty result.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& hostPath, const Bytes& bytes) {
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

void writeText(const std::string& hostPath, const std::string& text) {
    writeFile(hostPath, Bytes(text.begin(), text.end()));
}

// Tests look at folders they made unreadable on purpose, so nothing here throws.
bool fileExists(const std::string& hostPath) {
    std::error_code ignored;
    return fs::exists(hostPath, ignored);
}

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    // With an error code, a folder that cannot be opened yields the end iterator, so the loop does
    // not run.
    for (const auto& entry : fs::directory_iterator(folder, ignored)) names.push_back(entry.path().filename());
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string dosPath(const std::string& hostPath) {
    std::string dos = "C:" + hostPath;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    return dos;
}

}  // namespace fixtures
