// What killed runs left: earlier versions exported into a folder of their
// own beside the outputs (.kvrconv-PID); one whose process is gone is removed
// by the next run writing into that folder.
#include <dirent.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "kvrconv.h"

static const char kPrefix[] = ".kvrconv-";

// The process id in a leftover's name; 0 when the name is not one.
static long leftoverPid(const char* name) {
    if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return 0;  // most names, without a copy
    std::string text = name;
    size_t digits = text.size() - (sizeof kPrefix - 1);
    if (text.compare(0, sizeof kPrefix - 1, kPrefix) != 0 || digits == 0 || digits > 9) return 0;
    for (size_t i = sizeof kPrefix - 1; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return 0;
    return std::strtol(text.c_str() + sizeof kPrefix - 1, nullptr, 10);
}

static bool processGone(long pid) {
    return kill((pid_t)pid, 0) != 0 && errno == ESRCH;
}

static void removeLeftoversIn(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::set<std::string> gone;
    while (struct dirent* entry = readdir(dir)) {
        long pid = leftoverPid(entry->d_name);
        if (pid > 0 && processGone(pid)) gone.insert(joinHost(folder, entry->d_name));
    }
    closedir(dir);
    std::error_code ignored;
    for (const std::string& path : gone)
        if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored)))
            std::filesystem::remove_all(path, ignored);
}

// With -o or -d every output has one folder; else each picture's own.
void removeLeftovers(const Options& options, const std::vector<size_t>& work) {
    std::set<std::string> folders;
    if (!work.empty() && !options.outputFile.empty()) folders.insert(hostDirName(options.outputFile));
    if (!work.empty() && options.outputFile.empty() && !options.outputDir.empty()) folders.insert(options.outputDir);
    if (options.outputFile.empty() && options.outputDir.empty())
        for (size_t index : work) folders.insert(hostDirName(options.pictures[index]));
    for (const std::string& folder : folders) removeLeftoversIn(folder);
}
