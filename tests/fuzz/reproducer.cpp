// A main() for the fuzz targets outside libFuzzer: runs every file named on
// the command line (or every file of a named folder) through the target.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Feeds stored inputs to a fuzz target: main hands each argument to runPath, which passes a file,
// or the entries of a folder, to runFile, and that gives the target the whole content in one call.
// Unreadable paths are counted and turn into exit status 1, while a failed check aborts inside the
// target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static bool runFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

static int runPath(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 1;
    if (!S_ISDIR(st.st_mode)) return runFile(path) ? 0 : 1;
    DIR* dir = opendir(path.c_str());
    if (!dir) return 1;
    int failures = 0, count = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        failures += runFile(path + "/" + e->d_name) ? 0 : 1;
        ++count;
    }
    closedir(dir);
    std::printf("%s: %d inputs\n", path.c_str(), count);
    return failures;
}

int main(int argc, char** argv) {
    int failures = 0;
    for (int i = 1; i < argc; ++i) failures += runPath(argv[i]);
    // An exit status keeps only its low eight bits, so a raw count of 256 failures would look like
    // success.
    return failures == 0 ? 0 : 1;
}
