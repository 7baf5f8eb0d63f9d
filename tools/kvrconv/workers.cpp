// Converting every picture, in this process or in worker processes. Each
// worker takes the next picture from a counter the processes share, so a
// slow picture holds up no other, and reports through a pipe when it starts
// and ends one; the parent shows the progress and counts the failures.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "kvrconv.h"

enum : uint32_t { Started, Converted, Failed };

// Eight bytes: a write of one is never split or mixed with another worker's.
struct Record {
    uint32_t work;  // index into the list of pictures to convert
    uint32_t event;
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

[[noreturn]] static void runWorker(const Options& options, const std::vector<size_t>& work,
                                   std::atomic<uint32_t>* next, int results) {
    if (!startConverter(options)) _exit(3);  // the others take its share
    for (uint32_t k; (k = next->fetch_add(1)) < work.size();) {
        sendRecord(results, k, Started);
        bool ok = convertPicture(options, options.pictures[work[k]]);
        sendRecord(results, k, ok ? Converted : Failed);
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

// A picture whose worker ended without a word about it failed.
static int collectResults(const Options& options, const std::vector<size_t>& work, int results) {
    enum : uint8_t { Waiting, Running, Done };
    std::vector<uint8_t> state(work.size(), Waiting);
    size_t done = 0;
    int failures = 0;
    for (Record r; readRecord(results, r);) {
        if (r.work >= work.size()) continue;
        const std::string& picture = options.pictures[work[r.work]];
        state[r.work] = r.event == Started ? Running : Done;
        done += r.event != Started;
        failures += r.event == Failed;
        progressPicture(done, picture);
    }
    for (size_t k = 0; k < work.size(); ++k) {
        if (state[k] == Done) continue;
        reportLine(options.pictures[work[k]], state[k] == Running
                                                  ? "not converted: its worker process ended unexpectedly"
                                                  : "not converted: no worker process could start");
        ++failures;
    }
    return failures;
}

static void waitForWorkers(const std::vector<pid_t>& pids) {
    for (pid_t pid : pids)
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    forgetWorkers();
}

static std::vector<pid_t> startWorkers(const Options& options, const std::vector<size_t>& work,
                                        std::atomic<uint32_t>* next, const int results[2]) {
    size_t count = std::min(work.size(), (size_t)options.jobs);
    std::vector<pid_t> pids;
    std::fflush(nullptr);
    for (size_t w = 0; w < count; ++w) {
        holdInterrupts(true);
        pid_t pid = fork();
        if (pid == 0) {
            forgetWorkers();
            holdInterrupts(false);
            close(results[0]);
            runWorker(options, work, next, results[1]);
        }
        if (pid > 0) pids.push_back(pid);
        if (pid > 0) interruptStopsWorker(pid);
        holdInterrupts(false);
    }
    return pids;
}

// Without a counter, a pipe or a single worker the pictures are converted here.
static int convertWithWorkers(const Options& options, const std::vector<size_t>& work) {
    const size_t size = sizeof(std::atomic<uint32_t>);
    void* shared = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    int results[2];
    if (shared == MAP_FAILED) return convertInProcess(options, work);
    if (pipe(results) != 0) {
        munmap(shared, size);
        return convertInProcess(options, work);
    }
    std::vector<pid_t> pids = startWorkers(options, work, new (shared) std::atomic<uint32_t>(0), results);
    close(results[1]);
    int failures = pids.empty() ? -1 : collectResults(options, work, results[0]);
    close(results[0]);
    waitForWorkers(pids);
    munmap(shared, size);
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

int convertAll(const Options& options) {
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
