// The Compose cache folder the SDL host offers libX11: when it is offered,
// that libX11 writes the table there on the first start and maps it on the
// next, and that dead keys compose the same with the cached table.
#include "host/sdl/composecache.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "host/host.h"
#include "xdisplay.h"

#define NOBODY 65534  // libX11 keeps no cache for root: the starts run as nobody then

// A fresh folder for one test, writable by the user the starts run as.
class TempHome {
public:
    TempHome() {
        char path[] = "/tmp/composecache-XXXXXX";
        path_ = mkdtemp(path);
        if (geteuid() == 0 && chown(path_.c_str(), NOBODY, NOBODY) != 0) path_.clear();
    }
    ~TempHome() { runCommand({"rm", "-rf", path_}, 10000); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

static void touch(const std::string& path) {
    std::ofstream(path) << "\n";
}

static bool isFolder(const std::string& path, mode_t* mode = nullptr) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (mode) *mode = st.st_mode & 07777;
    return true;
}

TEST(ComposeCacheFolder, OfferedOnlyWhereLibX11HasNoneOfItsOwn) {
    TempHome temp;
    std::string home = temp.path() + "/home", user = temp.path() + "/user", shared = temp.path() + "/shared";
    for (const std::string& folder : {home, user, user + "/.compose-cache", shared}) mkdir(folder.c_str(), 0700);
    touch(user + "/.XCompose");
    std::string absent = temp.path() + "/absent";
    struct Case {
        const char* what;
        ComposeCacheFacts facts;
        std::string folder;
    };
    const char* xdg = "/xdg/cache";
    const Case cases[] = {
        {"home only", {nullptr, nullptr, nullptr, home.c_str(), absent.c_str()}, home + "/.cache/kelvaro/compose"},
        {"XDG_CACHE_HOME", {nullptr, nullptr, xdg, home.c_str(), absent.c_str()}, "/xdg/cache/kelvaro/compose"},
        {"relative XDG_CACHE_HOME",
         {nullptr, nullptr, "cache", home.c_str(), absent.c_str()},
         home + "/.cache/kelvaro/compose"},
        {"relative HOME", {nullptr, nullptr, nullptr, "home", absent.c_str()}, ""},
        {"no HOME", {nullptr, nullptr, nullptr, nullptr, absent.c_str()}, ""},
        {"no HOME, XDG_CACHE_HOME", {nullptr, nullptr, xdg, nullptr, absent.c_str()}, "/xdg/cache/kelvaro/compose"},
        {"the user's XCOMPOSECACHE", {"/mine", nullptr, xdg, home.c_str(), absent.c_str()}, ""},
        {"an empty XCOMPOSECACHE", {"", nullptr, xdg, home.c_str(), absent.c_str()}, ""},
        {"the user's XCOMPOSEFILE", {nullptr, "/mine", xdg, home.c_str(), absent.c_str()}, ""},
        {"~/.XCompose, ~/.compose-cache", {nullptr, nullptr, xdg, user.c_str(), absent.c_str()}, ""},
        {"the shared cache", {nullptr, nullptr, xdg, home.c_str(), shared.c_str()}, ""},
        {"root or set-id", {nullptr, nullptr, xdg, home.c_str(), absent.c_str(), true}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(composeCacheFolder(c.facts), c.folder);
    }
    // Each of the user's own files alone is enough.
    mkdir((home + "/.compose-cache").c_str(), 0700);
    EXPECT_EQ(composeCacheFolder({nullptr, nullptr, xdg, home.c_str(), absent.c_str()}), "");
    rmdir((home + "/.compose-cache").c_str());
    touch(home + "/.XCompose");
    EXPECT_EQ(composeCacheFolder({nullptr, nullptr, xdg, home.c_str(), absent.c_str()}), "");
}

TEST(ComposeCacheFolder, MadePrivateOrRefused) {
    TempHome temp;
    std::string nested = temp.path() + "/a/b/compose";
    ASSERT_TRUE(makePrivateFolder(nested));
    mode_t mode = 0;
    for (const std::string& folder : {temp.path() + "/a", temp.path() + "/a/b", nested}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(isFolder(folder, &mode));
        EXPECT_EQ(mode & 077, 0u);
    }
    EXPECT_TRUE(makePrivateFolder(nested));  // again: it is there already

    // libX11 would not use a folder others may write, nor one that cannot be.
    std::string open = temp.path() + "/open";
    mkdir(open.c_str(), 0700);
    chmod(open.c_str(), 0777);
    EXPECT_FALSE(makePrivateFolder(open));
    touch(temp.path() + "/file");
    EXPECT_FALSE(makePrivateFolder(temp.path() + "/file/compose"));
    EXPECT_FALSE(makePrivateFolder(temp.path() + "/file"));
}

// ---- Starts of the host ---------------------------------------------------------

enum StartResult {
    START_NO_HOST = 1,
    START_MAPPED_CACHE = 2,  // a file of the cache folder is mapped
    START_COMPOSED = 4,      // dead_acute then e came as "é"
};

static bool mapsFileUnder(const std::string& folder) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(folder + "/") != std::string::npos) return true;
    return false;
}

