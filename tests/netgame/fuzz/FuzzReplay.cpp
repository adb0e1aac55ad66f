// The fuzz targets without libFuzzer (which only clang provides): every file of the corpus
// folders named on the command line, each also cut short at a few points, and a few inputs
// nested a million levels deep, go through the target once. A crash or a sanitizer report
// fails the run, as it would under the fuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (std::filesystem::is_directory(argv[i], error)) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                if (entry.is_regular_file()) files.push_back(entry.path().string());
        } else {
            files.push_back(argv[i]);
        }
    }
    std::sort(files.begin(), files.end());
    size_t runs = 0;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string input = text.str();
        for (size_t cut : {input.size(), input.size() - input.size() / 3, input.size() / 2, size_t{1}, size_t{0}}) {
            run(input.substr(0, std::min(cut, input.size())));
            ++runs;
        }
    }
    const size_t deep = 1000000;
    for (const std::string& input :
         {std::string(deep, '['), std::string(deep, '{'), repeated("{\"a\":", deep / 5), repeated("<dict>", deep / 6),
          repeated("<array>", deep / 7), "<plist><dict><key>frames</key>" + repeated("<array>", deep / 7),
          "<userDefaultRoot><int_json>" + std::string(deep, '[') + "</int_json></userDefaultRoot>"}) {
        run(input);
        ++runs;
    }
    std::printf("%zu inputs from %zu files: no fault\n", runs, files.size());
    return 0;
}
