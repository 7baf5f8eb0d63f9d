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

// A path's folder as the platform sees it, and the name in it.
static std::string_view pathFolder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string_view(".")
           : slash == 0               ? std::string_view("/")
                                      : std::string_view(path).substr(0, slash);
}

static std::string_view pathBase(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

std::string hostDirName(const std::string& path) {
    return std::string(pathFolder(path));
}

std::string hostBaseName(const std::string& path) {
    return std::string(pathBase(path));
}

// A dot is one byte in both encodings and never part of a longer character.
std::string replacedExtension(std::string_view name, const char* extension) {
    size_t dot = name.find_last_of('.');
    std::string replaced(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
    return replaced.append(extension);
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

// A file's key: its folder resolved (links, ".."), and with `folded` the
// ASCII letters in one case: the platform finds a name that does not exist as
// written under any case, so for a file still to be written names that differ
// only in case are one file. The folder stands in the key as its number among
// the plan's folders (a prefix no other number begins with), which keeps most
// keys short enough to need no memory of their own.
// A key is made for every picture, output and companion before any worker
// starts, so each folder is resolved once.
struct FolderKeys {
    std::string exact, folded;  // the folder's prefix in each kind of key
};

struct ResolvedFolders {
    std::map<std::string, FolderKeys, std::less<>> byName;
    std::unordered_map<std::string, std::string> exactOf, foldedOf;  // resolved folder -> prefix
    const std::pair<const std::string, FolderKeys>* last = nullptr;  // pictures come folder by folder
};

static void foldCase(std::string& key, size_t from) {
    for (size_t i = from; i < key.size(); ++i)
        if (key[i] >= 'A' && key[i] <= 'Z') key[i] = (char)(key[i] - 'A' + 'a');
}

// Seven bits a byte, the top bit set on all but the last.
static const std::string& folderPrefix(const std::string& folder, std::unordered_map<std::string, std::string>& of) {
    auto known = of.find(folder);
    if (known != of.end()) return known->second;
    std::string prefix;
    for (size_t n = of.size();; n >>= 7) {
        prefix.push_back((char)((n & 0x7F) | (n >= 0x80 ? 0x80 : 0)));
        if (n < 0x80) break;
    }
    return of.emplace(folder, prefix).first->second;
}

static const FolderKeys& folderKeys(std::string_view folder, ResolvedFolders& resolved) {
    if (resolved.last && resolved.last->first == folder) return resolved.last->second;
    auto known = resolved.byName.find(folder);
    if (known == resolved.byName.end()) {
        std::string name(folder);
        char buffer[PATH_MAX];
        std::string real = realpath(name.c_str(), buffer) ? buffer : name, folded = real;
        foldCase(folded, 0);
        FolderKeys keys{folderPrefix(real, resolved.exactOf), folderPrefix(folded, resolved.foldedOf)};
        known = resolved.byName.emplace(std::move(name), std::move(keys)).first;
    }
    resolved.last = &*known;
    return known->second;
}

static std::string fileKey(std::string_view folder, std::string_view base, bool folded, ResolvedFolders& resolved) {
    const FolderKeys& keys = folderKeys(folder, resolved);
    std::string key = folded ? keys.folded : keys.exact;
    size_t prefix = key.size();
    key.append(base);
    if (folded) foldCase(key, prefix);
    return key;
}

// What the viewer reads beside a picture, and its type: the name up to the
// last dot with other extensions, and the type, chosen by the extension
// alone (a dot is never a trail byte; the viewer takes no extension from a
// name's first character). They are worked out once for each extension: the
// plan is made before any worker starts, so its time holds them all up.
struct NameFacts {
    int type = -1;                        // the viewer's, from its table of extensions
    std::vector<std::string> companions;  // CP932 names, then host names (or endings)
};

static NameFacts factsOf(const std::string& name) {
    NameFacts facts;
    CHAR found[MAX_COMPANIONS][COMPANION_NAME_SIZE];
    facts.type = findPictureType(name.c_str());
    for (INT i = 0, count = pictureCompanions(name.c_str(), found); i < count; ++i)
        facts.companions.push_back(found[i]);
    return facts;
}

// The companions' host names, each converted whole.
static NameFacts hostFacts(NameFacts facts) {
    std::vector<std::string> companions;
    std::string utf8;
    for (const std::string& companion : facts.companions)
        if (cp932ToUtf8(companion, utf8, CP932_HOSTNAME)) companions.push_back(utf8);
    facts.companions = std::move(companions);
    return facts;
}

// For an extension, the companions' endings after the name's part as host
// text: a companion is the picture's name up to its dot (never inside a
// character) and its ending, so each part converts on its own.
static const NameFacts& extensionFacts(const std::string& extension, std::map<std::string, NameFacts>& byExtension) {
    auto known = byExtension.find(extension);
    if (known != byExtension.end()) return known->second;
    NameFacts facts = factsOf("A" + extension);
    for (std::string& companion : facts.companions) companion.erase(0, 1);
    return byExtension.emplace(extension, hostFacts(facts)).first->second;
}

// The type and companions (host names in the picture's folder) of the picture at a host path.
static NameFacts pictureFacts(const std::string& path, std::map<std::string, NameFacts>& byExtension) {
    std::string name, stem;
    if (!utf8ToCp932(pathBase(path), name, CP932_HOSTNAME)) return {};
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0 || name.size() + 16 >= COMPANION_NAME_SIZE)
        return hostFacts(factsOf(name));
    const NameFacts& shared = extensionFacts(name.substr(dot), byExtension);
    NameFacts facts{shared.type, {}};
    if (shared.companions.empty() || !cp932ToUtf8(std::string_view(name).substr(0, dot), stem, CP932_HOSTNAME))
        return facts;
    for (const std::string& ending : shared.companions) facts.companions.push_back(stem + ending);
    return facts;
}

struct PlanState {
    std::unordered_map<std::string, size_t> pictureAt, pictureFolded, outputOf;
    std::unordered_map<std::string, size_t> companions;  // the picture reading each
    ResolvedFolders folders;
    std::vector<std::string> keys, foldedKeys;  // each picture's
    std::vector<std::string> outputKeys;        // each candidate's, folded
    std::vector<int> types;                     // each picture's, by its name
    std::string key(const std::string& path, bool folded) {
        return fileKey(pathFolder(path), pathBase(path), folded, folders);
    }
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
        known.foldedKeys.push_back(known.key(pictures[i], true));
        known.pictureAt.emplace(known.keys[i], i);
        known.pictureFolded.emplace(known.foldedKeys[i], i);
        NameFacts facts = pictureFacts(pictures[i], byExtension);
        for (const std::string& companion : facts.companions)
            known.companions.emplace(fileKey(pathFolder(pictures[i]), companion, true, known.folders), i);
        known.types.push_back(facts.type);
    }
    return known;
}

static Plan refusal(const Options& options, size_t i, const char* why, const std::string& other,
                    const char* after = "") {
    return {Plan::Refuse,
            "not converted: its output " + predictedOutput(options, options.pictures[i]) + why + other + after};
}

// The output of picture i, unless a picture or an earlier claim has it.
static Plan claimOutput(const Options& options, size_t i, PlanState& known, const std::vector<Plan>& plans) {
    const std::string& key = known.outputKeys[i];
    auto picture = known.pictureFolded.find(key);
    if (picture != known.pictureFolded.end() && plans[picture->second].what != Plan::Output)
        return refusal(options, i, " would replace the picture ", options.pictures[picture->second]);
    auto companion = known.companions.find(key);
    if (companion != known.companions.end())
        return refusal(options, i, " would replace a file the picture ", options.pictures[companion->second], " reads");
    auto claimed = known.outputOf.emplace(key, i);
    if (!claimed.second)
        return refusal(options, i, " is already the output of ", options.pictures[claimed.first->second]);
    return {};
}

// The key of picture i's output, made without the output's path.
static std::string outputKey(const Options& options, size_t i, PlanState& known) {
    if (!options.outputFile.empty()) return known.key(options.outputFile, true);
    const std::string& picture = options.pictures[i];
    std::string_view folder = options.outputDir.empty() ? pathFolder(picture) : std::string_view(options.outputDir);
    return fileKey(folder, replacedExtension(pathBase(picture), outputExtension(options.format)), true, known.folders);
}

// A file given that is another picture's output (the BMP an earlier run left
// beside its picture) is replaced, not read as a picture.
static void markOutputs(const Options& options, const std::vector<size_t>& candidates, PlanState& known,
                        std::vector<Plan>& plans) {
    for (size_t i : candidates) {
        known.outputKeys[i] = outputKey(options, i, known);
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
