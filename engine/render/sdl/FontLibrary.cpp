#include "engine/render/sdl/FontLibrary.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

const char* const kRounded = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";
const char* const kProportional = "/usr/share/fonts/opentype/mplus/Mplus1-Medium.otf";
const char* const kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The size fonts are opened at to ask whether they hold a character.
constexpr int kCoverageProbeSize = 16;
// Past this many kept measurements the store starts over (texts that change every frame
// would otherwise grow it without end).
constexpr size_t kMaxMeasurements = 4096;
constexpr int kMaxPixelSize = 512;
// Font names and sizes whose numbers are measured straight from the glyphs.
constexpr size_t kMaxNumberFaces = 64;

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int wrappedAlign(TextHAlignment align) {
    switch (align) {
        case TextHAlignment::CENTER:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextHAlignment::RIGHT:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}

}  // namespace

namespace {

void decodeUtf8Into(const std::string& text, std::vector<uint32_t>& out) {
    out.clear();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t extra = 0;
        uint32_t cp = 0;
        if ((c >> 5) == 0x6) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            extra = 3;
            cp = c & 0x07;
        }
        bool ok = extra > 0;
        for (size_t k = 1; ok && k <= extra; ++k) {
            if (i + k >= n || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                ok = false;
            } else {
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
}

}  // namespace

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    decodeUtf8Into(text, out);
    return out;
}

const std::vector<std::string>& FontLibrary::fallbackChain() {
    static const std::vector<std::string> chain = {kRounded, kProportional, kNotoCjk, kDejaVu};
    return chain;
}

FontLibrary::FontLibrary() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("FontLibrary: the font engine does not start: %s", TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    for (auto& entry : fonts_) {
        if (entry.second) {
            TTF_CloseFont(entry.second);
        }
    }
}

TTF_Font* FontLibrary::font(const std::string& file, int pixelSize, int outline) {
    pixelSize = std::max(1, std::min(kMaxPixelSize, pixelSize));
    auto key = std::make_tuple(file, pixelSize, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        return it->second;
    }
    // Every size of a file reads the file's bytes kept in memory: opened from the file, each
    // glyph the font engine loads cost a seek and a read of its own.
    TTF_Font* opened = nullptr;
    if (const std::string* bytes = fileBytes(file)) {
        SDL_RWops* memory = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (memory) opened = TTF_OpenFontRW(memory, 1, pixelSize);
    }
    if (!opened) opened = TTF_OpenFont(file.c_str(), pixelSize);  // reports why it does not open
    if (!opened) {
        if (reported_.insert(file).second) {
            log("FontLibrary: cannot open the font \"%s\": %s", file.c_str(), TTF_GetError());
        }
    } else if (outline > 0) {
        TTF_SetFontOutline(opened, outline);
    }
    fonts_.emplace(key, opened);
    return opened;
}

const std::string* FontLibrary::fileBytes(const std::string& file) {
    auto known = fileBytes_.find(file);
    if (known == fileBytes_.end()) {
        // A file that does not read (or reads empty) is remembered as such; the font engine
        // then opens it itself and says why it fails.
        std::string bytes, error;
        if (!FileUtils::readFile(file, bytes, error) || bytes.size() > static_cast<size_t>(INT_MAX)) bytes.clear();
        known = fileBytes_.emplace(file, std::move(bytes)).first;
    }
    return known->second.empty() ? nullptr : &known->second;
}

std::string FontLibrary::candidateFor(const std::string& fontName, float size) {
    auto known = nameToFile_.find(fontName);
    if (known != nameToFile_.end()) {
        return known->second;
    }
    const std::string base = baseName(fontName);
    const bool gameFont = base.rfind("keifont", 0) == 0;
    if (!gameFont && !fontName.empty()) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (!path.empty()) {
            nameToFile_.emplace(fontName, path);
            return path;
        }
        if (reported_.insert(fontName).second) {
            log("FontLibrary: no font file \"%s\"; using the game's font instead", fontName.c_str());
        }
    }
    return size >= ROUNDED_FONT_MIN_SIZE ? kRounded : kProportional;
}

bool FontLibrary::covers(const std::string& file, const std::string& text) {
    TTF_Font* probe = font(file, kCoverageProbeSize, 0);
    if (!probe) {
        return false;
    }
    for (uint32_t cp : decodeUtf8(text)) {
        if (cp < 0x20 || cp == 0xFFFD) {
            continue;  // line breaks and broken bytes are no glyphs to look for
        }
        if (!TTF_GlyphIsProvided32(probe, cp)) {
            return false;
        }
    }
    return true;
}

std::string FontLibrary::resolveFontFile(const std::string& fontName, float size, const std::string& text) {
    std::string first = candidateFor(fontName, size);
    if (covers(first, text)) {
        return first;
    }
    for (const std::string& file : fallbackChain()) {
        if (file != first && covers(file, text)) {
            return file;
        }
    }
    // Nobody has every glyph: the first font that opens shows what it can.
    if (font(first, kCoverageProbeSize, 0)) {
        return first;
    }
    for (const std::string& file : fallbackChain()) {
        if (font(file, kCoverageProbeSize, 0)) {
            return file;
        }
    }
    if (reported_.insert("<no font>").second) {
        log("FontLibrary: no font can be opened; labels stay empty");
    }
    return std::string();
}

