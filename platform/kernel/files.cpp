// DOS file handles over host descriptors: _lopen, _lcreat, _lread, _lwrite,
// _llseek and _lclose. Each handle keeps its own file position and reads and
// writes at it, so that a move costs the host nothing until the next transfer.
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <new>

#include "kernel/dospath.h"
#include "kernel/faultpoints.h"
#include "kernel/safereplace.h"
#include "w16/kernel.h"

// DOS numbers handles from 5 (0-4 are the standard devices) and hands out
// the lowest free one.
static const int kFirstHandle = 5;
static const int kHandleCount = 255;

static int (&descriptors())[kHandleCount] {
    static int table[kHandleCount];
    static bool filled = false;
    if (!filled) {
        for (int& fd : table) fd = -1;
        filled = true;
    }
    return table;
}

static int descriptorOf(HFILE file) {
    int index = file - kFirstHandle;
    if (index < 0 || index >= kHandleCount) return -1;
    return descriptors()[index];
}

// The position of each handle; the descriptor's own offset stays unused.
static off_t& positionOf(HFILE file) {
    static off_t positions[kHandleCount];
    return positions[file - kFirstHandle];
}

// ---- Writes held back ------------------------------------------------------------------------
static const size_t kHeldBytes = 256 * 1024;  // held writes go out before they pass this

struct HeldWrites {
    bool on = false;
    size_t size = 0;
    std::unique_ptr<uint8_t[]> room;  // kHeldBytes, made on the first write held
};

static HeldWrites& heldOf(HFILE file) {
    static HeldWrites held[kHandleCount];
    return held[file - kFirstHandle];
}

// Writes at `at` until everything is written or the host writes nothing;
// the count written.
static size_t writeAt(int fd, const uint8_t* data, size_t count, off_t at) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = pwrite(fd, data + done, count - done, at + (off_t)done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (size_t)n;
    }
    return done;
}

void dosBufferWrites(HFILE file) {
    if (descriptorOf(file) >= 0) heldOf(file).on = true;
}

// The held bytes end at the handle's position.
bool dosFlushWrites(HFILE file) {
    int fd = descriptorOf(file);
    if (fd < 0 || !heldOf(file).on) return fd >= 0;
    HeldWrites& held = heldOf(file);
    size_t size = held.size;
    held.size = 0;
    return writeAt(fd, held.room.get(), size, positionOf(file) - (off_t)size) == size;
}

// The room stays for the handle's next file, so that a batch of saves asks
// the host for memory once.
static void forgetHeld(HFILE file) {
    HeldWrites& held = heldOf(file);
    held.on = false;
    held.size = 0;
}

// Whole writes that fit wait with the others.
static bool holdWrite(HFILE file, const void* buffer, size_t count) {
    HeldWrites& held = heldOf(file);
    if (!held.on || held.size + count > kHeldBytes) return false;
    if (!held.room) held.room.reset(new (std::nothrow) uint8_t[kHeldBytes]);
    if (!held.room) return false;
    std::memcpy(held.room.get() + held.size, buffer, count);
    held.size += count;
    positionOf(file) += (off_t)count;
    return true;
}

// Every descriptor adopted has just been opened: its handle starts at 0.
HFILE dosAdoptHandle(int fd) {
    for (int index = 0; index < kHandleCount; ++index) {
        if (descriptors()[index] == -1) {
            descriptors()[index] = fd;
            HFILE file = (HFILE)(index + kFirstHandle);
            positionOf(file) = 0;
            return file;
        }
    }
    close(fd);
    errno = EMFILE;
    return HFILE_ERROR;
}

int dosReleaseHandle(HFILE file) {
    int fd = descriptorOf(file);
    if (fd >= 0) forgetHeld(file);
    if (fd >= 0) descriptors()[file - kFirstHandle] = -1;
    return fd;
}

static int accessFlags(int access) {
    switch (access & 3) {
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    default: return O_RDONLY;
    }
}

