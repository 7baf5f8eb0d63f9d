// kvrconv's speed: pictures per second converted in this process (a sample
// picture again and again) beside the floor of any converter that replaces
// its outputs safely and libpng encoding the same picture at its defaults,
// whole runs of the program over copies of the sample set with one
// worker and with more, and the time per picture in small and big folders
// (which should be the same). The files live in $KVRCONV_BENCH_DIR, /tmp
// unless set.
#include <benchmark/benchmark.h>
#include <png.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "kvrconv.h"
#include "viewer.h"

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
                if (std::string(sample) == "SUNSET.SC5")
                    copyFile(samples + "/SUNSET.PL5", name.substr(0, name.size() - 4) + ".PL5");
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
BENCHMARK_CAPTURE(convertInProcess, Png256Screen7Mode8, "RINGS.SC7", OutputFormat::Png, 8, 256, 212);
BENCHMARK_CAPTURE(convertInProcess, Png512Screen5Mode8, "SUNSET.SC5", OutputFormat::Png, 8, 512, 424);
BENCHMARK_CAPTURE(convertInProcess, Png512Screen7Mode8, "RINGS.SC7", OutputFormat::Png, 8, 512, 424);
BENCHMARK_CAPTURE(convertInProcess, Png512Screen8Mode8, "COLORS.SC8", OutputFormat::Png, 8, 512, 424);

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
    return converted ? fileBytes(options.outputDir + "/" + fs::path(picture).stem().string() + ".BMP")
                     : std::vector<char>();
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

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = (std::vector<uint8_t>*)png_get_io_ptr(png);
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// The shown DIB as libpng writes it with every choice left to it, into memory.
bool encodeShownWithDefaults(std::vector<uint8_t>& out) {
    const BITMAPINFOHEADER& h = vs.bmiShown.bmiHeader;
    const BYTE* bits = (const BYTE*)GlobalLock(vs.hDibBits);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        GlobalUnlock(vs.hDibBits);
        return false;
    }
    out.clear();
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, (png_uint_32)h.biWidth, (png_uint_32)h.biHeight, h.biBitCount, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < (1 << h.biBitCount); ++i)
        palette[i] = {vs.bmiShown.bmiColors[i].rgbRed, vs.bmiShown.bmiColors[i].rgbGreen,
                      vs.bmiShown.bmiColors[i].rgbBlue};
    png_set_PLTE(png, info, palette, 1 << h.biBitCount);
    png_write_info(png, info);
    size_t rowBytes = (size_t)h.biWidth * h.biBitCount / 8;
    for (LONG row = h.biHeight - 1; row >= 0; --row) png_write_row(png, bits + (size_t)row * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    GlobalUnlock(vs.hDibBits);
    return true;
}

// Encoding alone, of the picture kvrconv converts (no reading, decoding or
// file), by `encode`.
void encodeConverted(benchmark::State& state, bool (*encode)(std::vector<uint8_t>&), const char* sample, int mode,
                     unsigned width, unsigned height) {
    Options options;
    options.format = OutputFormat::Png;
    options.mode = mode;
    options.width = width;
    options.height = height;
    options.outputDir = folder().root + "/out";
    options.quiet = true;
    if (!startConverter(options) || !convertPicture(options, folder().root + "/" + sample)) {
        state.SkipWithError("the picture was not converted");
        stopConverter();
        return;
    }
    std::vector<uint8_t> png;
    for (auto _ : state)
        if (!encode(png)) state.SkipWithError("the encoder failed");
    state.counters["bytes"] = (double)png.size();
    stopConverter();
    state.SetItemsProcessed(state.iterations());
}

// The yardstick for the PNG rows above: libpng at its defaults.
void encodeWithDefaults(benchmark::State& state, const char* sample, int mode, unsigned width, unsigned height) {
    encodeConverted(state, encodeShownWithDefaults, sample, mode, width, height);
}

bool encodeShownOwn(std::vector<uint8_t>& png) {
    return encodeShownPng(png) == 0;
}

// kvrconv's own encoder, on the same pictures.
void encodeWithKvrconv(benchmark::State& state, const char* sample, int mode, unsigned width, unsigned height) {
    encodeConverted(state, encodeShownOwn, sample, mode, width, height);
}

