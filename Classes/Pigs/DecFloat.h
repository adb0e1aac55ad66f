#pragma once
// The 50-digit decimal float money is scaled with where a fraction is involved (the away
// bonus), and its conversions to and from Coin.
#include <boost/multiprecision/cpp_dec_float.hpp>

#include "Classes/Pigs/Coin.h"

using DecFloat = boost::multiprecision::cpp_dec_float_50;

// Through the text form, so every digit the float can hold is kept.
DecFloat coinToDecFloat(const Coin& value);

// The value's integer part as a Coin. The caller rounds first (ceil or floor); any fraction
// left is dropped towards zero. Uses the float's default text form, and the exact fixed-point
// form when the default one switches to exponent notation, so it never fails for large values.
Coin decFloatToCoin(const DecFloat& value);

// Exact rounding of a decimal float to a Coin, for any size.
Coin floorDec(const DecFloat& value);
Coin ceilDec(const DecFloat& value);
