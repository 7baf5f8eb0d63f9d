// Converting every picture, in this process or in worker processes. Each
// worker takes the next picture from a counter the processes share, so a
// slow picture holds up no other, and marks in shared memory when it starts
// and ends one; only for a progress bar does it also tell the parent through
// a pipe, which otherwise sleeps until the workers are gone.
#include <malloc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "kvrconv.h"

enum : uint8_t { Waiting, Running, Converted, Failed };

// Eight bytes: a write of one is never split or mixed with another worker's.
struct Record {
    uint32_t work;  // index into the list of pictures to convert
    uint32_t event;
};

// The shared memory: the next picture to take, alone in its cache line (the
// marks each worker writes would otherwise move it away from the others),
// then each picture's state.
static const size_t kCounterBytes = 64;

struct Shared {
    std::atomic<uint32_t>* next;
    std::atomic<uint8_t>* state;
};

static const char kNoSession[] = "kvrconv: the platform session could not start";

static int convertInProcess(const Options& options, const std::vector<size_t>& work) {
    if (work.empty()) return 0;
    if (!startConverter(options)) {
        writeToStderr(std::string(kNoSession) + "\n");
        return (int)work.size();
    }
    int failures = 0;
    for (size_t k = 0; k < work.size(); ++k) {
        const std::string& picture = options.pictures[work[k]];
        progressPicture(k, picture);
        if (!convertPicture(options, picture)) ++failures;
    }
    progressPicture(work.size(), options.pictures[work.back()]);
    stopConverter();
    return failures;
}

static void sendRecord(int pipe, uint32_t work, uint32_t event) {
    Record r{work, event};
    while (write(pipe, &r, sizeof r) < 0 && errno == EINTR) {
    }
}

static void markPicture(const Shared& shared, uint32_t k, uint8_t state, int pipe, bool tell) {
    shared.state[k].store(state, std::memory_order_relaxed);
    if (tell) sendRecord(pipe, k, state);
}

// A worker ends as if interrupted when its parent is gone (killed, say):
// without a progress bar it never writes to the pipe, whose failed write
// would otherwise have told it.
static void endWithParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(143);
}

// The session was started once, before the fork: each worker goes on from
// its copy of it.
[[noreturn]] static void runWorker(const Options& options, const std::vector<size_t>& work, const Shared& shared,
                                   int results, pid_t parent) {
    endWithParent(parent);
    bool tell = progressShown();
    for (uint32_t k; (k = shared.next->fetch_add(1)) < work.size();) {
        markPicture(shared, k, Running, results, tell);
        bool ok = convertPicture(options, options.pictures[work[k]]);
        markPicture(shared, k, ok ? Converted : Failed, results, tell);
    }
    stopConverter();
    _exit(0);
}

static bool readRecord(int pipe, Record& r) {
    for (;;) {
        ssize_t n = read(pipe, &r, sizeof r);
        if (n == (ssize_t)sizeof r) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

// The progress while the workers run; the pipe ends when the last is gone.
static void followProgress(const Options& options, const std::vector<size_t>& work, int results) {
    size_t done = 0;
    for (Record r; readRecord(results, r);) {
        if (r.work >= work.size()) continue;
        done += r.event != Running;
        progressPicture(done, options.pictures[work[r.work]]);
    }
}

// A picture whose worker ended before finishing it failed.
static int countFailures(const Options& options, const std::vector<size_t>& work, const Shared& shared) {
    int failures = 0;
    for (size_t k = 0; k < work.size(); ++k) {
        uint8_t state = shared.state[k].load(std::memory_order_relaxed);
        failures += state != Converted;
        if (state == Converted || state == Failed) continue;
        reportLine(options.pictures[work[k]], state == Running ? "not converted: its worker process ended unexpectedly"
                                                               : "not converted: no worker process could start");
    }
    return failures;
}

static void waitForWorkers(const std::vector<pid_t>& pids) {
    for (pid_t pid : pids)
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    forgetWorkers();
}

static std::vector<pid_t> startWorkers(const Options& options, const std::vector<size_t>& work, const Shared& shared,
                                       const int results[2]) {
    size_t count = std::min(work.size(), (size_t)options.jobs);
    std::vector<pid_t> pids;
    pid_t parent = getpid();
    std::fflush(nullptr);
    for (size_t w = 0; w < count; ++w) {
        holdInterrupts(true);
        pid_t pid = fork();
        if (pid == 0) {
            forgetWorkers();
            holdInterrupts(false);
            close(results[0]);
            runWorker(options, work, shared, results[1], parent);
        }
        if (pid > 0) pids.push_back(pid);
        if (pid > 0) interruptStopsWorker(pid);
        holdInterrupts(false);
    }
    return pids;
}

// Without shared memory, a pipe or a single worker the pictures are converted here.
static int convertWithWorkers(const Options& options, const std::vector<size_t>& work) {
    const size_t size = kCounterBytes + work.size() * sizeof(std::atomic<uint8_t>);
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    int results[2];
    if (memory == MAP_FAILED) return convertInProcess(options, work);
    if (pipe(results) != 0) {
        munmap(memory, size);
        return convertInProcess(options, work);
    }
    Shared shared{new (memory) std::atomic<uint32_t>(0), (std::atomic<uint8_t>*)((char*)memory + kCounterBytes)};
    for (size_t k = 0; k < work.size(); ++k) new (&shared.state[k]) std::atomic<uint8_t>(Waiting);
    std::vector<pid_t> pids;
    if (startConverter(options)) {
        pids = startWorkers(options, work, shared, results);
        stopConverter();
    }
    close(results[1]);
    if (!pids.empty()) followProgress(options, work, results[0]);
    close(results[0]);
    waitForWorkers(pids);
    int failures = pids.empty() ? -1 : countFailures(options, work, shared);
    munmap(memory, size);
    return failures < 0 ? convertInProcess(options, work) : failures;
}

// Refused pictures are told at once; a picture given again is converted once.
static std::vector<size_t> pictureWork(const Options& options, int& failures) {
    std::vector<Plan> plans = planOutputs(options);
    std::vector<size_t> work;
    for (size_t i = 0; i < plans.size(); ++i) {
        if (plans[i].what == Plan::Convert) work.push_back(i);
        if (plans[i].what != Plan::Refuse) continue;
        reportLine(options.pictures[i], plans[i].reason);
        ++failures;
    }
    return work;
}

// Every picture allocates and frees the same large buffers again. Kept in the
// heap rather than mapped and unmapped each time (or trimmed off its top), their
// pages are not faulted in and zeroed by the kernel once a picture.
static void keepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

int convertAll(const Options& options) {
    keepFreedMemory();
    int failures = 0;
    std::vector<size_t> work = pictureWork(options, failures);
    catchInterrupts();
    removeLeftovers(options, work);
    progressStart(work.size(), options.quiet);
    bool parallel = options.jobs > 1 && work.size() > 1;
    failures += parallel ? convertWithWorkers(options, work) : convertInProcess(options, work);
    progressEnd();
    return failures;
}
