/*
 * Checks coin amounts in four forms: the grouped text shown to the player, plain decimal text, a
 * decimal float and integer scaling. Nearly every check starts from a digit string passed through
 * coinFromString, so expected values can be longer than a built-in integer holds. The display
 * checks also depend on the shared language table, because numSeparate takes its format from the
 * "%s" entry. Their fixture therefore empties that table around each test, while the other suites
 * need no setup.
 */
#include "Classes/Pigs/Coin.h"
#include "Classes/Pigs/DecFloat.h"
#include "Classes/System/Data/LocalizeManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Appends whole copies of unit until the text is long enough, then cuts the surplus: ten digits
// repeated for 73 give 80 characters, trimmed to 73. The unit must not be empty, or the loop would
// never end for a count above zero.
std::string repeatDigits(const std::string& unit, std::size_t count) {
    std::string text;
    while (text.size() < count) {
        text += unit;
    }
    return text.substr(0, count);
}

// With an empty table the "%s" lookup returns its own key, so amounts are shown without extra
// text. Emptying it again afterwards keeps one test's format out of the next, as LocalizeManager
// is shared by the whole process.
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
    // Groups are counted from the right, so the first one takes the leftover digits: 123456789
    // splits into 1, 2345 and 6789. Groups of zeros are written out in full with their units,
    // never dropped.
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

// 72 digits make 18 groups of four, and the lowest group has no unit, which leaves 17 places for
// units.
TEST_F(CoinDisplay, SeventyTwoDigitsUseEveryUnitOnce) {
    const std::string digits = "1" + std::string(71, '0');
    const std::string shown = numSeparate(coinFromString(digits));
    std::string expected = "1000";
    // Units are stored from the smallest up, so the walk runs backwards to build the text from its
    // left end.
    for (int unit = kKetaCount - 1; unit >= 0; --unit) {
        expected += keta[unit];
        expected += "0000";
    }
    EXPECT_EQ(shown, expected);
    // The position is a byte offset: the four ASCII digits of "1000" come first.
    EXPECT_EQ(shown.find("無"), 4u);  // the largest unit names the second group
}

TEST_F(CoinDisplay, AmountsPastTheLargestUnitShowTheLargestAmount) {
    // 72 nines: 9999無9999不...9999, every unit once.
    const std::string largest = numSeparate(coinFromString(std::string(72, '9')));
    std::string expected = "9999";
    for (int unit = kKetaCount - 1; unit >= 0; --unit) {
        expected += keta[unit];
        expected += "9999";
    }
    ASSERT_EQ(largest, expected);
    // Past it the counter tops out, whatever the digits: 73 digits up to a damaged file's
    // 100,000.
    for (std::size_t digits : {73u, 76u, 77u, 100u, 400u, 100000u}) {
        // 73 and 76 digits are the shortest and longest amounts that need a nineteenth group, and
        // 77 starts a twentieth.
        EXPECT_EQ(numSeparate(coinFromString(repeatDigits("1234567890", digits))), largest) << digits;
        // A negative amount is capped at the same size and keeps its sign. The expected text is
        // built by insertKeta, so this compares the cap and not where the units fall.
        EXPECT_EQ(numSeparate(-coinFromString(repeatDigits("1234567890", digits))),
                  insertKeta("-" + std::string(72, '9')))
                << digits;
    }
    // 10^72 is the first amount past it.
    EXPECT_EQ(numSeparate(coinFromString("1" + std::string(72, '0'))), largest);
}

TEST_F(CoinDisplay, FormatComesFromTheLanguageTable) {
    LocalizeManager::getInstance()->initMap({{"%s", "$%s"}});
    // The unit walk counts the formatted text's characters, the prefix included.
    EXPECT_EQ(numSeparate(Coin(123)), "$123");
    // "$1234567" has eight characters, so it splits into "$123" and "4567". In the check above,
    // "$123" fills exactly one group and gets no unit.
    EXPECT_EQ(numSeparate(Coin(1234567)), "$123万4567");
}

