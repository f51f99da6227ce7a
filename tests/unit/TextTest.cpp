/*
 * Checks how text becomes a 32-bit integer: the strict parser, its variant with a fallback, the
 * trimming of both ends, and a collector that takes a number one character at a time. The parser
 * alone refuses trailing blanks, so trimming comes before it. The collector has to give the same
 * result as trimming and parsing the whole text, which is tested on chosen, very long and random
 * texts.
 */
#include "core/Text.h"

#include <random>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace terzine {
namespace {

// Shows control characters, so a trace tells "\t5" from " 5".
std::string Visible(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Plain char may be signed, and without the cast bytes above 127 would be negative and
        // count as control characters.
        if (static_cast<unsigned char>(c) < 32) out += "\\x" + std::to_string(static_cast<unsigned char>(c));
        else out += c;
    }
    return out + "\"";
}

TEST(ParseIntTest, AcceptsOnlyTheIntegerSyntax) {
    struct TCase {
        std::string_view Text;
        std::optional<int32_t> Value;
    };
    // Blanks may stand before a number but not after it, and a tab is refused on either side. A
    // sign must touch decimal digits, and hexadecimal takes none. The decimal range is uneven, so
    // 2147483648 fails while -2147483648 passes. Hexadecimal fills the bits directly: $80000000
    // sets only the sign bit and gives INT32_MIN. Leading zeros do not count towards its eight
    // digits, but $100000000 has nine that do.
    const TCase cases[] = {
        {"0", 0},
        {"36", 36},
        {"007", 7},
        {"+5", 5},
        {"-3", -3},
        {"-0", 0},
        {"   12", 12},
        {" -12", -12},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"+2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0000000000002147483647", 2147483647},
        // Hexadecimal: a 32-bit pattern of at most eight significant digits.
        {"$0", 0},
        {"$1F", 31},
        {"$1f", 31},
        {"$aBcD", 0xABCD},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"$0000000000FFFFFFFF", -1},
        {"$100000000", std::nullopt},
        {"  $10", 16},
        {"$", std::nullopt},
        {"$G", std::nullopt},
        {"$-1", std::nullopt},
        {"-$1", std::nullopt},
        {"0x10", std::nullopt},
        // Anything else, and nothing at all.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"5 ", std::nullopt},
        {"$5 ", std::nullopt},
        {"\t5", std::nullopt},
        {"\x0d" "5", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"+ 5", std::nullopt},
        {"1 2", std::nullopt},
        {"7a", std::nullopt},
        {"abc", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {std::string_view("5\0", 2), std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Visible(c.Text));
        EXPECT_EQ(ParseInt(c.Text), c.Value);
    }
}

TEST(ParseIntTest, ParseIntOrGivesTheFallbackForAnythingElse) {
    struct TCase {
        std::string_view Text;
        int32_t Fallback;
        int32_t Value;
    };
    // "abc" with fallback -1 and "$FFFFFFFF" both give -1, so the result alone cannot tell a
    // failure from a number. Code that must know needs the optional from ParseInt.
    const TCase cases[] = {
        {"17", -1, 17},
        {"abc", -1, -1},
        {"", 20, 20},
        {"5 ", 10, 10},
        {"$FFFFFFFF", 10, -1}, // a real -1, not the fallback
        {"-2147483648", 0, INT32_MIN},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Visible(c.Text));
        EXPECT_EQ(ParseIntOr(c.Text, c.Fallback), c.Value);
    }
}

TEST(TrimTest, RemovesCodesUpToBlankFromBothEnds) {
    struct TCase {
        std::string_view Text;
        std::string_view Trimmed;
    };
    // Codes 0 to 32 go from both ends and stay in the middle. The bytes have to be compared as
    // unsigned: as a signed char, \xa0 is negative and would be cut off too. "\0" "5\0" is split
    // because "\05" would read as a single octal escape, and its length of 3 is given because the
    // text starts with a zero byte.
    const TCase cases[] = {
        {"", ""},
        {"   ", ""},
        {"        0", "0"},
        {"\t 75 \t", "75"},
        {"\r\n5\r\n", "5"},
        {std::string_view("\0" "5\0", 3), "5"},
        {"\x1f" "a b\x01", "a b"},
        {"1 2", "1 2"},
        {"\x7f" "5", "\x7f" "5"},  // code 127 is above the blank
        {"\xa0" "5\xa0", "\xa0" "5\xa0"}, // so are bytes above 127
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Visible(c.Text));
        EXPECT_EQ(Trim(c.Text), c.Trimmed);
    }
}

// The collector is never told that the input is over, so its text must be ready to parse after any
// character, and also when none was put in.
std::optional<int32_t> ParsedAfterFeeding(std::string_view text) {
    TNumberText number;
    for (char c : text) number.Put(c);
    return ParseInt(number.Text());
}

TEST(NumberTextTest, ParsesAsTheTrimmedTextWouldInAFewBytes) {
    const std::string zeros(100000, '0');
    const std::string blanks(100000, ' ');
    const std::string_view cases[] = {
        "", "7", " \t 7 \x01", "1 2", "1\t\t2 ", "-0", "+00", "$0", "$", "-", "+", "00",
        "-2147483648", "2147483648", "$FFFFFFFF", "$1FFFFFFFF", "0x5", "5a", "\x7f" "5",
    };
    for (std::string_view text : cases) {
        SCOPED_TRACE(Visible(text));
        // Trim and ParseInt serve as the reference here, so no expected values are listed.
        EXPECT_EQ(ParsedAfterFeeding(text), ParseInt(Trim(text)));
    }
    // Long texts: what they mean does not depend on their length.
    struct TLongCase {
        const char* Name;
        std::string Text;
        std::optional<int32_t> Value;
    };
    // Values are written out, so a mistake shared by both ways of parsing would still show. Blanks
    // after a digit may be trailing until something follows: "17" and blanks give 17, but "1",
    // blanks and "2" must fail, however far apart the digits are. Zeros count only after another
    // digit, so "1" and 100000 zeros overflow.
    const TLongCase longCases[] = {
        {"leading blanks", blanks + "17", 17},
        {"trailing blanks", "17" + blanks, 17},
        {"leading zeros", zeros + "17", 17},
        {"signed leading zeros", "-" + zeros + "2147483648", INT32_MIN},
        {"hexadecimal leading zeros", "$" + zeros + "FFFFFFFF", -1},
        {"zeros only", "+" + zeros, 0},
        {"too many digits", "1" + zeros, std::nullopt},
        {"inner blanks", "1" + blanks + "2", std::nullopt},
        {"garbage", std::string(100000, 'x'), std::nullopt},
    };
    for (const TLongCase& c : longCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ParsedAfterFeeding(c.Text), c.Value);
        EXPECT_EQ(ParseInt(Trim(c.Text)), c.Value);
    }
}

TEST(NumberTextTest, AgreesWithTrimAndParseOnRandomTexts) {
    // The standard fixes this generator's sequence for a given seed, so a failing text comes back
    // at every run.
    std::mt19937 random(2024);
    // Zero fills 4 of the 22 places, which makes leading zeros common. The x is no digit in either
    // notation, while a and F are valid only after a $.
    const std::string alphabet = "0000123456789 \t\r+-$aFx";
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        // Lengths run from 0 to 47, so empty texts are tried as well.
        text.resize(random() % 48);
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        // Stops at the first difference and prints that text, where EXPECT could report up to
        // 200000 of them.
        ASSERT_EQ(ParsedAfterFeeding(text), ParseInt(Trim(text))) << Visible(text);
    }
}

} // namespace
} // namespace terzine
