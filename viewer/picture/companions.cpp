// The files the loader reads beside a picture, so that tools writing outputs
// next to pictures never write over one: each picture kind adds its own here.
#include "kvrlib.h"
#include "picture/kinds.h"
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

static BOOL addCompanion(LPCSTR path, INT& count, CHAR companions[MAX_COMPANIONS][COMPANION_NAME_SIZE]) {
    if (count >= MAX_COMPANIONS || lstrlen(path) >= COMPANION_NAME_SIZE) {
        return FALSE;
    }
    lstrcpy(companions[count++], path);
    return TRUE;
}

// The palette file (SCREEN 10 and 11 may take the SCREEN 7 one instead) and
// the other field of an interlaced pair, whichever of the two was named.
INT pictureCompanions(LPCSTR name, CHAR companions[MAX_COMPANIONS][COMPANION_NAME_SIZE]) {
    INT count = 0;
    INT type = findPictureType(name);
    LPCSTR palette = paletteExtensionOf(type);
    if (palette && nameWithExtension(name, palette, companions[count])) {
        count++;
    }
    if (pictureTypeScreenMode(type) >= KVRLIB_SCREEN10 && nameWithExtension(name, ".pl7", companions[count])) {
        count++;
    }
    CHAR partner[COMPANION_NAME_SIZE];
    BOOL partnerIsFirst;
    if (lstrlen(name) >= COMPANION_NAME_SIZE) {
        return count;  // a partner's name is as long as the picture's
    }
    for (INT n = 0; pairPartner(name, n, partner, &partnerIsFirst); n++) {
        addCompanion(partner, count, companions);
    }
    return count;
}
