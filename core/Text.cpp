/*
 * Turns text into 32-bit integers and strips blanks from text. ParseInt skips leading spaces and
 * picks the syntax from the next character, then hands the remaining digits to the hex or the
 * decimal reader. Both readers reject an empty digit string, so a lone sign or "$" gives nullopt.
 */
#include "core/Text.h"

namespace terzine {
namespace {

std::optional<int32_t> ParseDecimal(std::string_view digits, bool negative) {
    if (digits.empty()) return std::nullopt;
    // Accumulate as a magnitude so that -2147483648 fits.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checking after each digit keeps value within the limit before the next multiplication,
        // so digit strings of any length cannot overflow 64 bits.
        if (value > limit) return std::nullopt;
    }
    // Negated in 64 bits because 2147483648 itself does not fit in int32_t.
    const int64_t signedValue = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    return static_cast<int32_t>(signedValue);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<int32_t> ParseHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(d);
        // A ninth significant digit makes it no 32-bit pattern; leading
        // zeros keep value at 0 and so never count.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    // The pattern is reinterpreted, not range-checked: "$FFFFFFFF" gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

std::optional<int32_t> ParseInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    text.remove_prefix(i);
    if (text.empty()) return std::nullopt;
    // Tested before the sign, so "-$10" goes to ParseDecimal and fails at the "$".
    if (text.front() == '$') return ParseHex(text.substr(1));
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return ParseDecimal(text, negative);
}

std::string_view Trim(std::string_view text) {
    // Without the cast, bytes above 127 would be negative where char is signed and would be
    // trimmed as blanks.
    auto isBlankOrControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlankOrControl(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace terzine