Size FontLibrary::measure(const std::string& text, const std::string& fontName, float pixelSize, float wrapPixels) {
    // Numbers in a font known to set them alone are measured at once, not kept: a counter's
    // text is new every frame.
    if (wrapPixels <= 0.0f && !text.empty()) {
        for (const NumberFace& face : numberFaces_) {
            if (face.pixelSize != pixelSize || face.fontName != fontName) continue;
            int w = 0, h = 0;
            if (measureAlone(face.font, text, w, h)) return Size(static_cast<float>(w), static_cast<float>(h));
            break;
        }
    }
    // The sizes go into the key as their bytes: formatting them as text cost more than the
    // lookup, and counters that change every frame come here every frame. The buffer is
    // kept so that a lookup allocates nothing.
    std::string& key = measureKey_;
    key.assign(fontName);
    key += '\x1f';
    key.append(reinterpret_cast<const char*>(&pixelSize), sizeof pixelSize);
    key.append(reinterpret_cast<const char*>(&wrapPixels), sizeof wrapPixels);
    key += text;
    auto it = measured_.find(key);
    if (it != measured_.end()) {
        return it->second;
    }
    Size result;
    std::string file = resolveFontFile(fontName, pixelSize, text);
    TTF_Font* f = file.empty() ? nullptr : font(file, static_cast<int>(std::lround(pixelSize)), 0);
    if (f) {
        bool multiLine = text.find('\n') != std::string::npos || wrapPixels > 0.0f;
        if (text.empty()) {
            result = Size(0.0f, static_cast<float>(TTF_FontHeight(f)));
        } else if (!multiLine) {
            int w = 0, h = 0;
            if (measureAlone(f, text, w, h)) {
                result = Size(static_cast<float>(w), static_cast<float>(h));
                rememberNumberFace(fontName, pixelSize, file, f);
            } else if (TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0) {
                result = Size(static_cast<float>(w), static_cast<float>(h));
            }
        } else {
            TextStyle style;
            style.fontFile = fontName;
            style.designSize = pixelSize;
            style.pixelSize = static_cast<int>(std::lround(pixelSize));
            style.wrapPixels = static_cast<int>(std::lround(wrapPixels));
            if (SDL_Surface* s = render(text, style)) {
                result = Size(static_cast<float>(s->w), static_cast<float>(s->h));
                SDL_FreeSurface(s);
            }
        }
    }
    if (measured_.size() >= kMaxMeasurements) {
        measured_.clear();
    }
    measured_.emplace(key, result);
    return result;
}

// ---------------------------------------------------------------- numbers without shaping
//
// Counters show a new number every frame, and shaping each one costs more than the rest of
// the frame's text work. A font that sets the number characters alone gives the same size
// from its glyphs' metrics: SDL_ttf's box of a shaped line is the union of each glyph's ink
// box at its pen position (the pen moving by the glyph's advance) and of the pen's end,
// and the font's height. Whether a font sets them alone is checked once, on every
// character and every pair, against the shaped measurement.

namespace {

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool glyphBox(TTF_Font* font, uint32_t cp, int& minX, int& maxX, int& minY, int& maxY, int& advance) {
    return TTF_GlyphIsProvided32(font, cp) && TTF_GlyphMetrics32(font, cp, &minX, &maxX, &minY, &maxY, &advance) == 0;
}

// The line's size from per-glyph boxes (`box(cp, ...)` gives one), as SDL_ttf measures it.
template <class Box>
bool sizeFromBoxes(TTF_Font* font, const std::vector<uint32_t>& text, Box box, int& width, int& height) {
    const int ascent = TTF_FontAscent(font);
    int pen = 0, left = 0, right = 0, top = 0, bottom = TTF_FontHeight(font);
    for (uint32_t cp : text) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (!box(cp, minX, maxX, minY, maxY, advance)) return false;
        left = std::min(left, pen + minX);
        right = std::max(right, pen + maxX);
        top = std::min(top, ascent - maxY);
        bottom = std::max(bottom, ascent - minY);
        pen += advance;
    }
    right = std::max(right, pen);
    width = right - left;
    height = bottom - top;
    return true;
}

}  // namespace

const std::string& FontLibrary::numberAlphabet() {
    static const std::string alphabet = "0123456789+-円万億兆京垓序穣溝澗正載極恒阿那不無";
    return alphabet;
}

