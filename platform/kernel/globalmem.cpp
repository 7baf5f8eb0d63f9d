// Global memory: moveable and fixed blocks behind 16-bit handles.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "common/handletable.h"
#include "kernel/faultpoints.h"
#include "w16/kernel.h"

// Win 3.1 in 386 enhanced mode refuses single blocks above 16 MB - 64 KB; the
// same limit keeps a wrapped 32-bit size from asking the host for gigabytes.
static const DWORD kMaxBlock = 0x00FF0000u;

namespace {
struct Block {
    void* data = nullptr;  // null for a discarded (zero-size) block
    DWORD size = 0;
    UINT flags = 0;
    WORD locks = 0;
    bool used = false;
    explicit operator bool() const { return used; }
};
}  // namespace

// Handles are even, 2 to 0xFFFE, so block h lives at slot h / 2 - 1: a lock
// is an index, not a search (programs lock and unlock around every slice of
// their work). Constant-initialised: usable from any other file's static
// constructors.
constinit static HandleTable<Block, 2, 0x7FFF, 2> blocks;

static Block* findBlock(HGLOBAL mem) {
    return blocks.find(mem.value());
}

static void* allocateBytes(DWORD bytes, bool zero) {
    return zero ? calloc(1, bytes) : malloc(bytes);
}

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (faultInjected(W16_FAULT_GLOBALALLOC)) return HGLOBAL();
    if (bytes > kMaxBlock) return HGLOBAL();
    bool moveable = (flags & GMEM_MOVEABLE) != 0;
    if (bytes == 0 && !moveable) return HGLOBAL();
    Block block;
    block.flags = flags;
    block.size = bytes;
    if (bytes != 0) {
        block.data = allocateBytes(bytes, (flags & GMEM_ZEROINIT) != 0);
        if (!block.data) return HGLOBAL();
    }
    block.used = true;
    WORD handle = blocks.add(block);
    if (handle == 0) free(block.data);
    return HGLOBAL(handle);
}

void* GlobalLock(HGLOBAL mem) {
    Block* block = findBlock(mem);
    if (!block || !block->data) return nullptr;
    if ((block->flags & GMEM_MOVEABLE) && block->locks < 0xFFFF) ++block->locks;
    return block->data;
}

// TRUE while the block stays locked, as in Win16.
BOOL GlobalUnlock(HGLOBAL mem) {
    Block* block = findBlock(mem);
    if (!block || block->locks == 0) return FALSE;
    --block->locks;
    return block->locks != 0;
}

// A locked moveable block is not freed (Win16 refuses it too); the handle is
// returned to report the failure.
HGLOBAL GlobalFree(HGLOBAL mem) {
    Block* block = findBlock(mem);
    if (!block || block->locks != 0) return mem;
    free(block->data);
    blocks.remove(block);
    return HGLOBAL();
}

DWORD GlobalSize(HGLOBAL mem) {
    Block* block = findBlock(mem);
    return block && block->data ? block->size : 0;
}

static HGLOBAL resizeBlock(HGLOBAL mem, Block* block, DWORD bytes, UINT flags) {
    // A locked block, or a fixed one not allowed to move, keeps its address:
    // pointers into it stay valid, so it may shrink but not grow.
    bool pinned = block->locks != 0 || !((block->flags | flags) & GMEM_MOVEABLE);
    if (pinned && bytes > block->size) return HGLOBAL();
    void* data = realloc(block->data, bytes);
    if (!data) return HGLOBAL();
    if ((flags & GMEM_ZEROINIT) && bytes > block->size) memset((char*)data + block->size, 0, bytes - block->size);
    block->data = data;
    block->size = bytes;
    return mem;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
    Block* block = findBlock(mem);
    if (!block) return HGLOBAL();
    if (flags & GMEM_MODIFY) {
        block->flags = (block->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
        return mem;
    }
    if (bytes > kMaxBlock) return HGLOBAL();
    if (bytes == 0) {
        // Zero discards an unlocked moveable block; the handle stays valid.
        if (!(block->flags & GMEM_MOVEABLE) || block->locks != 0) return HGLOBAL();
        free(block->data);
        block->data = nullptr;
        block->size = 0;
        return mem;
    }
    return resizeBlock(mem, block, bytes, flags);
}

static unsigned long long availableFromMeminfo() {
    FILE* f = fopen("/proc/meminfo", "r");
    if (!f) return 0;
    char line[256];
    unsigned long long kb = 0;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "MemAvailable: %llu kB", &kb) == 1) break;
    fclose(f);
    return kb * 1024ull;
}

// Free memory in bytes; a host with more than 4 GiB free saturates instead of
// wrapping to a small number.
DWORD GetFreeSpace(UINT) {
    unsigned long long bytes = availableFromMeminfo();
    if (bytes == 0) {
        long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0) bytes = (unsigned long long)pages * (unsigned long long)pageSize;
    }
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)bytes;
}

// Data segments never move on this platform: nothing to unlock.
void UnlockSegment(UINT) {}

INT W16GlobalLiveBlocks(void) {
    return (INT)blocks.live();
}
