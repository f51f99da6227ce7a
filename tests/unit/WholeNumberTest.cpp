#include "core/WholeNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace terzine {
namespace {

// The command line's counts and the window's fields both read through this,
// so a text one takes and the other refuses would be a fault in both.
TEST(WholeNumberTest, TakesDigitsOnlyWithinTheLimit) {
    struct TCase {
        std::string_view Text;
        uint64_t Max;
        std::optional<uint64_t> Value;
    };
    const TCase cases[] = {
        {"0", 10, 0},
        {"10", 10, 10},
        {"11", 10, std::nullopt},
        {"007", 10, 7},
        {"", 10, std::nullopt},
        {"+5", 10, std::nullopt},
        {"-0", 10, std::nullopt},
        {"-1", UINT64_MAX, std::nullopt},
        {" 5", 10, std::nullopt},
        {"5 ", 10, std::nullopt},
        {"5x", 10, std::nullopt},
        {"0x5", 10, std::nullopt},
        {"4294967295", UINT32_MAX, UINT32_MAX},
        {"4294967296", UINT32_MAX, std::nullopt},
        {"18446744073709551615", UINT64_MAX, UINT64_MAX},
        {"18446744073709551616", UINT64_MAX, std::nullopt},
        {"99999999999999999999999", UINT64_MAX, std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseWholeNumber(c.Text, c.Max), c.Value) << '"' << c.Text << '"';
}

} // namespace
} // namespace terzine