bool FontLibrary::setsAlone(TTF_Font* font, const std::string& alphabet) {
    if (!font) return false;
    const std::vector<uint32_t> characters = decodeUtf8(alphabet);
    auto box = [font](uint32_t cp, int& minX, int& maxX, int& minY, int& maxY, int& advance) {
        return glyphBox(font, cp, minX, maxX, minY, maxY, advance);
    };
    for (uint32_t first : characters) {
        for (int length = 1; length <= 2; ++length) {
            for (uint32_t second : characters) {
                std::vector<uint32_t> text = {first};
                if (length == 2) text.push_back(second);
                int width = 0, height = 0, shapedWidth = 0, shapedHeight = 0;
                if (!sizeFromBoxes(font, text, box, width, height)) return false;
                std::string utf8;
                for (uint32_t cp : text) appendUtf8(utf8, cp);
                if (TTF_SizeUTF8(font, utf8.c_str(), &shapedWidth, &shapedHeight) != 0) return false;
                if (width != shapedWidth || height != shapedHeight) return false;
                if (length == 1) break;
            }
        }
    }
    return true;
}

void FontLibrary::rememberNumberFace(const std::string& fontName, float pixelSize, const std::string& file,
                                     TTF_Font* font) {
    // Only when every number text of the name resolves to this file: the file is the name's
    // first choice and has every number character (it sets them alone).
    if (numberFaces_.size() >= kMaxNumberFaces || file != candidateFor(fontName, pixelSize)) return;
    for (const NumberFace& face : numberFaces_) {
        if (face.pixelSize == pixelSize && face.fontName == fontName) return;
    }
    numberFaces_.push_back({fontName, pixelSize, font});
}

bool FontLibrary::measureAlone(TTF_Font* font, const std::string& text, int& width, int& height) {
    std::vector<uint32_t>& characters = codePoints_;
    decodeUtf8Into(text, characters);
    auto found = numberGlyphs_.find(font);
    if (found == numberGlyphs_.end()) {
        // Fonts that never show a number are not checked.
        static const std::vector<uint32_t> alphabet = decodeUtf8(numberAlphabet());
        for (uint32_t cp : characters) {
            if (std::find(alphabet.begin(), alphabet.end(), cp) == alphabet.end()) return false;
        }
        NumberGlyphs glyphs;
        glyphs.alone = setsAlone(font, numberAlphabet());
        if (glyphs.alone) {
            for (uint32_t cp : alphabet) {
                GlyphBox b;
                glyphBox(font, cp, b.minX, b.maxX, b.minY, b.maxY, b.advance);
                glyphs.boxes.emplace(cp, b);
            }
        }
        found = numberGlyphs_.emplace(font, std::move(glyphs)).first;
    }
    const NumberGlyphs& glyphs = found->second;
    if (!glyphs.alone) return false;
    auto box = [&glyphs](uint32_t cp, int& minX, int& maxX, int& minY, int& maxY, int& advance) {
        auto it = glyphs.boxes.find(cp);
        if (it == glyphs.boxes.end()) return false;
        minX = it->second.minX;
        maxX = it->second.maxX;
        minY = it->second.minY;
        maxY = it->second.maxY;
        advance = it->second.advance;
        return true;
    };
    return sizeFromBoxes(font, characters, box, width, height);
}

SDL_Surface* FontLibrary::render(const std::string& text, const TextStyle& style) {
    if (text.empty()) {
        return nullptr;
    }
    std::string file = resolveFontFile(style.fontFile, style.designSize, text);
    if (file.empty()) {
        return nullptr;
    }
    TTF_Font* fill = font(file, style.pixelSize, 0);
    if (!fill) {
        return nullptr;
    }
    const Uint32 wrap = static_cast<Uint32>(std::max(0, style.wrapPixels));
    TTF_SetFontWrappedAlign(fill, wrappedAlign(style.hAlign));
    SDL_Color fg{style.textColor.r, style.textColor.g, style.textColor.b, style.textColor.a};
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended_Wrapped(fill, text.c_str(), fg, wrap);
    if (!glyphs) {
        log("FontLibrary: cannot draw the text \"%s\": %s", text.c_str(), TTF_GetError());
        return nullptr;
    }
    if (style.outlinePixels <= 0) {
        return glyphs;
    }
    TTF_Font* outlined = font(file, style.pixelSize, style.outlinePixels);
    if (!outlined) {
        return glyphs;
    }
    TTF_SetFontWrappedAlign(outlined, wrappedAlign(style.hAlign));
    SDL_Color oc{style.outlineColor.r, style.outlineColor.g, style.outlineColor.b, style.outlineColor.a};
    Uint32 outlineWrap = wrap > 0 ? wrap + 2u * static_cast<Uint32>(style.outlinePixels) : 0u;
    SDL_Surface* outline = TTF_RenderUTF8_Blended_Wrapped(outlined, text.c_str(), oc, outlineWrap);
    if (!outline) {
        return glyphs;
    }
    // The fill goes over the outline, shifted by the outline's width.
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
    SDL_Rect at{style.outlinePixels, style.outlinePixels, glyphs->w, glyphs->h};
    SDL_BlitSurface(glyphs, nullptr, outline, &at);
    SDL_FreeSurface(glyphs);
    return outline;
}

}  // namespace engine
