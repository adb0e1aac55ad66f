// Test helper: loads the store in DATA_DIR and runs setters without end, printing
// "TYPE KEY VALUE" on stdout once each setter has returned, so a test that kills this
// process knows which values must have survived.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/platform/FileUtils.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR FIRST_INDEX\n", argv[0]);
        return 2;
    }
    engine::FileUtils::getInstance()->setWritablePath(argv[1]);
    UserDefaultCache* store = UserDefaultCache::getInstance();
    store->loadSql();
    std::printf("loaded\n");
    std::fflush(stdout);

    const long first = std::atol(argv[2]);
    for (long i = first; i < first + 1000000; ++i) {
        std::string n = std::to_string(i);
        store->setIntegerForKey("i_" + n, static_cast<int>(i));
        std::printf("int i_%s %s\n", n.c_str(), n.c_str());
        store->setStringForKey("s_" + n, "v'" + n);
        std::printf("string s_%s v'%s\n", n.c_str(), n.c_str());
        store->setBoolForKey("b_" + n, i % 2 == 1);
        std::printf("bool b_%s %d\n", n.c_str(), int(i % 2 == 1));
        store->setDoubleForKey("d_" + n, static_cast<double>(i) + 0.25);
        std::printf("double d_%s %s.25\n", n.c_str(), n.c_str());
        store->setIntegerForKey("counter", static_cast<int>(i));
        std::printf("int counter %s\n", n.c_str());
        std::fflush(stdout);
    }
    return 0;
}