TEST_F(CoinDisplay, BrokenTranslatedFormatDoesNotThrow) {
    struct Case {
        const char* format;
        const char* shown;
    };
    // The units go into whatever the format produced, not into the number. "123456 " has seven
    // characters, so the split falls before "456 ", and the twelve characters of "no directive"
    // make three groups.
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
        // The assignment sits inside the macro so that the text is still there for the comparison
        // after it.
        EXPECT_NO_THROW(shown = numSeparate(Coin(123456))) << c.format;
        EXPECT_EQ(shown, c.shown) << c.format;
    }
}

TEST_F(CoinDisplay, VeryLongFormattedTextIsCutAt4095Bytes) {
    // Only a translated format makes the text this long: amounts top out at 72 digits.
    LocalizeManager::getInstance()->initMap({{"%s", std::string(5000, 'x') + "%s"}});
    const std::string shown = numSeparate(Coin(7));
    std::size_t plain = 0;
    for (char c : shown) {
        // Every byte of a multi-byte UTF-8 character is 0x80 or above, so counting the lower ones
        // leaves out the inserted units and measures only the formatted text.
        plain += static_cast<unsigned char>(c) < 0x80 ? 1 : 0;
    }
    EXPECT_EQ(plain, 4095u);
    EXPECT_EQ(shown.find('7'), std::string::npos);  // the amount was past the cut
}

// ---------------------------------------------------------------------------------------------
// Text form
// ---------------------------------------------------------------------------------------------

TEST(CoinText, RoundTripsThroughText) {
    // Both sides of the 64-bit limits: amounts inside them are written another way.
    const char* texts[] = {"0",
                           "1",
                           "-1",
                           "500000000000000000",
                           "9223372036854775807",
                           "-9223372036854775808",
                           "9223372036854775808",
                           "-9223372036854775809",
                           "18446744073709551616",
                           "123456789012345678901234567890123456789012345678901234567890"};
    for (const char* text : texts) {
        EXPECT_EQ(coinToString(coinFromString(text)), text);
    }
}

TEST(CoinText, RejectsWhatItDidNotWrite) {
    const char* bad[] = {"", "-", "12a", "1.5", "1e5", " 12", "0x10", "--1", "+1"};
    for (const char* text : bad) {
        // 42 is a marker: a refused text must leave the caller's value untouched.
        Coin out = 42;
        EXPECT_FALSE(tryParseCoin(text, out)) << text;
        EXPECT_EQ(out, 42) << text;
        EXPECT_THROW(coinFromString(text), std::runtime_error) << text;
    }
}

TEST(CoinText, LeadingZerosAreDecimalNotOctal) {
    // Read as octal, "0010" would be 8, and "-0009" would not be a number at all because 9 is no
    // octal digit.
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
    // Whole amounts of up to 50 digits must survive the float unchanged, so floor and ceiling have
    // nothing to round. The last value would lose its final 1 if even one digit of precision were
    // missing.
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
    // Floor goes towards negative infinity and ceiling towards positive infinity, which matters
    // below zero: -2.5 gives -3 and -2, where cutting off the fraction would give -2 for both.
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
        // 3600 / 10 is a whole factor, so 7 becomes 25200 / 10 = 2520 on both routes. A difference
        // would therefore mean lost digits and not a rounding choice.
        const Coin viaFloat = ceilDec(coinToDecFloat(mps) * 3600 / DecFloat(10.0));
        EXPECT_EQ(viaFloat, scaleCoin(mps, 3600, 10, CoinRounding::Up)) << text;
    }
}

TEST(CoinScale, ExactForAnySize) {
    const Coin big = coinFromString(repeatDigits("9876543210", 120));
    EXPECT_EQ(scaleCoin(big, 3600, 10), big * 360);
    EXPECT_EQ(scaleCoin(big, 1, 3), big / 3);
    // big ends in 0 and is even, so big + 1 leaves a half when divided by two, and rounding up
    // must give (big + 2) / 2.
    EXPECT_EQ(scaleCoin(big + 1, 1, 2, CoinRounding::Up), (big + 2) / 2);
    struct Case {
        long long amount, numerator, denominator;
        CoinRounding rounding;
        long long expected;
    };
    // Down and Up follow the number line, not the distance from zero: -7/2 is -4 rounded down and
    // -3 rounded up. A zero denominator yields 0 instead of dividing.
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
