// Output names: the save command's rule for a picture's BMP name, and the
// check that no two pictures of a run write one file.
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "kvrconv.h"
#include "viewer.h"
#include "w16/text/cp932.h"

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
// The folders of a plan are resolved once each (`ResolvedFolders` keeps them).
// A key is made for every picture, output and companion before any worker
// starts: the folder is looked up in place and the key made in one piece.
struct ResolvedFolders {
    std::map<std::string, std::string, std::less<>> byName;
    const std::pair<const std::string, std::string>* last = nullptr;  // pictures come folder by folder
};

static const std::string& resolvedFolder(std::string_view folder, ResolvedFolders& resolved) {
    if (resolved.last && resolved.last->first == folder) return resolved.last->second;
    auto known = resolved.byName.find(folder);
    if (known == resolved.byName.end()) {
        std::string name(folder);
        char real[PATH_MAX];
        known = resolved.byName.emplace(name, realpath(name.c_str(), real) ? real : name).first;
    }
    resolved.last = &*known;
    return known->second;
}

static void foldCase(std::string& key) {
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
}

static std::string fileKey(const std::string& path, bool folded, ResolvedFolders& resolved) {
    size_t slash = path.find_last_of('/');
    std::string_view folder = slash == std::string::npos ? std::string_view(".")
                              : slash == 0               ? std::string_view("/")
                                                         : std::string_view(path).substr(0, slash);
    std::string_view base =
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    const std::string& real = resolvedFolder(folder, resolved);
    std::string key;
    key.reserve(real.size() + 1 + base.size());
    key.append(real).append("/").append(base);
    if (folded) foldCase(key);
    return key;
}

// What the viewer reads beside a picture, and its type: the name up to the
// last dot with other extensions, and the type, chosen by the extension
// alone (a dot is never a trail byte; the viewer takes no extension from a
// name's first character). They are worked out once for each extension: the
// plan is made before any worker starts, so its time holds them all up.
struct NameFacts {
    int type = -1;                        // the viewer's, from its table of extensions
    std::vector<std::string> companions;  // CP932 names
};

static NameFacts factsOf(const std::string& name) {
    NameFacts facts;
    CHAR found[MAX_COMPANIONS][COMPANION_NAME_SIZE];
    facts.type = findPictureType(name.c_str());
    for (INT i = 0, count = pictureCompanions(name.c_str(), found); i < count; ++i)
        facts.companions.push_back(found[i]);
    return facts;
}

static NameFacts factsOf(const std::string& name, std::map<std::string, NameFacts>& byExtension) {
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0 || name.size() + 16 >= COMPANION_NAME_SIZE) return factsOf(name);
    std::string extension = name.substr(dot);
    auto known = byExtension.find(extension);
    if (known == byExtension.end()) known = byExtension.emplace(extension, factsOf("A" + extension)).first;
    NameFacts facts = known->second;
    for (std::string& companion : facts.companions) companion = name.substr(0, dot) + companion.substr(1);
    return facts;
}

// The type and companions (as host paths) of the picture at a host path. A
// companion is the picture's name up to its dot (never inside a character)
// and an ending of its own, so the name's part is converted once.
static NameFacts pictureFacts(const std::string& path, std::map<std::string, NameFacts>& byExtension) {
    std::string name, utf8, ending;
    if (!utf8ToCp932(hostBaseName(path), name, CP932_HOSTNAME)) return {};
    NameFacts facts = factsOf(name, byExtension);
    if (facts.companions.empty()) return facts;
    size_t dot = name.find_last_of('.');
    bool shared = dot != std::string::npos && dot != 0 && name.size() + 16 < COMPANION_NAME_SIZE;
    std::string folder = hostDirName(path), stem;
    if (shared && !cp932ToUtf8(std::string_view(name).substr(0, dot), stem, CP932_HOSTNAME)) shared = false;
    std::vector<std::string> companions;
    for (const std::string& companion : facts.companions) {
        bool converted = shared ? cp932ToUtf8(std::string_view(companion).substr(dot), ending, CP932_HOSTNAME)
                                : cp932ToUtf8(companion, utf8, CP932_HOSTNAME);
        if (shared && converted) utf8 = stem + ending;
        if (converted) companions.push_back(joinHost(folder, utf8));
    }
    facts.companions = std::move(companions);
    return facts;
}

