// Output names: the save command's rule for a picture's BMP name, and the
// check that no two pictures of a run write one file.
#include <climits>
#include <cstdlib>
#include <map>

#include "kvrconv.h"

std::string hostDirName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string hostBaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A dot is one byte in both encodings and never part of a longer character.
std::string replacedExtension(const std::string& name, const char* extension) {
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return name + extension;
    return name.substr(0, dot) + extension;
}

std::string joinHost(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

const char* outputExtension(OutputFormat format) {
    return format == OutputFormat::Png ? ".PNG" : ".BMP";
}

std::string outputFolder(const Options& options, const std::string& picture) {
    return options.outputDir.empty() ? hostDirName(picture) : options.outputDir;
}

static std::string predictedOutput(const Options& options, const std::string& picture) {
    if (!options.outputFile.empty()) return options.outputFile;
    std::string name = replacedExtension(hostBaseName(picture), outputExtension(options.format));
    return joinHost(outputFolder(options, picture), name);
}

// The folder resolved (links, ".."), and with `folded` the ASCII letters in
// one case: the platform finds a name that does not exist as written under
// any case, so for a file still to be written names that differ only in
// case are one file.
static std::string fileKey(const std::string& path, bool folded) {
    char resolved[PATH_MAX];
    std::string folder = hostDirName(path);
    std::string key = realpath(folder.c_str(), resolved) ? resolved : folder;
    key += "/" + hostBaseName(path);
    if (folded)
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return key;
}

std::vector<Plan> planOutputs(const Options& options) {
    const std::vector<std::string>& pictures = options.pictures;
    std::map<std::string, size_t> pictureAt, pictureFolded, outputOf;
    for (size_t i = 0; i < pictures.size(); ++i) {
        pictureAt.emplace(fileKey(pictures[i], false), i);
        pictureFolded.emplace(fileKey(pictures[i], true), i);
    }
    std::vector<Plan> plans(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        std::string output = predictedOutput(options, pictures[i]);
        std::string key = fileKey(output, true);
        auto picture = pictureFolded.find(key);
        auto claimed = outputOf.find(key);
        if (pictureAt.at(fileKey(pictures[i], false)) != i) {
            plans[i].what = Plan::Repeat;
        } else if (picture != pictureFolded.end()) {
            plans[i] = {Plan::Refuse, "not converted: its output " + output + " would replace the picture " +
                                          pictures[picture->second]};
        } else if (claimed != outputOf.end()) {
            plans[i] = {Plan::Refuse, "not converted: its output " + output + " is already the output of " +
                                          pictures[claimed->second]};
        } else {
            outputOf.emplace(key, i);
        }
    }
    return plans;
}
