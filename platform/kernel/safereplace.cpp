// Replacing a file whole: the new contents go to a host temporary file beside
// the target and are renamed over it only when complete, so a failed or
// interrupted save leaves the old file (or none) and never a half-written one.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "kernel/dospath.h"
#include "kernel/faultpoints.h"
#include "kernel/safereplace.h"
#include "w16/kernel.h"

#define LINK_HOPS 40
#define NAME_ATTEMPTS 100
#define PARTIAL_SLOTS 8

// ---- Partial files a signal handler removes -----------------------------------------
static char partialNames[PARTIAL_SLOTS][PATH_MAX];
static volatile sig_atomic_t partialUsed[PARTIAL_SLOTS];

// The slot is marked used only once its name is complete.
static int rememberPartial(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < PARTIAL_SLOTS; ++i) {
        if (partialUsed[i]) continue;
        std::memcpy(partialNames[i], path.c_str(), path.size() + 1);
        partialUsed[i] = 1;
        return i;
    }
    return -1;
}

static void forgetPartial(int& slot) {
    if (slot >= 0) partialUsed[slot] = 0;
    slot = -1;
}

void W16RemovePartialFiles(void) {
    for (int i = 0; i < PARTIAL_SLOTS; ++i)
        if (partialUsed[i]) unlink(partialNames[i]);
}

// ---- Names ------------------------------------------------------------------------------
static std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// What lstat() says of the path, unless the DOS look-up has just said it.
static bool lookAt(const std::string& path, struct stat* st, const DosLastName* known) {
    if (!known || (!known->seen && !known->absent)) return lstat(path.c_str(), st) == 0;
    if (known->seen)
        *st = known->st;
    else
        errno = ENOENT;
    return known->seen;
}

// The file a chain of symbolic links ends at, existing or not; `found`
// tells whether the last look found it, and *st is then what it found.
static bool followLinks(std::string& path, struct stat* st, bool* found, const DosLastName* known) {
    for (int hop = 0; hop < LINK_HOPS; ++hop) {
        *found = lookAt(path, st, hop == 0 ? known : nullptr);
        if (!*found || !S_ISLNK(st->st_mode)) return true;
        char link[PATH_MAX];
        ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
        if (n <= 0) return false;
        std::string folder = folderOf(path), next(link, (size_t)n);
        path = next[0] == '/' ? next : (folder == "/" ? "" : folder) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

// This process's id, asked once and again in a forked child.
static long processId() {
    static pid_t pid = 0;
    static const bool hooked = pthread_atfork(nullptr, nullptr, [] { pid = 0; }) == 0;
    if (pid == 0 || !hooked) pid = getpid();
    return (long)pid;
}

// A short name that no other writer picks: the target's own name could be
// too long for the folder's limit once something is added to it.
static std::string freshName(const std::string& folder) {
    static unsigned serial = 0;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    char name[64];
    std::snprintf(name, sizeof name, "/.w16-%ld-%08lx.tmp", processId(),
                  ((unsigned long)now.tv_nsec ^ (unsigned long)++serial * 0x9E3779B1ul) & 0xFFFFFFFFul);
    return folder + name;
}

// ---- Opening ------------------------------------------------------------------------------
// Only a regular file that may be written is replaced.
static bool replaceable(const std::string& host, const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        errno = EISDIR;
    else if (!S_ISREG(st.st_mode))
        errno = EINVAL;
    else if (dosIsReadOnly(host, st.st_mode) || faultUnopenable(host))
        errno = EACCES;
    else
        return true;
    return false;
}

static bool openInPlace(Replacement& r) {
    r.inPlace = true;
    r.fd = dosOpenHost(r.target, OF_READWRITE, true, 0);
    return r.fd >= 0;
}

static int namedTemporary(const std::string& folder, Replacement& r) {
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        std::string name = freshName(folder);
        int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd >= 0) {
            r.temporary = name;
            r.slot = rememberPartial(name);
        }
        return fd;
    }
    return -1;
}

// A file without a name vanishes with the process, however it ends; it needs
// /proc to be given a name later.
static int newTemporary(const std::string& folder, Replacement& r) {
    if (faultInjected(W16_FAULT_NEWFILE)) {
        errno = EACCES;
        return -1;
    }
    static const bool procMounted = access("/proc/self/fd", X_OK) == 0;
    if (procMounted && !faultInjected(W16_FAULT_UNNAMED)) {
        int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        r.unnamed = fd >= 0;
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    }
    return namedTemporary(folder, r);
}

// Owner and group where this process may give them, else at least the group
// (one this user is in); where neither is permitted the file is this user's,
// as any new file would be.
static void giveOwner(int fd, const struct stat& old, const struct stat& now) {
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return;
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, (uid_t)-1, old.st_gid) != 0) return;
}

// The mode last: a change of owner clears the set-id bits.
static bool takeOwnerAndMode(int fd, const struct stat& old) {
    struct stat now;
    if (fstat(fd, &now) != 0) return false;
    giveOwner(fd, old, now);
    bool ownerKept = now.st_uid == old.st_uid && now.st_gid == old.st_gid;
    if (ownerKept && (now.st_mode & 07777) == (old.st_mode & 07777)) return true;
    return fchmod(fd, old.st_mode & 07777) == 0;
}

