// Reading profile files: the parsed file is kept and read again only when the
// file changed, so a program asking for many keys parses it once.
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/profile.h"

namespace {
// What tells one state of a file from the next without reading it.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t type = 0;
    off_t size = 0;
    timespec modified = {};
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && type == o.type && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

struct CachedProfile {
    bool valid = false;
    std::string host;
    FileStamp stamp;
    size_t hash = 0;    // of the bytes read
    time_t readAt = 0;  // when they were read
    ProfileIndex index;
};
}  // namespace

// A file read within this many seconds of its last change may have changed
// again within the same tick of a coarse file system clock, unseen by its
// stamp: it is read again (and parsed again only when its bytes differ)
// until a read comes later than that.
static const time_t kRacySeconds = 2;

static CachedProfile cache;

static FileStamp stampOf(const std::string& host) {
    FileStamp stamp;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return stamp;
    stamp = {true, st.st_dev, st.st_ino, (mode_t)(st.st_mode & S_IFMT), st.st_size, st.st_mtim};
    return stamp;
}

static time_t now(void) {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec;
}

static bool readTooSoon(const FileStamp& stamp, time_t readAt) {
    return stamp.exists && stamp.modified.tv_sec + kRacySeconds >= readAt;
}

// A file over the size limit is read up to its last line end within the
// limit: the keys there count, and no line is taken cut short.
static void cutAtLastLine(std::string& bytes) {
    size_t last = bytes.find_last_of("\r\n");
    bytes.resize(last == std::string::npos ? 0 : last + 1);
}

// The start of a regular file, at most kProfileMaxBytes of it; nothing for
// anything else.
static void readStart(int fd, std::string& bytes) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    bytes.reserve(std::min((size_t)st.st_size, kProfileMaxBytes) + 1);
    char buffer[65536];
    while (bytes.size() <= kProfileMaxBytes) {
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, kProfileMaxBytes + 1 - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, (size_t)n);
    }
    if (bytes.size() > kProfileMaxBytes) {
        bytes.resize(kProfileMaxBytes);
        cutAtLastLine(bytes);
    }
}

static std::string readFile(const std::string& host) {
    std::string bytes;
    int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        readStart(fd, bytes);
        close(fd);
    }
    return bytes;
}

static uint32_t appendText(std::string& text, const std::string& s) {
    uint32_t at = (uint32_t)text.size();
    text.append(s.c_str(), s.size() + 1);
    return at;
}

static void indexLine(ProfileLine& line, void* context) {
    ProfileIndex& index = *(ProfileIndex*)context;
    if (line.kind == ProfileLine::Other) return;
    uint32_t name = appendText(index.text, line.name);
    uint32_t value = line.kind == ProfileLine::Entry ? appendText(index.text, line.value) : name;
    index.lines.push_back({line.kind == ProfileLine::Section, name, value});
}

static void parse(const std::string& bytes, ProfileIndex& index) {
    index = ProfileIndex();
    profileParseLines(bytes, indexLine, &index);
    index.text.shrink_to_fit();
    index.lines.shrink_to_fit();
}

const ProfileIndex& profileRead(const std::string& host) {
    FileStamp stamp = stampOf(host);
    bool same = cache.valid && cache.host == host && cache.stamp == stamp;
    if (same && !readTooSoon(stamp, cache.readAt)) return cache.index;
    time_t readAt = now();
    std::string bytes = readFile(host);
    size_t hash = std::hash<std::string>()(bytes);
    if (!same || hash != cache.hash) parse(bytes, cache.index);
    cache.valid = true;
    cache.host = host;
    cache.stamp = stamp;
    cache.hash = hash;
    cache.readAt = readAt;
    return cache.index;
}

void profileForget(void) {
    cache = CachedProfile();
}
