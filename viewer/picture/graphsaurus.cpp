// Compressed Graph Saurus pictures: the 0xFD header and the run-length data
// behind it, unpacked into the VRAM image from address 0.
#include <cstring>

#include "picture/kinds.h"

#define PACKED_ID 0xFD
#define PACKED_HEADER 7

static WORD wordAt(const BYTE* bytes) {
    return (WORD)(bytes[0] | bytes[1] << 8);
}

// The length word must give the file's exact length: a file that only starts
// with 0xFD (a BSAVE dump with a wrong first byte, say) stays with the
// question of the BSAVE path.
BOOL isPackedGraphSaurus(const BYTE* header, UINT got, LONG length) {
    if (got < PACKED_HEADER || header[0] != PACKED_ID) {
        return FALSE;
    }
    if (header[1] != 0 || header[2] != 0 || header[5] != 0 || header[6] != 0) {
        return FALSE;
    }
    return length == (LONG)wordAt(header + 3) + PACKED_HEADER;
}

// A run of `count` copies of `value`, cut at the end of the room.
static DWORD putRun(BYTE* out, DWORD at, DWORD room, DWORD count, BYTE value) {
    if (count > room - at) {
        count = room - at;
    }
    std::memset(out + at, value, count);
    return at + count;
}

// The bytes from `in` that stand for themselves, copied in one go.
static DWORD copyLiterals(const BYTE* data, DWORD size, DWORD* in, BYTE* out, DWORD at, DWORD room) {
    DWORD start = *in;
    DWORD end = start + (size - start < room - at ? size - start : room - at);
    DWORD i = start;
    while (i < end && data[i] >= 0x10) {
        i++;
    }
    std::memcpy(out + at, data + start, i - start);
    *in = i;
    return at + (i - start);
}

// 0x00 n v: n copies of v (n = 0 stands for 256); 0x01-0x0F v: that many
// copies of v; anything else is itself. Real files end in the middle of a
// command or hold more than the room: what decoded stays, the rest is dropped.
DWORD unpackGraphSaurus(const BYTE* data, DWORD size, BYTE* out, DWORD room) {
    DWORD in = 0, at = 0;
    while (in < size && at < room) {
        BYTE command = data[in];
        if (command >= 0x10) {
            at = copyLiterals(data, size, &in, out, at, room);
        } else if (command == 0) {
            if (size - in < 3) {
                break;
            }
            at = putRun(out, at, room, data[in + 1] ? data[in + 1] : 256, data[in + 2]);
            in += 3;
        } else {
            if (size - in < 2) {
                break;
            }
            at = putRun(out, at, room, command, data[in + 1]);
            in += 2;
        }
    }
    return at;
}