#define PNG_ENCODER_CASES(encoder)                                               \
    BENCHMARK_CAPTURE(encoder, Png256Screen5Mode8, "SUNSET.SC5", 8, 256, 212);   \
    BENCHMARK_CAPTURE(encoder, Png256Screen6Mode8, "STRIPES.SC6", 8, 256, 212);  \
    BENCHMARK_CAPTURE(encoder, Png256Screen7Mode8, "RINGS.SC7", 8, 256, 212);    \
    BENCHMARK_CAPTURE(encoder, Png256Screen8Mode8, "COLORS.SC8", 8, 256, 212);   \
    BENCHMARK_CAPTURE(encoder, Png256Screen12Mode8, "RAINBOW.SCC", 8, 256, 212); \
    BENCHMARK_CAPTURE(encoder, Png512Screen5Mode8, "SUNSET.SC5", 8, 512, 424);   \
    BENCHMARK_CAPTURE(encoder, Png512Screen7Mode8, "RINGS.SC7", 8, 512, 424);    \
    BENCHMARK_CAPTURE(encoder, Png512Screen8Mode8, "COLORS.SC8", 8, 512, 424);   \
    BENCHMARK_CAPTURE(encoder, Png512Screen5Mode4, "SUNSET.SC5", 4, 512, 424);   \
    BENCHMARK_CAPTURE(encoder, Png2048Screen5Mode8, "SUNSET.SC5", 8, 2048, 1280)
PNG_ENCODER_CASES(encodeWithDefaults);
PNG_ENCODER_CASES(encodeWithKvrconv);

// The CPU time of the program runs so far: a run's wall time also holds its
// waits for the disk, which move with other traffic.
double childCpuSeconds = 0;

double seconds(const struct timeval& t) {
    return (double)t.tv_sec + (double)t.tv_usec / 1e6;
}

// Starts the program at `path` with `args`, in `directory` when one is
// given, on the processors of `cpus` when it has any, its output thrown away.
pid_t spawn(const char* path, std::vector<std::string> args, const std::string& directory = "",
            const cpu_set_t* cpus = nullptr) {
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
        if (cpus && CPU_COUNT(cpus) > 0) sched_setaffinity(0, sizeof *cpus, cpus);
        execv(path, argv.data());
        _exit(127);
    }
    return pid;
}

