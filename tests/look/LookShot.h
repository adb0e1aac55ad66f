#pragma once
// One run of the desktop program for a look test: a fresh data folder with a prepared save,
// every server on a port held closed, an optional input script, then the program (headless,
// or in a window on SDL's display-less driver) writes a screenshot and its state. The picture
// is kept in the build folder's look/ for anyone to look at.
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/look/Screenshot.h"

namespace looktest {

// One value the save tool sets before the run: `pigfarm-save set TYPE KEY VALUE`.
struct SaveValue {
    std::string type;
    std::string key;
    std::string value;
};

// What a run is made of.
struct LookRun {
    // False: no settings document from an earlier start and no save (the first start).
    bool savedBefore = true;
    std::vector<SaveValue> save;
    // Input script lines; empty: the run has no script.
    std::string script;
    // The program's own options besides the folders and the output files (--frames, --lang, ...).
    std::vector<std::string> options;
    // The window on SDL's display-less driver (the same window code and drawing as on a
    // desktop) instead of a headless run.
    bool window = false;
    // Where the picture is kept, relative to the build folder's look/ ("farm_day.png").
    std::string keptAs;
};

// What a run left.
struct LookShot {
    int status = -1;
    std::string output;  // the save tool's and the program's output, standard error merged
    rapidjson::Document state;
    std::unique_ptr<Screenshot> picture;

    static std::unique_ptr<LookShot> take(const LookRun& run);
    // The class names of the popups open at the end of the run, bottom first.
    std::vector<std::string> popups() const;
};

}  // namespace looktest