struct PlanState {
    std::unordered_map<std::string, size_t> pictureAt, pictureFolded, outputOf;
    std::unordered_map<std::string, size_t> companions;       // the picture reading each
    ResolvedFolders folders;
    std::vector<std::string> keys, foldedKeys;                // each picture's
    std::vector<std::string> outputKeys;                      // each candidate's, folded
    std::vector<int> types;                                   // each picture's, by its name
    std::string key(const std::string& path, bool folded) { return fileKey(path, folded, folders); }
};

static PlanState knownFiles(const std::vector<std::string>& pictures) {
    PlanState known;
    std::map<std::string, NameFacts> byExtension;
    known.pictureAt.reserve(pictures.size());
    known.pictureFolded.reserve(pictures.size());
    known.outputOf.reserve(pictures.size());
    known.outputKeys.resize(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        known.keys.push_back(known.key(pictures[i], false));
        known.foldedKeys.push_back(known.keys[i]);
        foldCase(known.foldedKeys[i]);
        known.pictureAt.emplace(known.keys[i], i);
        known.pictureFolded.emplace(known.foldedKeys[i], i);
        NameFacts facts = pictureFacts(pictures[i], byExtension);
        for (const std::string& companion : facts.companions) known.companions.emplace(known.key(companion, true), i);
        known.types.push_back(facts.type);
    }
    return known;
}

static Plan refusal(const Options& options, size_t i, const char* why, const std::string& other,
                    const char* after = "") {
    return {Plan::Refuse, "not converted: its output " + predictedOutput(options, options.pictures[i]) + why +
                              other + after};
}

// The output of picture i, unless a picture or an earlier claim has it.
static Plan claimOutput(const Options& options, size_t i, PlanState& known, const std::vector<Plan>& plans) {
    const std::string& key = known.outputKeys[i];
    auto picture = known.pictureFolded.find(key);
    if (picture != known.pictureFolded.end() && plans[picture->second].what != Plan::Output)
        return refusal(options, i, " would replace the picture ", options.pictures[picture->second]);
    auto companion = known.companions.find(key);
    if (companion != known.companions.end())
        return refusal(options, i, " would replace a file the picture ", options.pictures[companion->second],
                       " reads");
    auto claimed = known.outputOf.emplace(key, i);
    if (!claimed.second)
        return refusal(options, i, " is already the output of ", options.pictures[claimed.first->second]);
    return {};
}

// A file given that is another picture's output (the BMP an earlier run left
// beside its picture) is replaced, not read as a picture.
static void markOutputs(const Options& options, const std::vector<size_t>& candidates, PlanState& known,
                        std::vector<Plan>& plans) {
    for (size_t i : candidates) {
        known.outputKeys[i] = known.key(predictedOutput(options, options.pictures[i]), true);
        auto given = known.pictureFolded.find(known.outputKeys[i]);
        if (given == known.pictureFolded.end() || given->second == i) continue;
        if (plans[given->second].what == Plan::Convert && known.types[given->second] < 0)
            plans[given->second].what = Plan::Output;
    }
}

// Pictures the viewer knows by their extension claim their outputs first, so
// that `kvrconv *` gives A.BMP to A.SC5 rather than to A.TXT; a palette file
// given with its picture is that picture's palette, not a picture.
std::vector<Plan> planOutputs(const Options& options) {
    const std::vector<std::string>& pictures = options.pictures;
    PlanState known = knownFiles(pictures);
    std::vector<Plan> plans(pictures.size());
    std::vector<size_t> candidates;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (known.pictureAt.at(known.keys[i]) != i)
            plans[i].what = Plan::Repeat;
        else if (known.companions.count(known.foldedKeys[i]))
            plans[i].what = Plan::Palette;
        else
            candidates.push_back(i);
    }
    markOutputs(options, candidates, known, plans);
    for (bool typed : {true, false})
        for (size_t i : candidates)
            if (plans[i].what == Plan::Convert && (known.types[i] >= 0) == typed)
                plans[i] = claimOutput(options, i, known, plans);
    return plans;
}