// One run of the program with `options` and then `pictures`, in `directory`
// when one is given; false when it did not succeed.
bool runKvrconv(std::vector<std::string> args, const std::vector<std::string>& pictures,
                const std::string& directory = "", const cpu_set_t* cpus = nullptr) {
    args.insert(args.end(), pictures.begin(), pictures.end());
    pid_t pid = spawn(KVRCONV_PATH, args, directory, cpus);
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    childCpuSeconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Busy and all time of each processor so far, from /proc/stat.
std::map<int, std::pair<long long, long long>> processorTimes() {
    std::map<int, std::pair<long long, long long>> times;
    std::ifstream stat("/proc/stat");
    for (std::string line; std::getline(stat, line);) {
        if (line.compare(0, 3, "cpu") != 0 || line.size() < 4 || !isdigit((unsigned char)line[3])) continue;
        std::istringstream fields(line.substr(3));
        int cpu;
        long long value, all = 0, idle = 0;
        fields >> cpu;
        for (int i = 0; fields >> value; ++i) {
            all += value;
            if (i == 3 || i == 4) idle += value;  // idle, iowait
        }
        times[cpu] = {all - idle, all};
    }
    return times;
}

// The `count` processors of this process's set that other work used least
// over a short look, so that one worker and several get a fair share of a
// shared machine.
cpu_set_t quietestProcessors(int count) {
    cpu_set_t usable, chosen;
    CPU_ZERO(&chosen);
    if (sched_getaffinity(0, sizeof usable, &usable) != 0) return chosen;
    auto before = processorTimes();
    usleep(200000);
    auto after = processorTimes();
    std::vector<std::pair<double, int>> load;
    for (auto& [cpu, time] : after) {
        if (!CPU_ISSET(cpu, &usable) || !before.count(cpu)) continue;
        long long all = time.second - before[cpu].second;
        load.push_back({all > 0 ? (double)(time.first - before[cpu].first) / (double)all : 0.0, cpu});
    }
    std::sort(load.begin(), load.end());
    for (int i = 0; i < count && i < (int)load.size(); ++i) CPU_SET(load[i].second, &chosen);
    return chosen;
}

// What the one-worker runs so far gave, into an output folder that exists
// (0) or an empty one (1): pictures per second and CPU time per picture, for
// each the iterations it had. Only the runs with the most iterations count:
// the others are the library's first tries at a count.
struct OneWorker {
    int64_t iterations;
    double rate, cpu;
};
std::map<int, std::vector<OneWorker>> oneWorker;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double oneWorkerMedian(bool fresh, double OneWorker::*figure) {
    int64_t most = 0;
    for (const OneWorker& run : oneWorker[fresh]) most = std::max(most, run.iterations);
    std::vector<double> values;
    for (const OneWorker& run : oneWorker[fresh])
        if (run.iterations == most) values.push_back(run.*figure);
    return median(values);
}

// The pictures per second and CPU time per picture of runs over every copy,
// and, but for the one-worker runs themselves, both against theirs.
void reportAgainstOneWorker(benchmark::State& state, bool isOneWorker, bool fresh, double cpuSeconds, double wall) {
    int64_t pictures = state.iterations() * (int64_t)folder().copies.size();
    state.SetItemsProcessed(pictures);
    double cpu = cpuSeconds * 1e6 / (double)std::max<int64_t>(pictures, 1);
    double rate = wall > 0 ? (double)pictures / wall : 0;
    state.counters["cpu_us_per_picture"] = cpu;
    if (isOneWorker) {
        oneWorker[fresh].push_back({(int64_t)state.iterations(), rate, cpu});
    } else if (!oneWorker[fresh].empty()) {
        state.counters["speedup"] = rate / oneWorkerMedian(fresh, &OneWorker::rate);
        state.counters["cpu_vs_one"] = cpu / oneWorkerMedian(fresh, &OneWorker::cpu);
    }
}

// One run of the program over every copy; its wall time is added to `wall`.
bool runProgram(int jobs, const cpu_set_t& cpus, double& wall) {
    const std::string out = folder().root + "/out";
    auto start = std::chrono::steady_clock::now();
    bool ok = runKvrconv({"-q", "-j", std::to_string(jobs), "-d", out}, folder().copies, "", &cpus);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok;
}

// The program over 500 pictures with `jobs` workers on as many of the
// quietest processors, replacing the outputs of the run before or into an
// empty folder (each worker's look-ups of its new outputs then meet the
// others' files). Besides the pictures per second of wall time: the CPU time
// all the run's processes took per picture, which more workers should not
// raise, and both against one worker's in the same run (the one-worker runs
// come first).
void programRun(benchmark::State& state) {
    int jobs = (int)state.range(0);
    bool fresh = state.range(1) != 0;
    cpu_set_t cpus = quietestProcessors(jobs);
    double cpuBefore = childCpuSeconds, wall = 0;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            fs::remove_all(folder().root + "/out");
            fs::create_directories(folder().root + "/out");
            state.ResumeTiming();
        }
        if (!runProgram(jobs, cpus, wall)) {
            state.SkipWithError("kvrconv failed");
            break;
        }
    }
    reportAgainstOneWorker(state, jobs == 1, fresh, childCpuSeconds - cpuBefore, wall);
}

