// The files the loader reads beside a picture, so that tools writing outputs
// next to pictures never write over one: each picture kind adds its own here.
#include "viewer.h"

// The picture's name up to its last dot, then `extension`; FALSE when it
// does not fit.
static BOOL nameWithExtension(LPCSTR name, LPCSTR extension, LPSTR out) {
    LPCSTR dot = findLastChar(name, '.');
    INT stem = dot ? (INT)(dot - name) : lstrlen(name);
    if (stem + lstrlen(extension) >= COMPANION_NAME_SIZE) {
        return FALSE;
    }
    lstrcpy(out, name);
    lstrcpy(out + stem, extension);
    return TRUE;
}

INT pictureCompanions(LPCSTR name, CHAR companions[MAX_COMPANIONS][COMPANION_NAME_SIZE]) {
    INT count = 0;
    LPCSTR palette = paletteExtensionOf(findPictureType(name));  // SCREEN 5, 6 and 7
    if (palette && nameWithExtension(name, palette, companions[count])) {
        count++;
    }
    return count;
}
