// Running Kelvaro headless for the dialog tests.
#include "harness.h"

#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "resources/resources.h"
#include "viewer.h"
#include "w16/session.h"

namespace fs = std::filesystem;

namespace dlgtest {

// One directory for the whole run: the Windows directory, a floppy for
// drive A: and a fresh working directory per test. The variables are set
// before anything of the platform reads them.
struct Directories {
    std::string root, windows, floppy, driveD;
    Directories() {
        char pattern[] = "/tmp/kelvaro-dialogs-XXXXXX";
        root = mkdtemp(pattern);
        windows = root + "/windows";
        floppy = root + "/floppy";
        driveD = root + "/drive-d";
        fs::create_directories(windows);
        fs::create_directories(floppy);
        fs::create_directories(driveD);
        setenv("W16_WINDIR", windows.c_str(), 1);
        setenv("W16_DRIVES", ("A=" + floppy + ",D=" + driveD).c_str(), 1);
    }
    ~Directories() { fs::remove_all(root); }
};
static Directories& directories() {
    static Directories d;
    return d;
}
static const Directories& startedEarly = directories();

std::vector<uint8_t> readFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

std::string floppyDirectory() {
    return directories().floppy;
}

std::string driveDRoot() {
    return directories().driveD;
}

bool fileExists(const std::string& hostPath) {
    return fs::exists(hostPath);
}

std::string dosPath(const std::string& hostPath) {
    std::string dos = "C:" + hostPath;
    for (char& c : dos) {
        if (c == '/') c = '\\';
    }
    return dos;
}

static std::vector<uint8_t> bsaveHeader(size_t dataSize) {
    uint16_t end = (uint16_t)(dataSize - 1);
    return {0xFE, 0, 0, (uint8_t)end, (uint8_t)(end >> 8), 0, 0};
}

void writeScreen5(const std::string& hostPath, const std::vector<uint16_t>& palette) {
    std::vector<uint8_t> vram(palette.empty() ? 128 * 212 : 0x7680 + 32, 0);
    for (int y = 0; y < 212; y++) {
        for (int x = 0; x < 256; x += 2) {
            int left = ((x / 16) + (y / 16)) & 15, right = (((x + 1) / 16) + (y / 16)) & 15;
            vram[y * 128 + x / 2] = (uint8_t)(left << 4 | right);
        }
    }
    for (size_t i = 0; i < palette.size() && i < 16; i++) {
        uint16_t w = palette[i];  // green 8-6, red 5-3, blue 2-0 -> 0RRR0BBB, 00000GGG
        vram[0x7680 + 2 * i] = (uint8_t)(((w >> 3) & 7) << 4 | (w & 7));
        vram[0x7680 + 2 * i + 1] = (uint8_t)((w >> 6) & 7);
    }
    std::vector<uint8_t> file = bsaveHeader(vram.size());
    file.insert(file.end(), vram.begin(), vram.end());
    writeFile(hostPath, file);
}

void writeScreen8(const std::string& hostPath) {
    std::vector<uint8_t> vram(256 * 212);
    for (int y = 0; y < 212; y++) {
        for (int x = 0; x < 256; x++) vram[y * 256 + x] = (uint8_t)(x ^ y);
    }
    std::vector<uint8_t> file = bsaveHeader(vram.size());
    file.insert(file.end(), vram.begin(), vram.end());
    writeFile(hostPath, file);
}

static std::string settingsPath() {
    return directories().windows + "/KELVARO.INI";
}

void writeSettings(const std::string& text) {
    std::ofstream(settingsPath()) << "[KELVARO]\n" << text;
}

std::string settingValue(const std::string& key) {
    std::ifstream in(settingsPath());
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    }
    return "";
}

void ViewerTest::SetUp() {
    static int serial = 0;
    work = directories().root + "/work" + std::to_string(++serial);
    fs::create_directories(work);
    fs::remove(settingsPath());
    ASSERT_EQ(W16StartSession(W16_HOST_HEADLESS), 0);
}

void ViewerTest::TearDown() {
    W16EndSession();
}

int ViewerTest::runViewer(const std::string& picture, std::vector<w16auto::Step> steps) {
    steps.push_back([] { w16auto::closeWindow(vs.hwndMain); });
    w16auto::setScript(std::move(steps));
    dosSetDrive(3);
    EXPECT_EQ(dosChdir(dosPath(work).c_str()), 0);
    HINSTANCE instance = W16CreateInstance(&kelvaroResources, "KELVARO");
    char program[] = "kelvaro";
    std::string argument = picture;
    char* argv[] = {program, argument.data(), nullptr};
    char commandLine[512] = "";
    W16BuildCommandLine(picture.empty() ? 1 : 2, argv, commandLine, sizeof commandLine);
    int result = WinMain(instance, 0, commandLine, SW_SHOWNORMAL);
    EXPECT_FALSE(w16auto::scriptExhausted()) << "the program waited with no step left";
    return result;
}

