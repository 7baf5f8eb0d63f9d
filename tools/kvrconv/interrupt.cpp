// kvrconv interrupted (Ctrl+C, SIGTERM, SIGHUP): the worker processes are
// stopped, the temporary files of saves under way are removed, and the
// program ends with 128 + the signal's number, as a shell reports a signal.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "kvrconv.h"

#define MAX_WORKERS 256

static pid_t workers[MAX_WORKERS];
static volatile sig_atomic_t workerCount = 0;

// Only calls that are safe in a signal handler.
static void onInterrupt(int signal) {
    for (int i = 0; i < workerCount; ++i) kill(workers[i], SIGTERM);
    for (int i = 0; i < workerCount; ++i)
        while (waitpid(workers[i], nullptr, 0) < 0 && errno == EINTR) {
        }
    W16RemovePartialFiles();
    if (progressShown()) {
        ssize_t cleared = write(STDERR_FILENO, "\r\033[K", 4);
        (void)cleared;
    }
    _exit(128 + signal);
}

static sigset_t interrupts() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
    return set;
}

void catchInterrupts() {
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    action.sa_mask = interrupts();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void holdInterrupts(bool held) {
    sigset_t set = interrupts();
    sigprocmask(held ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

void interruptStopsWorker(pid_t pid) {
    if (workerCount < MAX_WORKERS) {
        workers[workerCount] = pid;
        workerCount = workerCount + 1;
    }
}

void forgetWorkers() {
    workerCount = 0;
}
