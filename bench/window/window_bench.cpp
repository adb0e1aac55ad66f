// The game in a window on a virtual X display (Xvfb): a signed-up farm whose pig house is
// tapped every other frame, so about 300 pigs walk the pasture, runs a fixed number of frames
// in the default window with each drawing path. Reported: the CPU time of the whole process
// (every thread) per frame and its share of one core over 20 s of wall time once the farm
// is full (from the child's /proc/PID/stat, start-up and the first pigs left out), the same
// over the whole run (from its resource usage), and the pigs on the farm at the end. The
// target for the default path on a machine without a graphics card is at most a quarter of
// a core over those 20 s.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/istreamwrapper.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const std::string kBinaryDir = WINDOW_BENCH_BINARY_DIR;
// A minute at 60 frames a second: the farm fills in the first 25 s, the next 20 s are measured.
constexpr int kFrames = 3600;
constexpr auto kFillTime = std::chrono::seconds(25);
constexpr auto kMeasuredTime = std::chrono::seconds(20);

// User and system time of every thread of a running process, in seconds; negative when the
// process is gone.
double processCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text)) return -1;
    // The fields after the command name, which is in parentheses and may hold spaces.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& log) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    for (const std::string& e : extraEnv) envText.push_back(e);
    std::vector<char*> envp;
    for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int run(const std::vector<std::string>& args, const std::string& log) {
    const pid_t pid = spawn(args, {}, log);
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    return status;
}

// An X display of its own for the run: Xvfb picks a free number and writes it to a pipe.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd,   "-screen", "0",
                                         "1280x1024x24",  "-nolisten",  "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
        close(fds[1]);
        char buffer[16] = {};
        const ssize_t n = pid > 0 ? read(fds[0], buffer, sizeof buffer - 1) : -1;
        close(fds[0]);
        if (n > 0) name = ":" + std::string(buffer, buffer + n - (buffer[n - 1] == '\n' ? 1 : 0));
    }
    ~VirtualDisplay() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The "pigs" count of the state dump the run wrote at its end; 0 without one.
double pigsIn(const std::string& stateJson) {
    std::ifstream in(stateJson);
    rapidjson::IStreamWrapper stream(in);
    rapidjson::Document doc;
    doc.ParseStream(stream);
    return !doc.HasParseError() && doc.IsObject() && doc.HasMember("pigs") && doc["pigs"].IsNumber()
                   ? doc["pigs"].GetDouble()
                   : 0;
}

void windowFarm(benchmark::State& state, const char* renderer) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    VirtualDisplay display;
    if (display.name.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    char pattern[] = "/tmp/window_bench_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data);
    std::ofstream(data + "/init.json") << "{}";
    // Every server on the discard port, which nothing serves: the splash goes on offline.
    std::ofstream(dir + "/offline.json") << R"({"game_server": {"scheme": "https", "host": "127.0.0.1", "port": 9}, )"
                                            R"("asset_server": {"scheme": "https", "host": "127.0.0.1", "port": 9}, )"
                                            R"("world_time": {"scheme": "http", "host": "127.0.0.1", "port": 9}})";
    {
        std::ofstream script(dir + "/taps.txt");
        for (int frame = 120; frame < kFrames; frame += 2) script << frame << " press pighouse\n";
    }
    const std::string save = kBinaryDir + "/pigfarm-save";
    run({save, "--data-dir", data, "set", "int", "tutorial", "2"}, dir + "/save.log");
    run({save, "--data-dir", data, "set", "string", "login_user_id", "5c1d2a4e-0000-4000-8000-00000000a001"},
        dir + "/save.log");

    double cpuSeconds = 0, wallSeconds = 0, fullCpuSeconds = 0, fullWallSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = spawn({kBinaryDir + "/pigfarm", "--seed", "1", "--clock", "2026-01-05T10:00:00", "--data-dir",
                                 data, "--settings", dir + "/offline.json", "--script", dir + "/taps.txt", "--frames",
                                 std::to_string(kFrames), "--renderer", renderer, "--state-json", dir + "/state.json"},
                                {"DISPLAY=" + display.name}, dir + "/game.log");
        std::this_thread::sleep_until(start + kFillTime);
        const auto from = std::chrono::steady_clock::now();
        const double cpuFrom = pid > 0 ? processCpuSeconds(pid) : -1;
        std::this_thread::sleep_until(from + kMeasuredTime);
        const double cpuTo = pid > 0 ? processCpuSeconds(pid) : -1;
        const double measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        int status = 0;
        rusage usage{};
        if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("the game did not run; see " + dir + "/game.log").c_str());
            return;
        }
        if (cpuFrom < 0 || cpuTo < 0) {
            state.SkipWithError("the game ended before the measured 20 s were over");
            return;
        }
        fullCpuSeconds += cpuTo - cpuFrom;
        fullWallSeconds += measured;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
                           usage.ru_stime.tv_usec * 1e-6;
        state.SetIterationTime(wall / kFrames);
        cpuSeconds += cpu;
        wallSeconds += wall;
    }
    // The farm full: 60 frames a second over the measured wall time.
    state.counters["cpu_ms_per_frame"] = fullWallSeconds > 0 ? fullCpuSeconds * 1000.0 / (fullWallSeconds * 60.0) : 0;
    state.counters["share_of_a_core"] = fullWallSeconds > 0 ? fullCpuSeconds / fullWallSeconds : 0;
    // The whole run, start-up and the filling farm included.
    state.counters["run_cpu_ms_per_frame"] = cpuSeconds * 1000.0 / (kFrames * static_cast<double>(state.iterations()));
    state.counters["run_share_of_a_core"] = wallSeconds > 0 ? cpuSeconds / wallSeconds : 0;
    state.counters["pigs_at_end"] = pigsIn(dir + "/state.json");
    std::filesystem::remove_all(dir);
}

void BM_WindowFarm300PigsDefault(benchmark::State& state) { windowFarm(state, "auto"); }
BENCHMARK(BM_WindowFarm300PigsDefault)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WindowFarm300PigsAccelerated(benchmark::State& state) { windowFarm(state, "accelerated"); }
BENCHMARK(BM_WindowFarm300PigsAccelerated)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