static bool typedText(Host& host, const char* expected) {
    std::string typed;
    HostEvent e;
    for (uint32_t end = host.now() + 3000; typed.size() < strlen(expected) && (int32_t)(end - host.now()) > 0;)
        if (host.waitEvent(e, 10) && e.kind == HostEvent::Text) typed += e.text;
    return typed == expected;
}

// A window with the keyboard, a dead key and a letter typed into it.
static bool composes(Host& host) {
    HostWindowDesc desc;
    desc.width = 64, desc.height = 48, desc.titleUtf8 = "Compose";
    uint32_t window = host.createWindow(desc);
    std::vector<uint32_t> frame(64 * 48, 0x808080);
    host.present(window, HostFrame{frame.data(), 64, 48, 64}, HostRect{0, 0, 64, 48});
    host.showWindow(window, true);
    HostEvent e;
    for (uint32_t end = host.now() + 300; (int32_t)(end - host.now()) > 0;) host.waitEvent(e, 10);
    std::string id;
    runCommand({"xdotool", "search", "--name", "^Compose$"}, 5000, &id);
    runCommand({"xdotool", "windowfocus", "--sync", id.substr(0, id.find('\n'))}, 5000);
    runCommand({"xdotool", "key", "dead_acute", "e"}, 5000);
    return typedText(host, "\xC3\xA9");
}

// The child's side of a start: a user libX11 keeps caches for, a UTF-8
// locale, the local input method, and only the cache choice the test makes.
static void becomeUser(const std::string& home, const char* xdgCacheHome) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(100);
    for (const char* name : {"XCOMPOSECACHE", "XCOMPOSEFILE", "XMODIFIERS", "LC_ALL", "LC_CTYPE"}) unsetenv(name);
    if (xdgCacheHome)
        setenv("XDG_CACHE_HOME", xdgCacheHome, 1);
    else
        unsetenv("XDG_CACHE_HOME");
    setenv("HOME", home.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("W16_SCALE", "1", 1);
}

static int startHost(const std::string& home, const char* xdgCacheHome, const std::string& cacheFolder) {
    pid_t pid = fork();
    if (pid == 0) {
        becomeUser(home, xdgCacheHome);
        char error[256] = "";
        std::unique_ptr<Host> host(hostCreateSdl(error, sizeof error));
        if (!host) _exit(START_NO_HOST);
        int result = mapsFileUnder(cacheFolder) ? START_MAPPED_CACHE : 0;
        if (composes(*host)) result |= START_COMPOSED;
        _exit(result);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static int filesIn(const std::string& folder) {
    std::string out;
    runCommand({"ls", "-A", folder}, 5000, &out);
    return (int)std::count(out.begin(), out.end(), '\n');
}

class ComposeCacheStart : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "xdotool", "setxkbmap"})
            if (!haveProgram(program)) GTEST_SKIP() << program << " is not installed; this test needs it";
        if (!isFolder("/usr/share/X11/locale/en_US.UTF-8")) GTEST_SKIP() << "libX11's locale files are missing";
        ASSERT_FALSE(temp.path().empty());
        std::string error;
        ASSERT_TRUE(server.start(640, 480, &error)) << error;
        // A keyboard with dead keys (the apostrophe key's dead_acute).
        ASSERT_EQ(runCommand({"setxkbmap", "-layout", "us", "-variant", "intl"}, 10000), 0);
    }
    TempHome temp;
    Xvfb server;
};

TEST_F(ComposeCacheStart, FirstStartWritesTheTableLaterStartsMapIt) {
    std::string folder = temp.path() + "/.cache/kelvaro/compose";
    EXPECT_EQ(startHost(temp.path(), nullptr, folder), START_COMPOSED);
    mode_t mode = 0;
    ASSERT_TRUE(isFolder(folder, &mode));
    EXPECT_EQ(mode & 077, 0u);
    EXPECT_EQ(filesIn(folder), 1);
    EXPECT_EQ(startHost(temp.path(), nullptr, folder), START_MAPPED_CACHE | START_COMPOSED);
    EXPECT_EQ(filesIn(folder), 1);
}

// A cache folder that cannot be made changes nothing: the table is parsed.
TEST_F(ComposeCacheStart, FolderThatCannotBeMadeIsHarmless) {
    std::string file = temp.path() + "/file";
    touch(file);
    EXPECT_EQ(startHost(temp.path(), file.c_str(), file + "/kelvaro/compose"), START_COMPOSED);
}
