// kvrconv's tests: folders, samples, the program run as a child process, and
// the viewer run headless in this one.
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "resources/resources.h"
#include "viewer.h"
#include "w16/automation.h"
#include "w16/session.h"
#include "w16/windows.h"

namespace fs = std::filesystem;

namespace kvrtest {

// Gives each test a fresh work folder, runs kvrconv as a child process, and drives the viewer
// inside the test process to get a picture to compare with. The two kinds of run share one Windows
// directory, found through an environment variable that children inherit, so one settings file
// governs both. A child run goes from fork to execKvrconv, then drain collects its output until
// the end, and only then does waitStatus reap it. The viewer run instead queues its key presses
// first and then calls WinMain directly.
const char* const kSamples[5] = {"SUNSET.SC5", "STRIPES.SC6", "RINGS.SC7", "COLORS.SC8", "RAINBOW.SCC"};

// One folder for the whole run, holding the Windows directory that both the
// viewer here and kvrconv in its child processes read; set before the
// platform looks at the variable.
struct Directories {
    std::string root, windows;
    Directories() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/kvrconv-tests-XXXXXX";
        root = mkdtemp(pattern);
        windows = root + "/windows";
        fs::create_directories(windows);
        setenv("W16_WINDIR", windows.c_str(), 1);
        unsetenv("W16_DISPLAY_BITS");
    }
    ~Directories() { fs::remove_all(root); }
};
static Directories& directories() {
    static Directories d;
    return d;
}
// Binding this reference forces the constructor to run during static initialisation, before main,
// while the function-local static also serves a caller that comes earlier still.
static const Directories& startedEarly = directories();

std::vector<uint8_t> sampleBytes(const std::string& sample) {
    return readFile(std::string(KELVARO_SAMPLES_DIR) + "/" + sample);
}

void copySample(const std::string& sample, const std::string& path) {
    writeFile(path, sampleBytes(sample));
    if (sample == "SUNSET.SC5") {
        // The palette takes the copy's own stem: a copy to work/A.SC5 gets work/A.PL5 beside it.
        std::string stem = path.substr(0, path.find_last_of('.'));
        writeFile(stem + ".PL5", sampleBytes("SUNSET.PL5"));
    }
}

void writeSettings(const std::string& text) {
    // The temporary stream replaces any earlier file and closes at the end of the statement, so
    // the text is on file before a run starts.
    std::ofstream(directories().windows + "/KELVARO.INI") << "[KELVARO]\n" << text;
}

void KvrconvTest::SetUp() {
    static int serial = 0;
    work = directories().root + "/work" + std::to_string(++serial);
    fs::create_directories(work);
    // Settings written by one test must not reach the next; removing a file that does not exist is
    // no error.
    fs::remove(directories().windows + "/KELVARO.INI");
}

