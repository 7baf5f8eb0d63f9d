// The settings in KELVARO.INI: read and limited once at start-up, written
// once at a normal end.
#include "viewer.h"

// Keeps the DIB size, conversion mode and file type between runs, in the INI section named by
// vs.appName. Reading takes its size and mode defaults from vs, so the state must be reset and
// appName filled beforehand. Numbers are written with readable text after them, which the integer
// read ignores.
#define SETTINGS_FILE "KELVARO.INI"

// Indexed by vs.searchType, so reordering would change what a saved number means.
const char* const fileTypeDescriptions[4] = {
    SJ("BLOAD/BSAVE形式 (*.sc?)"),
    SJ("グラフサウルス形式 (*.sr?)"),
    SJ("VIDEO GRAPHICS形式 (*.pic)"),
    SJ("すべてのファイル (*.*)"),
};

static UINT readSetting(LPCSTR key, INT defaultValue) {
    return GetPrivateProfileInt(vs.appName, key, defaultValue, SETTINGS_FILE);
}

// Truncation first, then the limits, which are themselves aligned.
static UINT limited(UINT value, UINT alignment, UINT low, UINT high) {
    // With alignment 8, 515 becomes 512; 100 becomes 96 and is then raised to a low of 256.
    value = (UINT)(value / alignment * alignment);
    if (value < low) {
        return low;
    }
    return value > high ? high : value;
}

void readSettings(void) {
    vs.dibWidth = limited(readSetting("WidthOfDIB", (INT)vs.dibWidth), 8, 256, 2048);
    vs.dibHeight = limited(readSetting("HeightOfDIB", (INT)vs.dibHeight), 2, 212, 1280);
    vs.modeSetting = (INT)readSetting("ModeOfConversion", vs.modeSetting);
    if (vs.modeSetting != 0 && vs.modeSetting != 4 && vs.modeSetting != 8) {
        vs.modeSetting = 0;
    }
    vs.searchType = (INT)readSetting("SearchTypeOfFile", 0);
    if (vs.searchType < 0 || vs.searchType > 3) {
        vs.searchType = 0;
    }
}

static void writeSetting(LPCSTR key, LPCSTR value) {
    WritePrivateProfileString(vs.appName, key, value, SETTINGS_FILE);
}

void writeSettings(void) {
    char buffer[128];
    // "600pixels" reads back as 600, since parsing stops at the first non-digit.
    wsprintf(buffer, "%dpixels", (INT)vs.dibWidth);
    writeSetting("WidthOfDIB", buffer);
    wsprintf(buffer, "%dpixels", (INT)vs.dibHeight);
    writeSetting("HeightOfDIB", buffer);
    wsprintf(buffer, "%d", vs.modeSetting);
    writeSetting("ModeOfConversion", buffer);
    // Limited again because it indexes the four descriptions below.
    INT type = vs.searchType >= 0 && vs.searchType <= 3 ? vs.searchType : 0;
    wsprintf(buffer, "%d,%s", type, fileTypeDescriptions[type]);
    writeSetting("SearchTypeOfFile", buffer);
    WritePrivateProfileString(NULL, NULL, NULL, SETTINGS_FILE);  // the four keys in one rewrite
}
