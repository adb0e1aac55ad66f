#pragma once
// Money. Every amount the farm handles (coins held, stock waiting for the truck,
// production, prices, rewards) is a Coin: an arbitrary-precision integer, because the
// economy grows without bound. Money is stored and exchanged as its decimal text, scaled by
// fractions exactly (scaleCoin) or through a decimal float (DecFloat.h), and shown to the
// player with numSeparate.

#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>
#include <string>

using Coin = boost::multiprecision::cpp_int;

// ---------------------------------------------------------------------------------------------
// Text form
// ---------------------------------------------------------------------------------------------

// Decimal digits, "-" in front when negative, no separators, "0" for zero.
std::string coinToString(const Coin& value);

// Parses a text written by coinToString. Throws std::runtime_error on anything else; use
// tryParseCoin for text from outside (stored data, server replies).
Coin coinFromString(const std::string& text);

// Parses decimal digits with an optional leading "-". Returns false, leaving `out` untouched,
// for empty text, any other character, or a fractional or exponent form.
bool tryParseCoin(const std::string& text, Coin& out);

// ---------------------------------------------------------------------------------------------
// Exact scaling
// ---------------------------------------------------------------------------------------------

// amount * numerator / denominator in integers, rounded as asked: exact for any size, where
// the decimal float keeps only its 50 significant digits. A zero denominator gives 0.
enum class CoinRounding { Down, Up };
Coin scaleCoin(const Coin& amount, const Coin& numerator, const Coin& denominator,
               CoinRounding rounding = CoinRounding::Down);

// ---------------------------------------------------------------------------------------------
// Display
// ---------------------------------------------------------------------------------------------

// Japanese names of the powers of ten thousand: entry k names 10^(4(k+1)).
constexpr int kKetaCount = 17;
extern const char* const keta[kKetaCount];

// Display form of an amount: the text form (passed through the language table's "%s" format)
// with the unit naming each group of four digits counted from the right put in front of it,
// zeros kept: 100000000 -> "1億0000万0000". An amount past the largest one the units name
// (more than 72 digits) is shown as that largest amount, 9999無9999不...9999, the way a counter
// tops out; it costs no more to show than any other, however many digits it has.
std::string numSeparate(const Coin& value);

// Digits the units name: the largest amount numSeparate shows has this many nines.
constexpr int kDisplayDigits = 4 * (kKetaCount + 1);

// The same walk over an already formatted text; numSeparate's second half.
std::string insertKeta(const std::string& digits);