// ---- Running kvrconv ---------------------------------------------------------------------
[[noreturn]] static void execKvrconv(const std::string& folder, const std::vector<std::string>& args,
                                     const RunSetup& setup) {
    // Failures here leave by _exit, which skips static destructors; a plain exit in the forked
    // child would run ~Directories and delete the parent's whole tree.
    if (chdir(folder.c_str()) != 0) _exit(126);
    // putenv keeps the pointer instead of copying, which is enough because setup outlives the
    // execv below.
    for (const std::string& variable : setup.environment) putenv(const_cast<char*>(variable.c_str()));
    if (setup.fileSizeLimit) {
        // Both the ignored signal and the limit carry over execv into the program.
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
        struct rlimit limit = {(rlim_t)setup.fileSizeLimit, (rlim_t)setup.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv{const_cast<char*>(KVRCONV_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KVRCONV_PATH, argv.data());
    _exit(127);
}

// Reads every descriptor until it ends (a terminal's end reads as EIO).
static void drain(std::vector<int> fds, std::vector<std::string*> into) {
    std::vector<pollfd> polls;
    for (int fd : fds) polls.push_back({fd, POLLIN, 0});
    for (size_t open = fds.size(); open > 0;) {
        if (poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) break;
        for (size_t i = 0; i < polls.size(); ++i) {
            // Any event counts, not just POLLIN, because a closed writer may report only a
            // hang-up; the read then finds the end.
            if (polls[i].fd < 0 || !polls[i].revents) continue;
            char buffer[4096];
            ssize_t n = read(polls[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, (size_t)n);
            } else if (n == 0 || errno != EINTR) {
                close(polls[i].fd);
                // poll skips negative descriptors, so the entry can stay and the indexes still
                // match `into`.
                polls[i].fd = -1;
                --open;
            }
        }
    }
}

static int waitStatus(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Standard output and error into pipes; `whileRunning` is called before
// they are read to their end.
static RunResult runPiped(const std::string& folder, const std::vector<std::string>& args, const RunSetup& setup,
                          const std::function<void(pid_t)>& whileRunning) {
    RunResult result;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(err[0]);
        execKvrconv(folder, args, setup);
    }
    // While the parent holds a write end open, the pipes never reach their end and drain would not
    // return.
    close(out[1]);
    close(err[1]);
    if (whileRunning) whileRunning(pid);
    // Both pipes are emptied together and before the wait, since a child blocked on a full pipe
    // would never exit.
    drain({out[0], err[0]}, {&result.out, &result.err});
    result.status = waitStatus(pid);
    return result;
}

RunResult kvrconv(const std::string& folder, const std::vector<std::string>& args, const RunSetup& setup) {
    if (!setup.terminal) return runPiped(folder, args, setup, {});
    RunResult result;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) execKvrconv(folder, args, setup);
    // On the terminal both streams arrive mixed in err, and out stays empty.
    drain({master}, {&result.err});
    result.status = waitStatus(pid);
    return result;
}

RunResult kvrconvInterrupted(const std::string& folder, const std::vector<std::string>& args, int signal,
                             const std::function<bool()>& ready) {
    return runPiped(folder, args, {}, [&](pid_t pid) {
        for (int waited = 0; waited < 20000 && !ready(); ++waited) usleep(1000);
        // The signal goes out even if `ready` never held. A child that has already exited is not
        // yet reaped, so its pid still belongs to it and its normal status is kept.
        kill(pid, signal);
    });
}

// ---- Running the viewer --------------------------------------------------------------------
static std::string bmpNameOf(const std::string& picture) {
    std::string name = fs::path(picture).filename();
    size_t dot = name.find_last_of('.');
    // Only the last extension goes: A.B.SC5 gives A.B.BMP, while .SC5, whose dot comes first,
    // gives .SC5.BMP.
    return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + ".BMP";
}

std::vector<uint8_t> saveWithViewer(const std::string& picture, const std::string& folder) {
    EXPECT_EQ(W16StartSession(W16_HOST_HEADLESS), 0);
    w16auto::autoAnswerMessageBoxes(IDOK);  // the overwrite question
    // The steps are queued beforehand because WinMain holds this thread until the viewer ends,
    // which the last step brings about.
    w16auto::setScript({
        [] { w16auto::key(VK_F12); },
        [] { w16auto::key(VK_RETURN); },
        [] { w16auto::closeWindow(vs.hwndMain); },
    });
    dosSetDrive(3);
    EXPECT_EQ(dosChdir(fixtures::dosPath(folder).c_str()), 0);
    HINSTANCE instance = W16CreateInstance(&kelvaroResources, "KELVARO");
    char program[] = "kelvaro";
    std::string argument = picture;
    char* argv[] = {program, argument.data(), nullptr};
    char commandLine[512] = "";
    W16BuildCommandLine(2, argv, commandLine, sizeof commandLine);
    EXPECT_EQ(WinMain(instance, HINSTANCE(), commandLine, SW_SHOWNORMAL), 0);
    EXPECT_FALSE(w16auto::scriptExhausted()) << "the viewer waited with no step left";
    w16auto::autoAnswerMessageBoxes(0);
    W16EndSession();
    return readFile(folder + "/" + bmpNameOf(picture));
}

}  // namespace kvrtest
