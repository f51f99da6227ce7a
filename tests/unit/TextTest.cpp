#include "core/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace terzine {
namespace {

// Shows control characters, so a trace tells "\t5" from " 5".
std::string Visible(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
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

} // namespace
} // namespace terzine
