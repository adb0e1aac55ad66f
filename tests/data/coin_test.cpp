#include "Classes/Pigs/Coin.h"
#include "Classes/Pigs/DecFloat.h"
#include "Classes/System/Data/LocalizeManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string repeatDigits(const std::string& unit, std::size_t count) {
    std::string text;
    while (text.size() < count) {
        text += unit;
    }
    return text.substr(0, count);
}

class CoinDisplay : public ::testing::Test {
protected:
    void SetUp() override { LocalizeManager::getInstance()->initMap({}); }
    void TearDown() override { LocalizeManager::getInstance()->initMap({}); }
};

// ---------------------------------------------------------------------------------------------
// numSeparate
// ---------------------------------------------------------------------------------------------

TEST_F(CoinDisplay, GroupsOfFourDigitsGetTheirUnit) {
    struct Case {
        const char* number;
        const char* shown;
    };
    const Case cases[] = {
            {"0", "0"},
            {"7", "7"},
            {"9999", "9999"},
            {"10000", "1万0000"},
            {"123456789", "1億2345万6789"},
            {"12345678901234", "12兆3456億7890万1234"},
            {"100000000", "1億0000万0000"},
            {"10000000000000000", "1京0000兆0000億0000万0000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numSeparate(coinFromString(c.number)), c.shown) << c.number;
    }
}

TEST_F(CoinDisplay, SeventyTwoDigitsUseEveryUnitOnce) {
    const std::string digits = "1" + std::string(71, '0');
    const std::string shown = numSeparate(coinFromString(digits));
    std::string expected = "1000";
    for (int unit = kKetaCount - 1; unit >= 0; --unit) {
        expected += keta[unit];
        expected += "0000";
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown.find("無"), 4u);  // the largest unit names the second group
}

TEST_F(CoinDisplay, GroupsBeyondTheLastUnitGetNone) {
    struct Case {
        std::size_t digits;
        std::size_t unitsExpected;
    };
    // 73 to 76 digits: still 17 units; 100 and 400 digits too, and nothing past the table.
    const Case cases[] = {{73, 17}, {76, 17}, {77, 17}, {100, 17}, {400, 17}};
    for (const Case& c : cases) {
        const std::string digits = repeatDigits("1234567890", c.digits);
        const std::string shown = numSeparate(coinFromString(digits));
        std::string stripped;
        std::size_t units = 0;
        for (std::size_t i = 0; i < shown.size();) {
            if (static_cast<unsigned char>(shown[i]) < 0x80) {
                stripped += shown[i++];
            } else {
                ++units;
                i += 3;  // every unit is one three-byte character
            }
        }
        EXPECT_EQ(stripped, digits) << c.digits;
        EXPECT_EQ(units, c.unitsExpected) << c.digits;
        // The unit of the highest named group stands 72 digits from the right.
        const std::size_t firstUnit = shown.find("無");
        ASSERT_NE(firstUnit, std::string::npos);
        EXPECT_EQ(firstUnit, c.digits - 68) << c.digits;
    }
}

TEST_F(CoinDisplay, FormatComesFromTheLanguageTable) {
    LocalizeManager::getInstance()->initMap({{"%s", "$%s"}});
    // The unit walk counts the formatted text's characters, the prefix included.
    EXPECT_EQ(numSeparate(Coin(123)), "$123");
    EXPECT_EQ(numSeparate(Coin(1234567)), "$123万4567");
}

TEST_F(CoinDisplay, BrokenTranslatedFormatDoesNotThrow) {
    struct Case {
        const char* format;
        const char* shown;
    };
    const Case cases[] = {
            {"%s %s", "123万456 "},  // the missing second value prints nothing
            {"no directive", "no d億irec万tive"},
            {"", ""},
            {"%", "12万3456"},  // unparseable: the plain digits
            {"%1$", "12万3456"},
    };
    for (const Case& c : cases) {
        LocalizeManager::getInstance()->initMap({{"%s", c.format}});
        std::string shown;
        EXPECT_NO_THROW(shown = numSeparate(Coin(123456))) << c.format;
        EXPECT_EQ(shown, c.shown) << c.format;
    }
}

TEST_F(CoinDisplay, VeryLongFormattedTextIsCutAt4095Bytes) {
    const Coin huge = coinFromString(std::string(5000, '7'));
    const std::string shown = numSeparate(huge);
    std::size_t digits = 0;
    for (char c : shown) {
        digits += c == '7' ? 1 : 0;
    }
    EXPECT_EQ(digits, 4095u);
}

// ---------------------------------------------------------------------------------------------
// Text form
// ---------------------------------------------------------------------------------------------

TEST(CoinText, RoundTripsThroughText) {
    const char* texts[] = {"0", "1", "-1", "500000000000000000",
                           "123456789012345678901234567890123456789012345678901234567890"};
    for (const char* text : texts) {
        EXPECT_EQ(coinToString(coinFromString(text)), text);
    }
}

TEST(CoinText, RejectsWhatItDidNotWrite) {
    const char* bad[] = {"", "-", "12a", "1.5", "1e5", " 12", "0x10", "--1", "+1"};
    for (const char* text : bad) {
        Coin out = 42;
        EXPECT_FALSE(tryParseCoin(text, out)) << text;
        EXPECT_EQ(out, 42) << text;
        EXPECT_THROW(coinFromString(text), std::runtime_error) << text;
    }
}

TEST(CoinText, LeadingZerosAreDecimalNotOctal) {
    Coin out;
    ASSERT_TRUE(tryParseCoin("0010", out));
    EXPECT_EQ(out, 10);
    ASSERT_TRUE(tryParseCoin("-0009", out));
    EXPECT_EQ(out, -9);
    ASSERT_TRUE(tryParseCoin("000", out));
    EXPECT_EQ(out, 0);
}

// ---------------------------------------------------------------------------------------------
// Decimal float
// ---------------------------------------------------------------------------------------------

TEST(CoinDecFloat, FiftyDigitsRoundTripExactly) {
    const char* texts[] = {
            "0",
            "1",
            "99999999999999999999999999999999999999999999999999",
            "12345678901234567890123456789012345678901234567890",
            "10000000000000000000000000000000000000000000000001",
    };
    for (const char* text : texts) {
        const Coin value = coinFromString(text);
        EXPECT_EQ(decFloatToCoin(coinToDecFloat(value)), value) << text;
        EXPECT_EQ(floorDec(coinToDecFloat(value)), value) << text;
        EXPECT_EQ(ceilDec(coinToDecFloat(value)), value) << text;
    }
}

TEST(CoinDecFloat, ExponentFormStillConverts) {
    // Far past the float's precision its default text is exponent notation; the conversion
    // takes the exact fixed-point digits instead of failing.
    const DecFloat big("1e200");
    const Coin expected = coinFromString("1" + std::string(200, '0'));
    EXPECT_EQ(decFloatToCoin(big), expected);
    EXPECT_EQ(floorDec(big), expected);
    EXPECT_EQ(ceilDec(big), expected);
}

TEST(CoinDecFloat, RoundingDirections) {
    struct Case {
        const char* value;
        long long floor;
        long long ceil;
    };
    const Case cases[] = {
            {"1.5", 1, 2}, {"-2.5", -3, -2}, {"7", 7, 7}, {"0.0001", 0, 1}, {"-0.5", -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floorDec(DecFloat(c.value)), c.floor) << c.value;
        EXPECT_EQ(ceilDec(DecFloat(c.value)), c.ceil) << c.value;
    }
}

TEST(CoinDecFloat, AwayBonusThroughFloatMatchesExactScaling) {
    // One tenth of an hour's production, rounded up: the float route and the integer route
    // agree while the amount fits the float's digits.
    const char* productions[] = {"0", "1", "7", "123456789", "98765432109876543210987654321"};
    for (const char* text : productions) {
        const Coin mps = coinFromString(text);
        const Coin viaFloat = ceilDec(coinToDecFloat(mps) * 3600 / DecFloat(10.0));
        EXPECT_EQ(viaFloat, scaleCoin(mps, 3600, 10, CoinRounding::Up)) << text;
    }
}

TEST(CoinScale, ExactForAnySize) {
    const Coin big = coinFromString(repeatDigits("9876543210", 120));
    EXPECT_EQ(scaleCoin(big, 3600, 10), big * 360);
    EXPECT_EQ(scaleCoin(big, 1, 3), big / 3);
    EXPECT_EQ(scaleCoin(big + 1, 1, 2, CoinRounding::Up), (big + 2) / 2);
    struct Case {
        long long amount, numerator, denominator;
        CoinRounding rounding;
        long long expected;
    };
    const Case cases[] = {
            {7, 1, 2, CoinRounding::Down, 3}, {7, 1, 2, CoinRounding::Up, 4}, {-7, 1, 2, CoinRounding::Down, -4},
            {-7, 1, 2, CoinRounding::Up, -3}, {6, 1, 2, CoinRounding::Up, 3}, {5, 3, 0, CoinRounding::Up, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaleCoin(c.amount, c.numerator, c.denominator, c.rounding), c.expected)
                << c.amount << "*" << c.numerator << "/" << c.denominator;
    }
}

}  // namespace
