// BMP export: the shown bitmap's BITMAPINFO and DIB bits written as a BMP file.
#include <cstring>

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

// Header, BITMAPINFO and rows; a failed close counts as a failed write.
static BOOL writeBmpContents(HFILE file) {
    const BITMAPINFOHEADER& info = vs.bmiShown.bmiHeader;
    DWORD colours = info.biBitCount == 4 ? 16 : 256;
    DWORD infoSize = sizeof(BITMAPINFOHEADER) + 4 * colours;
    DWORD pixels = (DWORD)vs.dibWidth * vs.dibHeight;
    DWORD bitsSize = info.biBitCount == 4 ? pixels / 2 : pixels;
    DWORD offBits = FILE_HEADER_SIZE + infoSize;
    BYTE header[FILE_HEADER_SIZE];
    makeFileHeader(header, offBits + bitsSize, offBits);
    BOOL ok = writeAll(file, header, FILE_HEADER_SIZE) &&
              writeAll(file, vs.bmiShownBytes, (UINT)infoSize) && writePixelRows(file, bitsSize);
    return _lclose(file) == 0 && ok;
}

static void putHexDigits(LPSTR out, DWORD value, INT digits) {
    static const char hex[] = "0123456789ABCDEF";
    for (INT i = digits - 1; i >= 0; i--) {
        out[i] = hex[value & 15];
        value >>= 4;
    }
}

// A name for the new file in the target's own directory (so that renaming it
// is a move within one directory) that names no existing file: ~KVxxxxx.TMP.
static BOOL makeTemporaryPath(LPCSTR target, LPSTR path) {
    LPCSTR slash = findLastChar(target, '\\');
    INT directoryLength = slash ? (INT)(slash + 1 - target) : 0;
    if (directoryLength + 13 > OFS_MAXPATHNAME) {
        return FALSE;
    }
    std::memcpy(path, target, (size_t)directoryLength);
    LPSTR name = path + directoryLength;
    DWORD start = GetTickCount();
    for (DWORD attempt = 0; attempt < 64; attempt++) {
        lstrcpy(name, "~KV00000.TMP");
        putHexDigits(name + 3, start + attempt, 5);
        OFSTRUCT probe;
        if (OpenFile(path, &probe, OF_EXIST) == HFILE_ERROR) {
            return TRUE;
        }
    }
    return FALSE;
}

// An existing target that may not be written fails the export, as it always
// did; a rename would otherwise replace a read-only file.
static BOOL targetWritable(LPCSTR target) {
    OFSTRUCT probe;
    if (OpenFile(target, &probe, OF_EXIST) == HFILE_ERROR) {
        return TRUE;  // a new file
    }
    return OpenFile(target, &probe, OF_EXIST | OF_WRITE) != HFILE_ERROR;
}

// A failed export never destroys data: the file is written beside the target
// under a temporary name and renamed over it only when every byte was
// written; otherwise the temporary file is removed and an existing target
// stays as it was.
static INT exportThroughTemporary(OFSTRUCT* target) {
    char temporary[OFS_MAXPATHNAME];
    if (!targetWritable(target->szPathName) || !makeTemporaryPath(target->szPathName, temporary)) {
        return -1;
    }
    OFSTRUCT of;
    HFILE file = OpenFile(temporary, &of, OF_CREATE);
    if (file == HFILE_ERROR) {
        return -1;
    }
    if (writeBmpContents(file) && dosRename(temporary, target->szPathName) == 0) {
        return 0;
    }
    OpenFile(temporary, &of, OF_DELETE);
    return -1;
}

INT writeBmpFile(LPCSTR, OFSTRUCT* fileRecord) {
    // The record's szPathName decides where the file goes, not the name.
    HCURSOR previous = SetCursor(LoadCursor(NULL, IDC_WAIT));
    ShowCursor(TRUE);
    INT result = exportThroughTemporary(fileRecord);
    ShowCursor(FALSE);
    SetCursor(previous);
    return result;
}
