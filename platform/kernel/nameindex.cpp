// Folded-name indexes of the last few host folders looked into, and the
// notes that keep them true across the platform's own changes.
//
// A folder's times move with every entry made, renamed or removed in it, so
// an index read at one time holds while the time stays. Two changes within one
// tick of the file system's clock can share a time, and a note cannot tell
// the platform's own change from another process's made just before it: an
// index whose time was that recent is looked at once more when the folder has
// been quiet for a while.
//
// Where the kernel reports a folder's changes, an index whose time moved
// takes the changes reported since instead of reading the folder again, so
// processes making files in one folder do not read it whole at each look.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/dospath.h"
#include "kernel/folderevents.h"
#include "kernel/nameindex.h"
#include "w16/kernel.h"

namespace {
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified = {}, changed = {};
};

struct Variant {
    std::string name;
    unsigned seen;  // the folder's reading it was last seen or noted in
};

struct FolderIndex {
    std::string directory;
    Stamp stamp;
    bool recheck = false;       // the stamp was within a tick of now when taken
    bool stale = false;         // reported changes were lost: read it again
    Stamp searchable;           // the stamp at which a look at a name in it was let through
    size_t namesReadAgain = 0;  // because the folder changed
    unsigned reading = 0;       // how many times the folder was read
    FolderWatch watch;
    std::unordered_map<std::string, std::vector<Variant>> names;  // folded name -> names, sorted
};
}  // namespace

static const size_t kFolders = 8;                // the most recently used are kept
static const long long kSettledNs = 20'000'000;  // longer than any file system clock's tick
static const size_t kWatchAfter = 65536;         // names read again before a folder is watched

static std::vector<FolderIndex>& folders() {
    // The most recently used first. Never destroyed: the process's end frees
    // it, where freeing a big folder's names one by one costs a visible time.
    static std::vector<FolderIndex>& list = *new std::vector<FolderIndex>;
    return list;
}

static void fold(std::string& name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = (char)(c - 32);
}

static std::string folded(const std::string& name) {
    std::string s = name;
    fold(s);
    return s;
}

static Stamp stampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
}

static bool readStamp(const std::string& directory, Stamp& stamp) {
    struct stat st;
    if (stat(directory.c_str(), &st) != 0) return false;
    stamp = stampOf(st);
    return true;
}

static bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

static bool sameStamp(const Stamp& a, const Stamp& b) {
    return a.device == b.device && a.inode == b.inode && sameTime(a.modified, b.modified) &&
           sameTime(a.changed, b.changed);
}

static long long nanoseconds(const struct timespec& t) {
    return (long long)t.tv_sec * 1'000'000'000 + t.tv_nsec;
}

// A change made from now on gets a later time than the stamp's.
static bool settled(const Stamp& stamp) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    long long latest = std::max(nanoseconds(stamp.modified), nanoseconds(stamp.changed));
    return nanoseconds(now) - latest >= kSettledNs;
}

static bool trusted(const FolderIndex& index, const Stamp& now) {
    return !index.stale && sameStamp(index.stamp, now) && !(index.recheck && settled(now));
}

static bool sameFolder(const Stamp& a, const Stamp& b) {
    return a.device == b.device && a.inode == b.inode;
}

static void markName(FolderIndex& index, const std::string& key, const char* name) {
    std::vector<Variant>& variants = index.names[key];
    auto at = variants.begin();
    while (at != variants.end() && at->name < name) ++at;
    if (at != variants.end() && at->name == name)
        at->seen = index.reading;
    else
        variants.insert(at, Variant{name, index.reading});
}

static void addName(FolderIndex& index, const std::string& name) {
    markName(index, folded(name), name.c_str());
}

static void removeName(FolderIndex& index, const std::string& name) {
    auto entry = index.names.find(folded(name));
    if (entry == index.names.end()) return;
    std::vector<Variant>& variants = entry->second;
    variants.erase(std::remove_if(variants.begin(), variants.end(), [&](const Variant& v) { return v.name == name; }),
                   variants.end());
    if (variants.empty()) index.names.erase(entry);
}

