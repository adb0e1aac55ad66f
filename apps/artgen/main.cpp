// pigfarm-artgen: paints every image and sprite sheet of the farm into <out>/img/...
// Run by the build (target "art"); see README.md in this folder.

#include "apps/artgen/Catalog.h"
#include "apps/artgen/Fonts.h"
#include "apps/artgen/SpriteSheet.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// One output to produce. The label is its path below the output root: it is what --list prints,
// what error lines name and what the directory is derived from.
struct Job {
    std::string label;
    std::function<void()> run;
};

void usage() {
    std::fprintf(stderr,
                 "usage: pigfarm-artgen --out DIR [--jobs N] [--only TEXT] [--list]\n"
                 "                      [--emoji-font FILE] [--text-font FILE]\n"
                 "  --out DIR    root of the generated content (pictures go to DIR/img/...)\n"
                 "  --jobs N     worker threads (default: the machine's cores, at most 8)\n"
                 "  --only TEXT  paint only the outputs whose file name contains TEXT\n"
                 "  --list       print every output path and stop\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    std::string only;
    bool list = false;
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here; 16 cores
    // become 8. A number given with --jobs replaces this and is only held to at least 1.
    unsigned jobs = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    artgen::FontPaths fonts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // read the value as an option. Ends the program with status 2 if there is none.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "artgen: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--out")
            out = value();
        else if (arg == "--jobs")
            jobs = unsigned(std::max(1, std::atoi(value().c_str())));
        else if (arg == "--only")
            only = value();
        else if (arg == "--list")
            list = true;
        else if (arg == "--emoji-font")
            fonts.emoji = value();
        else if (arg == "--text-font")
            fonts.text = value();
        else {
            usage();
            return 2;
        }
    }
    if (out.empty() && !list) {
        usage();
        return 2;
    }

    // The jobs keep references to rows of this catalog, so it must stay alive and unchanged until
    // the threads are joined.
    const artgen::Catalog& cat = artgen::catalog();
    std::vector<Job> work;
    // A plain, case-sensitive substring test on the file name, without its directory; an empty
    // filter accepts everything.
    auto wanted = [&](const std::string& name) { return only.empty() || name.find(only) != std::string::npos; };
    for (const auto& row : cat.images) {
        if (!wanted(row.file)) continue;
        const std::string path = out + "/" + row.dir + "/" + row.file;
        work.push_back({row.dir + "/" + row.file, [path, &row] { row.paint().writePng(path); }});
    }
    for (const auto& row : cat.sheets) {
        if (!wanted(row.sheet + ".plist")) continue;
        const std::string dir = out + "/" + row.dir;
        // The whole sheet is one job, since its frames have to be packed together. It is filtered
        // and listed by its plist name, although the job writes the PNG as well.
        work.push_back({row.dir + "/" + row.sheet + ".plist", [dir, &row] {
                            artgen::SpriteSheet sheet;
                            for (const auto& f : row.frames) sheet.add(f.name, f.paint());
                            sheet.write(dir, row.sheet);
                        }});
    }
    for (const auto& row : cat.files) {
        if (!wanted(row.file)) continue;
        const std::string path = out + "/" + row.dir + "/" + row.file;
        work.push_back({row.dir + "/" + row.file, [path, &row] { row.write(path); }});
    }
    // Listing stops before fonts are checked or directories made, which is why it works without
    // --out.
    if (list) {
        for (const Job& j : work) std::printf("%s\n", j.label.c_str());
        return 0;
    }

    // The paths have to be set before the check, and the check comes before any painting, so a
    // font problem ends the run with one message instead of one per output.
    artgen::setFontPaths(fonts);
    std::string fontError;
    if (!artgen::checkFonts(fontError)) {
        std::fprintf(stderr, "artgen: %s\n", fontError.c_str());
        return 1;
    }
    std::error_code ec;
    // All directories are made here on one thread, so the jobs can write their files without
    // creating any.
    for (const Job& j : work) {
        const auto dir = std::filesystem::path(out + "/" + j.label).parent_path();
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "artgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
            return 1;
        }
    }

    const auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex logLock;
    // Each thread takes the next free index until the list is used up. With 3 jobs and 2 threads,
    // indices 0 to 2 are worked on, while 3 and 4 just end the two loops. Painters run side by
    // side, so they must not change shared state without a lock.
    auto worker = [&] {
        for (size_t i = next++; i < work.size(); i = next++) {
            // A failed output is logged and counted and the rest go on; an exception leaving a
            // thread function would end the whole program.
            try {
                work[i].run();
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> guard(logLock);
                std::fprintf(stderr, "artgen: %s: %s\n", work[i].label.c_str(), e.what());
                ++failures;
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A single failure makes the exit status 1, so a calling build notices it, even though the
    // other outputs were written.
    if (failures > 0) {
        std::fprintf(stderr, "artgen: %d of %zu outputs failed\n", failures.load(), work.size());
        return 1;
    }
    std::printf("artgen: %zu outputs in %s in %.1f s on %u threads\n", work.size(), out.c_str(), seconds, jobs);
    return 0;
}
