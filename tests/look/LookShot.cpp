#include "tests/look/LookShot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/ClosedPort.h"

namespace looktest {
namespace {

const std::string kBinaryDir = PIGFARM_BINARY_DIR;
const std::string kOutputDir = PIGFARM_LOOK_OUTPUT_DIR;

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a program; its exit status, with its output added to `output`.
int runCommand(const std::vector<std::string>& args, std::string& output) {
    testsupport::ProgramRun run = testsupport::runProgram(args);
    output += run.output;
    return run.status;
}

// Copies the picture to `kept` in one step: tests running in parallel never see half a file.
void keep(const std::string& png, const std::string& dir, const std::string& kept) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(kept).parent_path(), ignored);
    const std::string partial = kept + "." + std::filesystem::path(dir).filename().string();
    if (std::filesystem::copy_file(png, partial, std::filesystem::copy_options::overwrite_existing, ignored))
        std::filesystem::rename(partial, kept, ignored);
}

}  // namespace

std::unique_ptr<LookShot> LookShot::take(const LookRun& run) {
    auto shot = std::make_unique<LookShot>();
    char pattern[] = "/tmp/pigfarm-look-XXXXXX";
    if (!mkdtemp(pattern)) return shot;
    const std::string dir = pattern;
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data);
    // Every server on a port held closed: no server that happens to listen changes the run.
    const testsupport::ClosedPort closed;
    const std::string settings = closed.writeSettings(dir + "/offline.json");
    if (run.savedBefore) {
        // The settings document an earlier start saved: the splash goes on without the servers.
        std::ofstream(data + "/init.json") << "{}";
        for (const SaveValue& value : run.save) {
            if (runCommand(
                        {kBinaryDir + "/pigfarm-save", "--data-dir", data, "set", value.type, value.key, value.value},
                        shot->output) != 0)
                return shot;
        }
    }
    // The run writes into its own folder (tests may run in parallel).
    const std::string png = dir + "/shot.png";
    const std::string stateFile = dir + "/state.json";
    std::vector<std::string> args;
    if (run.window) args = {"/usr/bin/env", "SDL_VIDEODRIVER=dummy"};
    args.push_back(kBinaryDir + "/pigfarm");
    if (!run.window) args.push_back("--headless");
    args.insert(args.end(), run.options.begin(), run.options.end());
    if (!run.script.empty()) {
        std::ofstream(dir + "/script.txt") << run.script;
        args.insert(args.end(), {"--script", dir + "/script.txt"});
    }
    args.insert(args.end(),
                {"--data-dir", data, "--settings", settings, "--screenshot", png, "--state-json", stateFile});
    shot->status = runCommand(args, shot->output);
    shot->state.Parse(fileText(stateFile).c_str());
    shot->picture = std::make_unique<Screenshot>(png);
    keep(png, dir, kOutputDir + "/" + run.keptAs);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return shot;
}

std::vector<std::string> LookShot::popups() const {
    std::vector<std::string> names;
    if (!state.IsObject() || !state.HasMember("popups") || !state["popups"].IsArray()) return names;
    for (const auto& name : state["popups"].GetArray())
        if (name.IsString()) names.push_back(name.GetString());
    return names;
}

}  // namespace looktest
