// Compressed Graph Saurus pictures: the 0xFD header and the run-length data
// behind it, unpacked into the VRAM image from address 0.
#include <bit>
#include <cstdint>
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

// Bit 7 of each byte is set where the byte of v is below 0x10: exact for the
// lowest such byte, which is all the scan asks.
static uint64_t commandBytes(uint64_t v) {
    return (v - 0x1010101010101010ull) & ~v & 0x8080808080808080ull;
}

// Where the unpacking stands in the stream and in the output.
struct Unpacking {
    const BYTE* in;
    const BYTE* inEnd;
    BYTE* out;
    BYTE* outEnd;
};

// A run of `count` copies of `value`, cut at the end of the room. Short runs
// away from the end are one 16-byte store: most runs of real files are.
static void putRun(Unpacking& u, DWORD count, BYTE value) {
    DWORD room = (DWORD)(u.outEnd - u.out);
    if (count <= 16 && room >= 16) {
        std::memset(u.out, value, 16);
    } else {
        std::memset(u.out, value, count < room ? count : room);
    }
    u.out += count < room ? count : room;
}

// The bytes that stand for themselves, copied eight at a time while both
// buffers have room for a whole store.
static void copyLiterals(Unpacking& u) {
    if (u.inEnd - u.in >= 2 && u.in[1] < 0x10) {
        *u.out++ = *u.in++;  // one byte before a command: no scan on the chain
        return;
    }
    if (std::endian::native == std::endian::little) {
        while (u.inEnd - u.in >= 8 && u.outEnd - u.out >= 8) {
            uint64_t v;
            std::memcpy(&v, u.in, 8);
            std::memcpy(u.out, &v, 8);
            uint64_t commands = commandBytes(v);
            int n = commands ? std::countr_zero(commands) / 8 : 8;
            u.in += n;
            u.out += n;
            if (n < 8) {
                return;
            }
        }
    }
    while (u.in < u.inEnd && u.out < u.outEnd && *u.in >= 0x10) {
        *u.out++ = *u.in++;
    }
}

// 0x00 n v: n copies of v (n = 0 stands for 256); 0x01-0x0F v: that many
// copies of v; anything else is itself. Real files end in the middle of a
// command or hold more than the room: what decoded stays, the rest is dropped.
// The whole stores may write up to 16 bytes past what decoded; those are
// cleared at the end, as the room behind the picture was.
DWORD unpackGraphSaurus(const BYTE* data, DWORD size, BYTE* out, DWORD room) {
    Unpacking u = {data, data + size, out, out + room};
    while (u.in < u.inEnd && u.out < u.outEnd) {
        BYTE command = *u.in;
        if (command >= 0x10) {
            copyLiterals(u);
        } else if (command != 0) {
            if (u.inEnd - u.in < 2) {
                break;
            }
            putRun(u, command, u.in[1]);
            u.in += 2;
        } else {
            if (u.inEnd - u.in < 3) {
                break;
            }
            putRun(u, u.in[1] ? u.in[1] : 256, u.in[2]);
            u.in += 3;
        }
    }
    DWORD at = (DWORD)(u.out - out);
    std::memset(u.out, 0, room - at < 16 ? room - at : 16);
    return at;
}
