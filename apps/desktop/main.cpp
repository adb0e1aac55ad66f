// pigfarm: the game on the desktop, in a window or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/desktop/Options.h"
#include "apps/desktop/Program.h"

// Help is answered before the file check, so it does not depend on it. Bad options and a failed
// file check both print to stderr and return 2; otherwise the program's own result becomes the
// exit code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(args, options, error)) {
        std::fprintf(stderr, "pigfarm: %s\n%s", error.c_str(), desktop::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(desktop::usage().c_str(), stdout);
        return 0;
    }
    if (!desktop::checkFiles(options, error)) {
        std::fprintf(stderr, "pigfarm: %s\n", error.c_str());
        return 2;
    }
    return desktop::runProgram(options);
}
