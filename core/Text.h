#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terzine {

// The integer syntax of every number typed by the user or read from a file:
// leading blanks (code 32 only), then either an optional sign and decimal
// digits within the 32-bit range, or "$" and at most eight significant hex
// digits taken as a 32-bit pattern. Nothing may follow.
std::optional<int32_t> ParseInt(std::string_view text);

// ParseInt, with `fallback` for any text that is not such an integer.
inline int32_t ParseIntOr(std::string_view text, int32_t fallback) {
    return ParseInt(text).value_or(fallback);
}

// Removes every character of code 32 or less from both ends.
std::string_view Trim(std::string_view text);

// What ParseInt needs of a text fed one character at a time, kept in a few
// bytes however long the text is: ParseInt(Text()) equals
// ParseInt(Trim(everything put)). Outer blanks are dropped, an inner run of
// blanks becomes one, a run of leading zeros becomes one zero, and a text
// still too long to be a number becomes empty.
class TNumberText {
public:
    void Put(char c) {
        if (static_cast<unsigned char>(c) <= 32) {
            PendingBlank = Size > 0;
            return;
        }
        if (PendingBlank) Append(' ');
        PendingBlank = false;
        if (c == '0' && EndsInLeadingZero()) return;
        Append(c);
    }
    void Clear() { *this = TNumberText(); }
    std::string_view Text() const { return Overlong ? std::string_view() : std::string_view(Chars, Size); }

private:
    // "-0000000002147483648" squeezed is 12 characters; anything past this
    // cannot be an integer of either syntax.
    static constexpr size_t kCapacity = 32;

    bool EndsInLeadingZero() const {
        if (Size == 1) return Chars[0] == '0';
        return Size == 2 && Chars[1] == '0' && (Chars[0] == '+' || Chars[0] == '-' || Chars[0] == '$');
    }
    void Append(char c) {
        if (Size == kCapacity) Overlong = true;
        else Chars[Size++] = c;
    }

    char Chars[kCapacity] = {};
    size_t Size = 0;
    bool PendingBlank = false;
    bool Overlong = false;
};

// Appends an integer's decimal digits, without a temporary string: traces
// and study tables write millions of them.
template <typename T> void AppendDecimal(std::string& out, T value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

} // namespace terzine
