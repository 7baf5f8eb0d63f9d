// Converting every picture, in this process or in worker processes: worker k
// of N takes pictures k, k + N, k + 2N, ... and reports each result through a
// pipe, so the parent can show progress and count failures.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "kvrconv.h"

static int convertInProcess(const Options& options) {
    if (!startConverter(options)) {
        std::fprintf(stderr, "kvrconv: cannot start the platform session\n");
        return (int)options.pictures.size();
    }
    int failures = 0;
    for (size_t i = 0; i < options.pictures.size(); ++i) {
        progressPicture(i, options.pictures[i]);
        if (!convertPicture(options, options.pictures[i])) ++failures;
    }
    stopConverter();
    return failures;
}

struct Result {
    uint32_t index;
    uint32_t ok;
};

static void runWorker(const Options& options, int worker, int results) {
    bool started = startConverter(options);
    if (!started) std::fprintf(stderr, "kvrconv: cannot start the platform session\n");
    for (size_t i = worker; i < options.pictures.size(); i += options.jobs) {
        Result r{(uint32_t)i, started && convertPicture(options, options.pictures[i]) ? 1u : 0u};
        if (write(results, &r, sizeof r) != (ssize_t)sizeof r) break;
    }
    if (started) stopConverter();
    _exit(0);
}

static int collectResults(const Options& options, int results) {
    size_t done = 0;
    int failures = 0;
    Result r;
    while (read(results, &r, sizeof r) == (ssize_t)sizeof r) {
        if (!r.ok) ++failures;
        progressPicture(++done, options.pictures[r.index]);
    }
    // A worker that died takes its pictures with it: they count as failed.
    return failures + (int)(options.pictures.size() - done);
}

static int convertWithWorkers(const Options& options) {
    int results[2];
    if (pipe(results) != 0) return convertInProcess(options);
    std::fflush(nullptr);
    int workers = 0;
    for (int w = 0; w < options.jobs; ++w) {
        pid_t pid = fork();
        if (pid == 0) {
            close(results[0]);
            runWorker(options, w, results[1]);
        }
        if (pid > 0) ++workers;
    }
    close(results[1]);
    int failures = collectResults(options, results[0]);
    close(results[0]);
    for (int w = 0; w < workers; ++w) wait(nullptr);
    return failures;
}

int convertAll(const Options& options) {
    progressStart(options.pictures.size(), options.quiet);
    bool parallel = options.jobs > 1 && options.pictures.size() > 1;
    int failures = parallel ? convertWithWorkers(options) : convertInProcess(options);
    progressEnd();
    return failures;
}