static bool folderTakesNoFile(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// A file with other hard links is written in place, so every name keeps
// showing the same contents; so is a file whose folder takes no new file.
bool replacementOpen(const std::string& host, Replacement& r, const DosLastName* known) {
    r = Replacement();
    r.target = host;
    struct stat st;
    if (!followLinks(r.target, &st, &r.replacing, known)) return false;
    if (!r.replacing && errno != ENOENT) return false;
    if (r.replacing && !replaceable(r.target, st)) return false;
    if (r.replacing && st.st_nlink > 1) return openInPlace(r);
    r.fd = newTemporary(folderOf(r.target), r);
    if (r.fd < 0) return r.replacing && folderTakesNoFile(errno) && openInPlace(r);
    if (!r.replacing || takeOwnerAndMode(r.fd, st)) return true;
    replacementDiscard(r);
    return false;
}

// ---- Committing ------------------------------------------------------------------------------
static bool syncData(int fd) {
    if (faultInjected(W16_FAULT_FSYNC)) {
        errno = EIO;
        return false;
    }
    return fsync(fd) == 0;
}

static bool linkThroughProc(const Replacement& r, const std::string& name) {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", r.fd);
    return linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The descriptor itself where the host lets this process link it (it spares
// the walk through /proc), else its name in /proc, from then on at once.
static bool linkUnnamedAs(const Replacement& r, const std::string& name) {
    static bool linksDescriptors = true;
    if (!linksDescriptors) return linkThroughProc(r, name);
    if (linkat(r.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if ((errno != ENOENT && errno != EPERM) || !linkThroughProc(r, name)) return false;
    linksDescriptors = false;
    return true;
}

static bool linkUnnamed(Replacement& r) {
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        std::string name = freshName(folderOf(r.target));
        r.slot = rememberPartial(name);
        if (linkUnnamedAs(r, name)) {
            r.temporary = name;
            return true;
        }
        forgetPartial(r.slot);
        if (errno != EEXIST) return false;
    }
    return false;
}

static bool closeFile(Replacement& r) {
    int fd = r.fd;
    r.fd = -1;
    return close(fd) == 0;
}

// A whole new file where none was takes the target's name at once; should
// its close fail, the name goes again.
static bool commitNewFile(Replacement& r) {
    bool closed = closeFile(r);
    int error = errno;
    if (closed) {
        dosNoteChanged(r.target, true);  // the link has just made it
    } else {
        unlink(r.target.c_str());
        dosNoteChanged(r.target);
    }
    errno = error;
    return closed;
}

// A new file needs no sync: a crash can leave it empty, never an old file lost.
bool replacementCommit(Replacement& r) {
    if (r.inPlace) return closeFile(r);
    if (!r.replacing && r.unnamed && linkUnnamedAs(r, r.target)) return commitNewFile(r);
    if ((r.replacing && !syncData(r.fd)) || (r.unnamed && !linkUnnamed(r)) || !closeFile(r) ||
        rename(r.temporary.c_str(), r.target.c_str()) != 0) {
        replacementDiscard(r);
        return false;
    }
    forgetPartial(r.slot);
    if (!r.unnamed) dosNoteChanged(r.temporary, false);  // a name linked at the commit was never seen
    dosNoteChanged(r.target, true);
    return true;
}

void replacementDiscard(Replacement& r) {
    int error = errno;
    if (r.fd >= 0) close(r.fd);
    r.fd = -1;
    if (!r.temporary.empty()) unlink(r.temporary.c_str());
    r.temporary.clear();
    forgetPartial(r.slot);
    errno = error;
}

// ---- Through DOS file handles ---------------------------------------------------------------
static std::map<HFILE, Replacement>& replacements() {
    static std::map<HFILE, Replacement> open;
    return open;
}

HFILE W16CreateReplacement(LPCSTR path) {
    DosPath dos;
    std::string host;
    DosLastName last;
    if (!path || !dosQualify(path, dos) || !dosToHost(dos, host, &last)) {
        errno = ENAMETOOLONG;
        return HFILE_ERROR;
    }
    Replacement r;
    if (!replacementOpen(host, r, &last)) return HFILE_ERROR;
    HFILE file = dosAdoptHandle(r.fd);
    if (file == HFILE_ERROR) {
        r.fd = -1;  // closed by the table
        replacementDiscard(r);
        return HFILE_ERROR;
    }
    replacements()[file] = r;
    dosBufferWrites(file);
    return file;
}

// The handle's close counts as an _lclose for the test faults.
static bool takeReplacement(HFILE file, Replacement& r) {
    auto found = replacements().find(file);
    if (found == replacements().end() || dosReleaseHandle(file) != found->second.fd) {
        errno = EBADF;
        return false;
    }
    r = found->second;
    replacements().erase(found);
    return true;
}

INT W16CommitReplacement(HFILE file) {
    Replacement r;
    bool flushed = dosFlushWrites(file);
    if (!takeReplacement(file, r)) return -1;
    if (!flushed) {
        replacementDiscard(r);
        return -1;
    }
    if (faultInjected(W16_FAULT_LCLOSE)) {
        errno = EIO;
        replacementDiscard(r);
        return -1;
    }
    return replacementCommit(r) ? 0 : -1;
}

void W16DiscardReplacement(HFILE file) {
    Replacement r;
    if (takeReplacement(file, r)) replacementDiscard(r);
}