HWND dialogWindow(const char* captionCp932) {
    return w16auto::findWindow(nullptr, captionCp932);
}

HWND control(HWND dialog, int id) {
    return GetDlgItem(dialog, (INT)id);
}

std::string text(HWND hwnd) {
    return w16auto::windowText(hwnd);
}

std::string controlText(HWND dialog, int id) {
    return text(control(dialog, id));
}

std::vector<std::string> listItems(HWND dialog, int id) {
    char className[32] = "";
    GetClassName(control(dialog, id), className, sizeof className);
    bool combo = lstrcmpi(className, "COMBOBOX") == 0;
    UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT, get = combo ? CB_GETLBTEXT : LB_GETTEXT;
    std::vector<std::string> items;
    LRESULT n = SendDlgItemMessage(dialog, (INT)id, count, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
        char buffer[256] = "";
        SendDlgItemMessage(dialog, (INT)id, get, (WPARAM)i, (LPARAM)buffer);
        items.push_back(buffer);
    }
    return items;
}

bool enabled(HWND dialog, int id) {
    return IsWindowEnabled(control(dialog, id)) != 0;
}

void retype(const char* utf8) {
    w16auto::key(VK_HOME);
    w16auto::key(VK_END, kShift);
    w16auto::key(VK_DELETE);
    if (*utf8) w16auto::type(utf8);
}

// The list box of a control: itself, or the list of a simple combo box.
static HWND listOf(HWND dialog, int id) {
    HWND hwnd = control(dialog, id);
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = "";
        GetClassName(child, className, sizeof className);
        if (lstrcmpi(className, "EDIT") != 0) return child;
    }
    return hwnd;
}

void clickListItem(HWND dialog, int id, int index, bool twice) {
    HWND list = listOf(dialog, id);
    RECT item = {};
    SendMessage(list, LB_GETITEMRECT, (WPARAM)index, (LPARAM)&item);
    int x = (item.left + item.right) / 2, y = (item.top + item.bottom) / 2;
    if (twice) {
        w16auto::doubleClick(list, x, y);
    } else {
        w16auto::click(list, x, y);
    }
}

void clickControl(HWND dialog, int id) {
    RECT rc;
    GetClientRect(control(dialog, id), &rc);
    w16auto::click(control(dialog, id), rc.right / 2, rc.bottom / 2);
}

void menu(char popup, char item) {
    w16auto::key(popup, kAlt);
    w16auto::key(item);
}

void scrollBar(HWND dialog, int id, int code, int thumb) {
    HWND bar = control(dialog, id);
    SendMessage(dialog, WM_HSCROLL, (WPARAM)code, MAKELPARAM((WORD)thumb, bar.value()));
}

// ---- Snapshots -----------------------------------------------------------------------------------
static bool readPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    width = (int)image.width;
    height = (int)image.height;
    pixels.assign((size_t)width * height, 0);
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return ok;
}

// Marks the pixels of the controls in `ids` as not compared.
static std::vector<bool> comparedPixels(HWND hwnd, int width, int height, const std::vector<int>& ids) {
    std::vector<bool> compared((size_t)width * height, true);
    RECT window;
    GetWindowRect(hwnd, &window);
    for (int id : ids) {
        RECT rc;
        GetWindowRect(control(hwnd, id), &rc);
        for (int y = rc.top - window.top; y < rc.bottom - window.top; y++) {
            for (int x = rc.left - window.left; x < rc.right - window.left; x++) {
                if (x >= 0 && y >= 0 && x < width && y < height) compared[(size_t)y * width + x] = false;
            }
        }
    }
    return compared;
}

void expectSnapshot(HWND hwnd, const std::string& name, const std::vector<int>& varying) {
    std::string golden = std::string(KELVARO_SNAPSHOT_DIR) + "/" + name + ".png";
    const char* record = getenv("KELVARO_RECORD_SNAPSHOTS");
    if (record && *record == '1') {
        EXPECT_TRUE(w16auto::writeWindowPng(hwnd, golden.c_str())) << golden;
        return;
    }
    int width = 0, height = 0, goldenWidth = 0, goldenHeight = 0;
    std::vector<uint32_t> shown = w16auto::windowPixels(hwnd, &width, &height), expected;
    ASSERT_TRUE(readPng(golden, expected, goldenWidth, goldenHeight))
        << golden << " is missing; record it with KELVARO_RECORD_SNAPSHOTS=1";
    ASSERT_EQ(width, goldenWidth);
    ASSERT_EQ(height, goldenHeight);
    std::vector<bool> compared = comparedPixels(hwnd, width, height, varying);
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); i++) differing += compared[i] && (shown[i] & 0xFFFFFF) != expected[i];
    EXPECT_EQ(differing, 0u) << name << ": pixels differ from " << golden;
}

}  // namespace dlgtest
