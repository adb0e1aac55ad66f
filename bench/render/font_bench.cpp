// Measuring the rolling counters' texts: a counter shows a new number every frame, so each
// text is measured once. Shaped: SDL_ttf's own measurement of the line; measured: what the
// label measuring hook does for it (the font's number characters set alone, from their
// glyph metrics). Both at the game's two counter fonts (14 and 28 units).
#include <benchmark/benchmark.h>

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/render/sdl/FontLibrary.h"

namespace {

const char* const kFont = "res/fonts/keifont.ttf";

// Counter texts as the coins roll: digits with the ten-thousand units, one step apart.
std::vector<std::string> counterTexts() {
    static const char* const units[] = {"万", "億", "兆", "京"};
    std::vector<std::string> texts;
    unsigned long long value = 123456789012345ULL;
    for (int i = 0; i < 4096; ++i, value += 7919) {
        const std::string digits = std::to_string(value);
        std::string text;
        for (size_t left = digits.size(), k = 0; left > 0; --left, ++k) {
            if (left % 4 == 0 && left < digits.size()) text += units[left / 4 - 1];
            text += digits[k];
        }
        texts.push_back(text);
    }
    return texts;
}

void BM_CounterTextShaped(benchmark::State& state) {
    engine::FontLibrary fonts;
    const float size = static_cast<float>(state.range(0));
    const std::vector<std::string> texts = counterTexts();
    TTF_Font* font = fonts.font(fonts.resolveFontFile(kFont, size, texts[0]), static_cast<int>(size), 0);
    size_t i = 0;
    for (auto _ : state) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, texts[i++ % texts.size()].c_str(), &w, &h);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_CounterTextShaped)->Arg(14)->Arg(28)->Unit(benchmark::kMicrosecond);

void BM_CounterTextMeasured(benchmark::State& state) {
    engine::FontLibrary fonts;
    const float size = static_cast<float>(state.range(0));
    const std::vector<std::string> texts = counterTexts();
    fonts.measure(texts[0], kFont, size, 0);  // the font's one check
    size_t i = 1;
    for (auto _ : state) benchmark::DoNotOptimize(fonts.measure(texts[i++ % texts.size()], kFont, size, 0));
}
BENCHMARK(BM_CounterTextMeasured)->Arg(14)->Arg(28)->Unit(benchmark::kMicrosecond);

}  // namespace
