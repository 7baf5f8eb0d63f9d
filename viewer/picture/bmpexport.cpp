// BMP export: the shown bitmap's BITMAPINFO and DIB bits written as a BMP file.
#include <cerrno>

#include "viewer.h"

// Each write is at most 32,768 bytes: it fits the 16-bit count and never
// crosses a 64 KB boundary of the block.
#define BMP_PIECE 0x8000u
#define FILE_HEADER_SIZE 14

static void putWord(BYTE* p, WORD v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
}

static void putDword(BYTE* p, DWORD v) {
    putWord(p, (WORD)v);
    putWord(p + 2, (WORD)(v >> 16));
}

// The 14-byte file header, field by field in little-endian order whatever
// the host's alignment of a BITMAPFILEHEADER record.
static void makeFileHeader(BYTE header[FILE_HEADER_SIZE], DWORD fileSize, DWORD offBits) {
    putWord(header, 0x4D42);  // "BM"
    putDword(header + 2, fileSize);
    putWord(header + 6, 0);
    putWord(header + 8, 0);
    putDword(header + 10, offBits);
}

static BOOL writeAll(HFILE file, const void* data, UINT count) {
    return _lwrite(file, data, count) == count;
}

static BOOL writePixelRows(HFILE file, DWORD bitsSize) {
    const BYTE* pointer = static_cast<const BYTE*>(GlobalLock(vs.hDibBits));
    if (!pointer) {
        return FALSE;
    }
    BOOL ok = TRUE;
    for (DWORD remaining = bitsSize; ok && remaining > 0;) {
        UINT piece = (UINT)(remaining < BMP_PIECE ? remaining : BMP_PIECE);
        ok = writeAll(file, pointer, piece);
        pointer += piece;
        remaining -= piece;
    }
    GlobalUnlock(vs.hDibBits);
    return ok;
}

// Header, BITMAPINFO and rows.
static BOOL writeBmpContents(HFILE file) {
    const BITMAPINFOHEADER& info = vs.bmiShown.bmiHeader;
    DWORD colours = info.biBitCount == 4 ? 16 : 256;
    DWORD infoSize = sizeof(BITMAPINFOHEADER) + 4 * colours;
    DWORD pixels = (DWORD)vs.dibWidth * vs.dibHeight;
    DWORD bitsSize = info.biBitCount == 4 ? pixels / 2 : pixels;
    DWORD offBits = FILE_HEADER_SIZE + infoSize;
    BYTE header[FILE_HEADER_SIZE];
    makeFileHeader(header, offBits + bitsSize, offBits);
    return writeAll(file, header, FILE_HEADER_SIZE) && writeAll(file, vs.bmiShownBytes, (UINT)infoSize) &&
           writePixelRows(file, bitsSize);
}

// A failed export never destroys data: the platform writes the file beside
// the target and puts it in place only when every byte was written and the
// close succeeded; otherwise an existing target stays as it was. A read-only
// target fails, as it always did.
static INT exportThroughReplacement(OFSTRUCT* target) {
    HFILE file = W16CreateReplacement(target->szPathName);
    if (file == HFILE_ERROR) {
        return -1;
    }
    if (!writeBmpContents(file)) {
        W16DiscardReplacement(file);
        return -1;
    }
    return W16CommitReplacement(file) == 0 ? 0 : -1;
}

INT writeBmpFile(LPCSTR, OFSTRUCT* fileRecord) {
    // The record's szPathName decides where the file goes, not the name.
    HCURSOR previous = SetCursor(LoadCursor(NULL, IDC_WAIT));
    ShowCursor(TRUE);
    INT result = exportThroughReplacement(fileRecord);
    int error = errno;  // the host's reason, for callers that tell it
    ShowCursor(FALSE);
    SetCursor(previous);
    errno = error;
    return result;
}
