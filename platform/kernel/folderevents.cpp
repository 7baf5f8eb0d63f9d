// Folder watches through one inotify instance per process. A forked child
// closes the instance it inherited: the events are its parent's to read.
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "kernel/folderevents.h"

static const uint32_t kChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

static int instance = -1;
static unsigned epoch = 1;

static void forgetInstance() {
    if (instance >= 0) close(instance);
    instance = -1;
    ++epoch;
}

static bool openInstance() {
    static bool forkNoted = false;
    if (instance >= 0) return true;
    if (!forkNoted) forkNoted = pthread_atfork(nullptr, nullptr, forgetInstance) == 0;
    if (forkNoted) instance = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return instance >= 0;
}

// File systems whose every change, by any process on this machine, the
// kernel reports; a network file system's changes made elsewhere it does not.
static bool reportsEveryChange(const std::string& directory) {
    struct statfs fs;
    if (statfs(directory.c_str(), &fs) != 0) return false;
    switch ((unsigned long)fs.f_type) {
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC: return true;
    default: return false;
    }
}

bool folderWatch(const std::string& directory, FolderWatch& watch) {
    watch = {};
    if (!reportsEveryChange(directory) || !openInstance()) return false;
    int descriptor = inotify_add_watch(instance, directory.c_str(), kChanges);
    if (descriptor < 0) return false;
    watch = {descriptor, epoch};
    return true;
}

bool folderWatchCurrent(const FolderWatch& watch) {
    return watch.descriptor >= 0 && watch.epoch == epoch && instance >= 0;
}

void folderUnwatch(FolderWatch& watch) {
    if (folderWatchCurrent(watch)) inotify_rm_watch(instance, watch.descriptor);
    watch = {};
}

static FolderEvent::Kind kindOf(uint32_t mask) {
    if (mask & IN_Q_OVERFLOW) return FolderEvent::Lost;
    if (mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) return FolderEvent::Gone;
    if (mask & IN_DELETE) return FolderEvent::Removed;
    if (mask & IN_MOVED_FROM) return FolderEvent::MovedAway;
    return FolderEvent::Added;
}

static void appendEvents(const char* buffer, size_t used, std::vector<FolderEvent>& events) {
    for (size_t offset = 0; offset + sizeof(inotify_event) <= used;) {
        const inotify_event* raw = (const inotify_event*)(buffer + offset);
        events.push_back({kindOf(raw->mask), raw->wd, raw->len ? std::string(raw->name) : std::string()});
        offset += sizeof(inotify_event) + raw->len;
    }
}

// A read that leaves room for the longest event has taken all there were.
void folderEventsRead(std::vector<FolderEvent>& events) {
    alignas(inotify_event) static char buffer[16384];
    const ssize_t roomy = (ssize_t)(sizeof buffer - sizeof(inotify_event) - NAME_MAX - 1);
    while (instance >= 0) {
        ssize_t used = read(instance, buffer, sizeof buffer);
        if (used < 0 && errno == EINTR) continue;
        if (used > 0) appendEvents(buffer, (size_t)used, events);
        if (used <= roomy) return;
    }
}
