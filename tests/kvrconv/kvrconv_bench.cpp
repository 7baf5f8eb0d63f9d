// kvrconv's speed: pictures per second converted in this process (a sample
// picture again and again) beside the floor of any converter that replaces
// its outputs safely, and whole runs of the program over copies of the
// sample set with one worker and with more. The files live in
// $KVRCONV_BENCH_DIR, /tmp unless set.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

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

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The BMP the export writes for the picture: the bytes the floor writes.
std::vector<char> exportedBytes(const std::string& picture) {
    Options options;
    options.outputDir = folder().root + "/out";
    options.quiet = true;
    if (!startConverter(options)) return {};
    bool converted = convertPicture(options, picture);
    stopConverter();
    return converted ? fileBytes(options.outputDir + "/" + fs::path(picture).stem().string() + ".BMP") : std::vector<char>();
}

bool readPicture(const std::string& path, std::vector<char>& buffer) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = read(fd, buffer.data(), buffer.size());
    close(fd);
    return n > 0;
}

// What no converter can go below: read the picture, write the output's bytes
// to a temporary file beside it, sync it (the export syncs a file it
// replaces) and rename it over the output.
bool replaceSafely(const std::string& output, const std::vector<char>& bytes) {
    std::string temporary = output + ".tmp";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool written = write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size() && fsync(fd) == 0;
    return close(fd) == 0 && written && rename(temporary.c_str(), output.c_str()) == 0;
}

void safeReplacementFloor(benchmark::State& state) {
    std::string picture = folder().root + "/SUNSET.SC5", output = folder().root + "/out/FLOOR.BMP";
    std::vector<char> bmp = exportedBytes(picture), buffer(1 << 16);
    if (bmp.empty()) {
        state.SkipWithError("no BMP to write");
        return;
    }
    for (auto _ : state)
        if (!readPicture(picture, buffer) || !replaceSafely(output, bmp)) {
            state.SkipWithError("the floor's file work failed");
            break;
        }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(safeReplacementFloor);

// One run of the program over every copy; false when it did not succeed.
bool runProgram(int jobs) {
    std::vector<std::string> args = {KVRCONV_PATH, "-q", "-j", std::to_string(jobs), "-d", folder().root + "/out"};
    args.insert(args.end(), folder().copies.begin(), folder().copies.end());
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

double childCpuSeconds() {
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return (double)usage.ru_utime.tv_sec + (double)usage.ru_stime.tv_sec +
           ((double)usage.ru_utime.tv_usec + (double)usage.ru_stime.tv_usec) / 1e6;
}

// Besides the pictures per second of wall time: the CPU time all the run's
// processes took per picture, which more workers should not raise.
void programRun(benchmark::State& state) {
    int jobs = (int)state.range(0);
    double cpu = childCpuSeconds();
    for (auto _ : state)
        if (!runProgram(jobs)) {
            state.SkipWithError("kvrconv failed");
            break;
        }
    int64_t pictures = state.iterations() * (int64_t)folder().copies.size();
    state.SetItemsProcessed(pictures);
    state.counters["cpu_us_per_picture"] = (childCpuSeconds() - cpu) * 1e6 / (double)std::max<int64_t>(pictures, 1);
}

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
