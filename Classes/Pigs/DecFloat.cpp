#include "Classes/Pigs/DecFloat.h"

#include <string>

namespace {

// Integer part of a fixed-point text ("-123.000" -> "-123").
std::string integerPart(const std::string& fixed) {
    const std::size_t dot = fixed.find('.');
    std::string digits = dot == std::string::npos ? fixed : fixed.substr(0, dot);
    if (digits == "-0" || digits == "-" || digits.empty()) {
        return "0";
    }
    return digits;
}

}  // namespace

DecFloat coinToDecFloat(const Coin& value) { return DecFloat(coinToString(value)); }

Coin decFloatToCoin(const DecFloat& value) {
    Coin result;
    if (tryParseCoin(value.str(), result)) {
        return result;
    }
    // Exponent notation (very large values) or a fraction the caller left: the fixed-point
    // text holds every digit of the integer part.
    return Coin(integerPart(value.str(0, std::ios_base::fixed)));
}

Coin floorDec(const DecFloat& value) { return decFloatToCoin(DecFloat(floor(value))); }

Coin ceilDec(const DecFloat& value) { return decFloatToCoin(DecFloat(ceil(value))); }