// A name the reading did not see is gone. Reading into the names kept
// rather than afresh makes a name already known cost no allocation.
static void forgetUnseen(FolderIndex& index) {
    for (auto entry = index.names.begin(); entry != index.names.end();) {
        std::vector<Variant>& variants = entry->second;
        variants.erase(
            std::remove_if(variants.begin(), variants.end(), [&](const Variant& v) { return v.seen != index.reading; }),
            variants.end());
        entry = variants.empty() ? index.names.erase(entry) : std::next(entry);
    }
}

// Another index may watch the same folder under another path.
static void dropWatch(FolderIndex& index) {
    for (const FolderIndex& other : folders())
        if (&other != &index && folderWatchCurrent(other.watch) && other.watch.descriptor == index.watch.descriptor) {
            index.watch = {};
            return;
        }
    folderUnwatch(index.watch);
}

// The stamp is taken first: a change made during the reading moves it, and
// the next look reads the folder again. A watch costs the process's exit a
// wait in the kernel (about as long as reading 64K names), so a folder is
// watched only once changes have made it read again for that long; the watch
// is made before the reading, so that no change falls between the two.
static bool readFolder(FolderIndex& index, const Stamp& stamp) {
    bool changed = index.stamp.inode != 0 && !sameStamp(index.stamp, stamp);
    if (!sameFolder(index.stamp, stamp)) dropWatch(index);
    if (changed && index.namesReadAgain >= kWatchAfter && !folderWatchCurrent(index.watch))
        folderWatch(index.directory, index.watch);
    DIR* dir = opendir(index.directory.c_str());
    if (!dir) return false;
    ++index.reading;
    size_t count = 0;
    std::string key;
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        key.assign(name);  // its buffer serves every name
        fold(key);
        markName(index, key, name);
        ++count;
    }
    closedir(dir);
    forgetUnseen(index);
    if (changed) index.namesReadAgain += count;
    index.stamp = stamp;
    index.recheck = !settled(stamp);
    index.stale = false;
    return true;
}