// Opened without blocking (a FIFO would wait for a writer) and checked to be
// a regular file, and writable when it is opened for writing, before anything
// is truncated: the open for writing has checked the permission, so only the
// write bits that hold for root too are left to look at.
// A file that is new here may be read-only from its creation (_lcreat's
// attribute 1) and is still written through this handle.
static int openOrCreate(const std::string& host, int flags, mode_t mode, bool* fresh) {
    *fresh = false;
    if (flags & O_CREAT) {
        int fd = open(host.c_str(), flags | O_EXCL, mode);
        *fresh = fd >= 0;
        if (*fresh) dosNoteChanged(host);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return open(host.c_str(), flags, mode);
}

int dosOpenHost(const std::string& host, int access, bool create, int dosAttributes) {
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (create ? O_RDWR | O_CREAT : accessFlags(access));
    if (faultUnopenable(host)) {
        errno = EACCES;
        return -1;
    }
    bool fresh;
    int fd = openOrCreate(host, flags, (dosAttributes & 1) ? 0444 : 0666, &fresh);
    if (fd < 0) return -1;
    struct stat st;
    bool writing = create || (access & 3) != OF_READ;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (writing && !fresh && (st.st_mode & 0222) == 0)) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    // O_NONBLOCK stays: it changes nothing for a regular file.
    if (create && ftruncate(fd, 0) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// A name the look-up found in no case in its folder is not there to open.
static HFILE openPath(LPCSTR path, int access, bool create, int attributes) {
    DosPath dos;
    std::string host;
    DosLastName last;
    if (!path || !dosQualify(path, dos) || !dosToHost(dos, host, &last)) return HFILE_ERROR;
    if (last.absent && !create) {
        errno = ENOENT;
        return HFILE_ERROR;
    }
    int fd = dosOpenHost(host, access, create, attributes);
    return fd < 0 ? HFILE_ERROR : dosAdoptHandle(fd);
}

HFILE _lopen(LPCSTR path, INT mode) {
    return openPath(path, mode, false, 0);
}

// attribute 1 creates a read-only file (it is still opened for writing).
HFILE _lcreat(LPCSTR path, INT attribute) {
    return openPath(path, OF_READWRITE, true, attribute);
}

// Every handle holds a regular file, whose read comes up short only at its
// end: the end needs no second read to be found.
static ssize_t readAt(int fd, void* buffer, size_t count, off_t at) {
    for (;;) {
        ssize_t n = pread(fd, buffer, count, at);
        if (n >= 0 || errno != EINTR) return n;
    }
}

UINT _lread(HFILE file, void* buffer, UINT count) {
    int fd = descriptorOf(file);
    if (fd < 0 || (!buffer && count != 0) || faultInjected(W16_FAULT_LREAD)) return HFILE_READ_ERROR;
    if (!dosFlushWrites(file)) return HFILE_READ_ERROR;
    ssize_t n = readAt(fd, buffer, count, positionOf(file));
    if (n < 0) return HFILE_READ_ERROR;
    positionOf(file) += n;
    return (UINT)n;
}

// A count of 0 sets the file's end at the current position, as in DOS.
UINT _lwrite(HFILE file, const void* buffer, UINT count) {
    int fd = descriptorOf(file);
    if (fd < 0 || (!buffer && count != 0)) return HFILE_READ_ERROR;
    if (count == 0) return dosFlushWrites(file) && ftruncate(fd, positionOf(file)) == 0 ? 0 : HFILE_READ_ERROR;
    size_t fits = faultWritable(count);
    if (fits == count && holdWrite(file, buffer, count)) return count;
    if (!dosFlushWrites(file)) return HFILE_READ_ERROR;
    size_t done = writeAt(fd, (const uint8_t*)buffer, fits, positionOf(file));
    positionOf(file) += (off_t)done;
    if (done == fits && fits < count) errno = ENOSPC;  // the test's disk is full
    return done > 0 ? (UINT)done : HFILE_READ_ERROR;   // a full disk writes less
}

// Where a move goes: the end is asked of the host, since others may have
// changed the file's size; -1 for an origin DOS does not have.
static off_t moveBase(int fd, off_t position, INT origin) {
    struct stat st;
    switch (origin) {
    case 0: return 0;
    case 1: return position;
    case 2: return fstat(fd, &st) == 0 ? st.st_size : -1;
    default: return -1;
    }
}

// Positions before the start or beyond the 32-bit signed range fail (and
// the position stays): a LONG cannot hold the latter.
LONG _llseek(HFILE file, LONG offset, INT origin) {
    int fd = descriptorOf(file);
    if (fd < 0 || !dosFlushWrites(file)) return -1;
    off_t base = moveBase(fd, positionOf(file), origin);
    if (base < 0) return -1;
    off_t position = base + offset;
    if (position < 0 || position > 0x7FFFFFFF) {
        errno = EINVAL;
        return -1;
    }
    positionOf(file) = position;
    return (LONG)position;
}

// A failed close (a write the host could not complete) is reported.
HFILE _lclose(HFILE file) {
    int fd = descriptorOf(file);
    if (fd < 0) return HFILE_ERROR;
    bool flushed = dosFlushWrites(file);
    forgetHeld(file);
    descriptors()[file - kFirstHandle] = -1;
    bool closed = close(fd) == 0 && flushed;
    return closed && !faultInjected(W16_FAULT_LCLOSE) ? 0 : HFILE_ERROR;
}
