#include "Classes/Pigs/Coin.h"

#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/LocalizeManager.h"

#include <boost/format.hpp>

#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

// The display buffer's size; longer results are cut one byte short of it.
constexpr std::size_t kDisplayBufferSize = 4096;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text form
// ---------------------------------------------------------------------------------------------

std::string coinToString(const Coin& value) {
    // Most amounts fit a machine word: written from it they take a fraction of the big
    // integer's general conversion (counters write one every frame).
    static const Coin smallest(std::numeric_limits<int64_t>::min());
    static const Coin largest(std::numeric_limits<int64_t>::max());
    if (value >= smallest && value <= largest) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value.convert_to<int64_t>()).ptr;
        return std::string(digits, end);
    }
    return value.str();
}

Coin coinFromString(const std::string& text) {
    Coin value;
    if (!tryParseCoin(text, value)) {
        throw std::runtime_error("Unexpected character encountered in input.");
    }
    return value;
}

bool tryParseCoin(const std::string& text, Coin& out) {
    std::size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (start == text.size()) {
        return false;
    }
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    // The parser reads a leading 0 as an octal prefix; plain decimal text never means that.
    while (start + 1 < text.size() && text[start] == '0') {
        ++start;
    }
    Coin parsed(text.substr(start));
    out = text[0] == '-' ? Coin(-parsed) : parsed;
    return true;
}

Coin scaleCoin(const Coin& amount, const Coin& numerator, const Coin& denominator, CoinRounding rounding) {
    if (denominator == 0) {
        return 0;
    }
    const Coin product = amount * numerator;
    Coin quotient = product / denominator;  // truncates towards zero
    const Coin remainder = product - quotient * denominator;
    if (remainder != 0) {
        const bool negative = (product < 0) != (denominator < 0);
        if (rounding == CoinRounding::Up && !negative) {
            quotient += 1;
        } else if (rounding == CoinRounding::Down && negative) {
            quotient -= 1;
        }
    }
    return quotient;
}

// ---------------------------------------------------------------------------------------------
// Display
// ---------------------------------------------------------------------------------------------

const char* const keta[kKetaCount] = {
        "万", "億", "兆", "京", "垓", "序", "穣", "溝", "澗", "正", "載", "極", "恒", "阿", "那", "不", "無",
};

std::string insertKeta(const std::string& digits) {
    const std::size_t length = digits.size();
    std::string result;
    result.reserve(length + length / 4 * 3);
    std::size_t remaining = length;
    for (char c : digits) {
        if (remaining % 4 == 0 && remaining < length) {
            const std::size_t unit = remaining / 4 - 1;
            if (unit < static_cast<std::size_t>(kKetaCount)) {
                result += keta[unit];
            }
        }
        result += c;
        --remaining;
    }
    return result;
}

namespace {

// The text form of `value`, or of the largest displayable amount when `value` is past it.
// Converting a cpp_int to decimal costs time growing with the square of its digits; the
// comparison costs next to nothing.
std::string displayDigits(const Coin& value) {
    static const std::string nines(kDisplayDigits, '9');
    static const Coin largest(nines);
    if (value > largest) return nines;
    if (value < -largest) return "-" + nines;
    return coinToString(value);
}

}  // namespace

std::string numSeparate(const Coin& value) {
    const std::string format = localized("%s");
    const std::string digits = displayDigits(value);
    std::string text;
    if (format == "%s") {
        // The format every language uses: the digits as they are. Counters format a number
        // every frame, and building a formatter costs more than the rest.
        text = digits;
    } else {
        try {
            boost::format formatter(format);
            // A translated format with more or fewer directives than one prints what it can
            // instead of throwing.
            formatter.exceptions(boost::io::no_error_bits);
            text = (formatter % digits).str();
        } catch (const std::exception& error) {
            // A format Boost cannot even parse: show the plain digits.
            GAME_LOG(std::string("numSeparate: unusable number format \"") + format + "\": " + error.what());
            text = digits;
        }
    }
    if (text.size() >= kDisplayBufferSize) {
        text.resize(kDisplayBufferSize - 1);
    }
    return insertKeta(text);
}