// The yardstick of the workers' speed-up: `count` separate one-worker runs at
// once, each over its share of the pictures into a folder of its own and on
// a processor of its own. What they lose against one run alone is the
// machine's (shared caches, memory, the other work on it), not the workers'.
void independentRuns(benchmark::State& state) {
    int count = (int)state.range(0);
    cpu_set_t all = quietestProcessors(count);
    std::vector<cpu_set_t> own;
    std::vector<std::vector<std::string>> shares(count);
    for (int cpu = 0; cpu < CPU_SETSIZE && (int)own.size() < count; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            own.emplace_back();
            CPU_ZERO(&own.back());
            CPU_SET(cpu, &own.back());
        }
    for (size_t i = 0; i < folder().copies.size(); ++i) shares[i % count].push_back(folder().copies[i]);
    for (int k = 0; k < count; ++k) fs::create_directories(folder().root + "/out" + std::to_string(k));
    double cpuBefore = childCpuSeconds, wall = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::vector<pid_t> runs;
        for (int k = 0; k < count; ++k) {
            std::vector<std::string> args = {"-q", "-d", folder().root + "/out" + std::to_string(k)};
            args.insert(args.end(), shares[k].begin(), shares[k].end());
            runs.push_back(spawn(KVRCONV_PATH, args, "", k < (int)own.size() ? &own[k] : nullptr));
        }
        for (pid_t pid : runs) {
            struct rusage usage = {};
            wait4(pid, nullptr, 0, &usage);
            childCpuSeconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportAgainstOneWorker(state, false, false, childCpuSeconds - cpuBefore, wall);
}

// A folder of `count` SCREEN 5 pictures without palette files (so that each
// picture's companion palette is looked for and not found), and its output
// folder.
struct BigFolder {
    std::string root;
    std::vector<std::string> names;
    explicit BigFolder(int count) {
        root = folder().root + "/big" + std::to_string(count);
        fs::create_directories(root + "/in");
        for (int i = 0; i < count; ++i) {
            names.push_back("P" + std::to_string(i) + ".SC5");
            copyFile(std::string(KELVARO_SAMPLES_DIR) + "/SUNSET.SC5", root + "/in/" + names.back());
        }
    }
    std::string out() const { return root + "/out"; }
};

BigFolder& bigFolder(int count) {
    static std::map<int, BigFolder> made;
    auto at = made.find(count);
    if (at == made.end()) at = made.emplace(count, BigFolder(count)).first;
    return at->second;
}

// One kvrconv run in the pictures' folder, named as the user would type them.
bool runInFolder(const BigFolder& big) {
    return runKvrconv({"-q", "-d", big.out()}, big.names, big.root + "/in");
}

// Every picture of the folder into an empty output folder (range 1 = 0), or
// over the outputs of the run before (range 1 = 1). Per picture, the time
// should not grow with the folder.
void folderRun(benchmark::State& state) {
    BigFolder& big = bigFolder((int)state.range(0));
    bool replacing = state.range(1) != 0;
    fs::remove_all(big.out());
    fs::create_directories(big.out());
    if (replacing && !runInFolder(big)) state.SkipWithError("kvrconv failed");
    double cpuBefore = childCpuSeconds;
    for (auto _ : state) {
        if (!replacing) {
            state.PauseTiming();
            fs::remove_all(big.out());
            fs::create_directories(big.out());
            state.ResumeTiming();
        }
        if (!runInFolder(big)) {
            state.SkipWithError("kvrconv failed");
            break;
        }
    }
    int64_t pictures = state.iterations() * (int64_t)big.names.size();
    state.SetItemsProcessed(pictures);
    state.counters["per_picture"] =
        benchmark::Counter((double)pictures, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cpu_per_picture"] = (childCpuSeconds - cpuBefore) / (double)pictures;
}

BENCHMARK(folderRun)
    ->ArgsProduct({{200, 3200}, {0, 1}})
    ->ArgNames({"pictures", "replacing"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The thumbnailer as a file manager runs it, start to end: the program alone
// (--help, the start-up a thumbnail cannot avoid; target 10 ms) and a 512 x
// 212 SCREEN 6 picture's 512 thumbnail (target 20 ms).
void thumbnailRun(benchmark::State& state, bool picture) {
    const std::string out = folder().root + "/thumb.png";
    const std::string sample = std::string(KELVARO_SAMPLES_DIR) + "/STRIPES.SC6";
    for (auto _ : state) {
        bool ok = picture ? runKvrconv({"--thumbnail", "512", sample, out}, {}) : runKvrconv({"--help"}, {});
        if (!ok) {
            state.SkipWithError("kvrconv failed");
            break;
        }
    }
}
BENCHMARK_CAPTURE(thumbnailRun, Start, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(thumbnailRun, Screen6Thumbnail512, true)->UseRealTime()->Unit(benchmark::kMillisecond);

// Exec to exit: the empty program linked with libpng alone (the yardstick),
// `kvrconv --help`, and one SCREEN 5 picture to BMP. The program's start
// should stay within 1.5 times the yardstick's. The same empty program with
// the C++ library loaded shows how much of that any C++ program pays. The picture is written as a
// new file (removed between runs, outside the time), so the figure is the
// program's start and work; replacing an existing output adds the safe
// replacement's sync, which on a disk costs more than all the rest and is
// the file's promise, not the start: OnePictureReplacing shows it apart.
bool runAt(const char* path, const std::vector<std::string>& args) {
    int status = 0;
    waitpid(spawn(path, args), &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

enum StartKind { EmptyProgram, EmptyCxxProgram, Help, OnePicture, OnePictureReplacing, OnePictureInABigFolder };

// SUNSET.SC5 among 2,000 other pictures' names, as a thumbnailer finds it in
// a big folder: the program reads and keeps the folder's names.
std::string crowdedSample() {
    static const std::string path = [] {
        const std::string dir = folder().root + "/crowded";
        fs::create_directories(dir);
        for (int i = 0; i < 2000; ++i) std::ofstream(dir + "/" + std::to_string(i) + ".SC5");
        copyFile(std::string(KELVARO_SAMPLES_DIR) + "/SUNSET.SC5", dir + "/SUNSET.SC5");
        return dir + "/SUNSET.SC5";
    }();
    return path;
}

// $KVRCONV_BENCH_PROGRAM names another build's kvrconv to time in turns with
// this one's in the same run.
const char* startedProgram() {
    const char* other = getenv("KVRCONV_BENCH_PROGRAM");
    return other && *other ? other : KVRCONV_PATH;
}

bool startOnce(benchmark::State& state, StartKind kind, const std::string& sample, const std::string& out) {
    switch (kind) {
    case EmptyProgram: return runAt(EMPTY_PNG_PATH, {});
    case EmptyCxxProgram: return runAt(EMPTY_PNG_CXX_PATH, {});
    case Help: return runAt(startedProgram(), {"--help"});
    case OnePicture:
    case OnePictureInABigFolder:
        state.PauseTiming();
        fs::remove(out + "/SUNSET.BMP");
        state.ResumeTiming();
        return runAt(startedProgram(), {"-q", "-d", out, sample});
    case OnePictureReplacing: return runAt(startedProgram(), {"-q", "-d", out, sample});
    }
    return false;
}

void startRun(benchmark::State& state, StartKind kind) {
    const std::string sample =
        kind == OnePictureInABigFolder ? crowdedSample() : std::string(KELVARO_SAMPLES_DIR) + "/SUNSET.SC5";
    const std::string out = folder().root + "/start";
    fs::create_directories(out);
    if (kind == OnePictureReplacing && !runAt(startedProgram(), {"-q", "-d", out, sample}))
        state.SkipWithError("the program failed");
    for (auto _ : state) {
        if (!startOnce(state, kind, sample, out)) {
            state.SkipWithError("the program failed");
            break;
        }
    }
}
BENCHMARK_CAPTURE(startRun, EmptyProgramWithLibpng, EmptyProgram)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startRun, EmptyProgramWithLibpngAndLibstdcxx, EmptyCxxProgram)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startRun, Help, Help)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startRun, OnePicture, OnePicture)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startRun, OnePictureReplacing, OnePictureReplacing)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startRun, OnePictureInABigFolder, OnePictureInABigFolder)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int usableCores() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    auto* run = benchmark::RegisterBenchmark("programRun", programRun);
    for (int fresh : {0, 1}) {
        for (int jobs = 1; jobs < usableCores(); jobs *= 2) run->Args({jobs, fresh});
        run->Args({usableCores(), fresh});
    }
    run->ArgNames({"jobs", "fresh"})->UseRealTime()->Unit(benchmark::kMillisecond);
    auto* apart = benchmark::RegisterBenchmark("independentRuns", independentRuns);
    for (int count = 2; count < usableCores(); count *= 2) apart->Arg(count);
    apart->Arg(usableCores())->ArgName("runs")->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
