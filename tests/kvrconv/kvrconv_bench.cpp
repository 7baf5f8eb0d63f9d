// kvrconv's speed: pictures per second converted in this process (a sample
// picture again and again), and whole runs of the program over copies of the
// sample set with one worker and with more. The files live in
// $KVRCONV_BENCH_DIR, /tmp unless set.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "kvrconv.h"

namespace fs = std::filesystem;

namespace {

const char* const kSamples[] = {"SUNSET.SC5", "STRIPES.SC6", "RINGS.SC7", "COLORS.SC8", "RAINBOW.SCC"};
const int kCopies = 100;  // of each sample, for the program runs

void copyFile(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// The samples, and kCopies of each under names of their own.
struct Folder {
    std::string root;
    std::vector<std::string> copies;
    Folder() {
        const char* base = getenv("KVRCONV_BENCH_DIR");  // another file system, /dev/shm say
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kvrconv-bench-XXXXXX";
        root = mkdtemp(pattern.data());
        fs::create_directories(root + "/out");
        fs::create_directories(root + "/copies");
        std::string samples = KELVARO_SAMPLES_DIR;
        for (const char* sample : kSamples) copyFile(samples + "/" + sample, root + "/" + sample);
        copyFile(samples + "/SUNSET.PL5", root + "/SUNSET.PL5");
        for (int copy = 0; copy < kCopies; ++copy)
            for (const char* sample : kSamples) {
                std::string name = root + "/copies/" + std::to_string(copy) + sample;
                copyFile(samples + "/" + sample, name);
                if (std::string(sample) == "SUNSET.SC5") copyFile(samples + "/SUNSET.PL5", name.substr(0, name.size() - 4) + ".PL5");
                copies.push_back(name);
            }
    }
    ~Folder() { fs::remove_all(root); }
};

Folder& folder() {
    static Folder f;
    return f;
}

// Each conversion replaces the output of the one before, as a second run
// over a folder does.
void convertInProcess(benchmark::State& state, const char* sample, OutputFormat format, int mode, unsigned width,
                      unsigned height) {
    Options options;
    options.format = format;
    options.mode = mode;
    options.width = width;
    options.height = height;
    options.outputDir = folder().root + "/out";
    options.quiet = true;
    if (!startConverter(options)) {
        state.SkipWithError("the session did not start");
        return;
    }
    std::string picture = folder().root + "/" + sample;
    for (auto _ : state)
        if (!convertPicture(options, picture)) {
            state.SkipWithError("a conversion failed");
            break;
        }
    removeStagingFolders();
    stopConverter();
    state.SetItemsProcessed(state.iterations());
}

// The targets: 512 x 424 BMP, and 256 x 212 PNG for SCREEN 5, 8 and 12.
BENCHMARK_CAPTURE(convertInProcess, Bmp512Screen5Mode8, "SUNSET.SC5", OutputFormat::Bmp, 8, 512, 424);
BENCHMARK_CAPTURE(convertInProcess, Bmp512Screen5Mode4, "SUNSET.SC5", OutputFormat::Bmp, 4, 512, 424);
BENCHMARK_CAPTURE(convertInProcess, Bmp512Screen6Mode8, "STRIPES.SC6", OutputFormat::Bmp, 8, 512, 424);
BENCHMARK_CAPTURE(convertInProcess, Bmp512Screen7Mode8, "RINGS.SC7", OutputFormat::Bmp, 8, 512, 424);
BENCHMARK_CAPTURE(convertInProcess, Bmp512Screen8Mode8, "COLORS.SC8", OutputFormat::Bmp, 8, 512, 424);
BENCHMARK_CAPTURE(convertInProcess, Bmp512Screen12Mode8, "RAINBOW.SCC", OutputFormat::Bmp, 8, 512, 424);
BENCHMARK_CAPTURE(convertInProcess, Png256Screen5Mode8, "SUNSET.SC5", OutputFormat::Png, 8, 256, 212);
BENCHMARK_CAPTURE(convertInProcess, Png256Screen8Mode8, "COLORS.SC8", OutputFormat::Png, 8, 256, 212);
BENCHMARK_CAPTURE(convertInProcess, Png256Screen12Mode8, "RAINBOW.SCC", OutputFormat::Png, 8, 256, 212);
BENCHMARK_CAPTURE(convertInProcess, Png256Screen12Mode4, "RAINBOW.SCC", OutputFormat::Png, 4, 256, 212);

// One run of the program with `args`; false when it did not succeed.
bool runArgs(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(KVRCONV_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One run of the program over every copy.
bool runProgram(int jobs) {
    std::vector<std::string> args = {KVRCONV_PATH, "-q", "-j", std::to_string(jobs), "-d", folder().root + "/out"};
    args.insert(args.end(), folder().copies.begin(), folder().copies.end());
    return runArgs(args);
}

void programRun(benchmark::State& state) {
    int jobs = (int)state.range(0);
    for (auto _ : state)
        if (!runProgram(jobs)) {
            state.SkipWithError("kvrconv failed");
            break;
        }
    state.SetItemsProcessed(state.iterations() * (int64_t)folder().copies.size());
}

// 200 SCREEN 5 BSAVE pictures with one worker: the picture kinds' recognition
// must add under 5 % to this run.
void screen5Run(benchmark::State& state) {
    static std::vector<std::string> pictures;
    if (pictures.empty()) {
        fs::create_directories(folder().root + "/screen5");
        for (int copy = 0; copy < 200; ++copy) {
            std::string name = folder().root + "/screen5/P" + std::to_string(copy) + ".SC5";
            copyFile(folder().root + "/SUNSET.SC5", name);
            pictures.push_back(name);
        }
    }
    std::vector<std::string> args = {KVRCONV_PATH, "-q", "-j", "1", "-d", folder().root + "/out"};
    args.insert(args.end(), pictures.begin(), pictures.end());
    for (auto _ : state)
        if (!runArgs(args)) {
            state.SkipWithError("kvrconv failed");
            break;
        }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(screen5Run)->UseRealTime()->Unit(benchmark::kMillisecond);

int usableCores() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    auto* run = benchmark::RegisterBenchmark("programRun/jobs", programRun);
    for (int jobs = 1; jobs < usableCores(); jobs *= 2) run->Arg(jobs);
    run->Arg(usableCores())->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