static std::string joinHost(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// A name renamed away may be there still (two names exchanged report the
// same changes as two renames one after the other): one look tells.
static void confirmMovedAway(FolderIndex& index, const std::string& name) {
    struct stat st;
    if (lstat(joinHost(index.directory, name).c_str(), &st) == 0) addName(index, name);
}

static void applyEvent(FolderIndex& index, const FolderEvent& event,
                       std::vector<std::pair<FolderIndex*, std::string>>& movedAway) {
    switch (event.kind) {
    case FolderEvent::Added: addName(index, event.name); break;
    case FolderEvent::Removed: removeName(index, event.name); break;
    case FolderEvent::MovedAway:
        removeName(index, event.name);
        movedAway.emplace_back(&index, event.name);
        break;
    case FolderEvent::Gone:
        folderUnwatch(index.watch);  // a new folder at the path may have the old one's inode number
        index.stale = true;
        break;
    case FolderEvent::Lost: index.stale = true; break;
    }
}

// The changes reported since the last look, applied to the indexes of the
// folders they were made in.
static void followEvents() {
    std::vector<FolderEvent> events;
    folderEventsRead(events);
    std::vector<std::pair<FolderIndex*, std::string>> movedAway;
    for (const FolderEvent& event : events)
        for (FolderIndex& index : folders())
            if (folderWatchCurrent(index.watch) &&
                (event.kind == FolderEvent::Lost || index.watch.descriptor == event.descriptor))
                applyEvent(index, event, movedAway);
    for (auto& [index, name] : movedAway) confirmMovedAway(*index, name);
}

// Whether the index holds as the folder is now, reading the changes reported
// since or the folder itself when it does not.
static bool synced(FolderIndex& index, const Stamp& now) {
    if (trusted(index, now)) return true;
    bool watched = !index.stale && folderWatchCurrent(index.watch) && sameFolder(index.stamp, now);
    if (watched) followEvents();
    if (!watched || index.stale || !folderWatchCurrent(index.watch)) return readFolder(index, now);
    index.stamp = now;
    index.recheck = !settled(now);
    return true;
}

// The index of `directory` moved to the front, or null.
static FolderIndex* cached(const std::string& directory) {
    std::vector<FolderIndex>& list = folders();
    auto at = std::find_if(list.begin(), list.end(), [&](const FolderIndex& f) { return f.directory == directory; });
    if (at == list.end()) return nullptr;
    std::rotate(list.begin(), at, at + 1);
    return &list.front();
}

static void forget(std::vector<FolderIndex>::iterator at) {
    dropWatch(*at);
    folders().erase(at);
}

static FolderIndex& fresh(const std::string& directory) {
    std::vector<FolderIndex>& list = folders();
    if (list.size() == kFolders) forget(list.end() - 1);
    list.insert(list.begin(), FolderIndex{});
    list.front().directory = directory;
    return list.front();
}

static bool findStamped(const std::string& directory, const Stamp& now, const std::string& name, std::string& found) {
    FolderIndex* index = cached(directory);
    if (!index) index = &fresh(directory);
    if (!synced(*index, now)) {
        forget(folders().begin());
        return false;
    }
    auto entry = index->names.find(folded(name));
    if (entry == index->names.end()) return false;
    found = entry->second.front().name;
    return true;
}

bool nameIndexFind(const std::string& directory, const std::string& name, std::string& found) {
    Stamp now;
    return readStamp(directory, now) && findStamped(directory, now, name, found);
}

bool nameIndexFind(const std::string& directory, const struct stat& folder, const std::string& name,
                   std::string& found) {
    return findStamped(directory, stampOf(folder), name, found);
}

// Only an index taken when the folder had been quiet for a while can answer
// for a name not looked at: a change within the same tick of the clock
// would leave the folder's times as they were.
bool nameIndexAbsent(const std::string& directory, const std::string& name, struct stat& folder, bool& dated) {
    dated = false;
    FolderIndex* index = cached(directory);
    if (!index || index->recheck || index->stale || index->names.count(folded(name))) return false;
    if (stat(directory.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return false;
    dated = true;
    Stamp now = stampOf(folder);
    return trusted(*index, now) && sameStamp(index->searchable, now);
}

void nameIndexSearchable(const std::string& directory, const struct stat& folder) {
    FolderIndex* index = cached(directory);
    if (index) index->searchable = stampOf(folder);
}

static std::string parentOf(const std::string& host, std::string& name) {
    size_t slash = host.rfind('/');
    name = host.substr(slash + 1);
    return slash == 0 ? "/" : host.substr(0, slash);
}

// The name is looked at afresh, so one note serves a create, a delete and
// either end of a rename.
static void noteChanged(const std::string& host, const bool* exists) {
    if (host.empty() || host[0] != '/') return;
    std::string name, directory = parentOf(host, name);
    FolderIndex* index = cached(directory);
    if (!index || name.empty()) return;
    struct stat st;
    if (exists ? *exists : lstat(host.c_str(), &st) == 0)
        addName(*index, name);
    else
        removeName(*index, name);
    Stamp now;
    if (!readStamp(directory, now) || !sameFolder(now, index->stamp)) {
        forget(folders().begin());
        return;
    }
    index->stamp = now;
    index->recheck = true;
}

void dosNoteChanged(const std::string& host) {
    noteChanged(host, nullptr);
}

void dosNoteChanged(const std::string& host, bool exists) {
    noteChanged(host, &exists);
}

void W16HostPathChanged(const char* utf8) {
    if (!utf8 || !*utf8) return;
    std::string host = utf8;
    if (host[0] != '/') {
        char* cwd = getcwd(nullptr, 0);
        if (!cwd) return;
        host = (strcmp(cwd, "/") == 0 ? "" : std::string(cwd)) + "/" + host;
        free(cwd);
    }
    dosNoteChanged(host);
}
