/*
 * Carries out 512-bit two's complement arithmetic on eight 64-bit words and converts the values to
 * and from decimal text and built-in numbers. Each step works in 128 bits, so a word's result and
 * its carry are held together before being split. Subtraction is negation followed by addition,
 * and the carry out of the top word is dropped, which gives the wrapping. Decimal and long double
 * output work on the magnitude and put the sign back at the end.
 */
#include "study/WideInt.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace terzine {

namespace {

__extension__ typedef unsigned __int128 TWord2;

// The largest power of ten that fits in 64 bits, so each division in ToDecimal yields as many
// digits as possible.
constexpr uint64_t kDecimalChunk = 10000000000000000000ull; // 10^19
constexpr size_t kDecimalChunkDigits = 19;

} // namespace

TWideInt::TWideInt(TBigInt value) {
    const auto bits = static_cast<TWord2>(value);
    Words[0] = static_cast<uint64_t>(bits);
    Words[1] = static_cast<uint64_t>(bits >> 64);
    // Copies the sign into the six upper words: -1 becomes 512 one bits, and without this it would
    // read as 2^128 - 1.
    const uint64_t extension = value < 0 ? ~uint64_t{0} : 0;
    std::fill(Words.begin() + 2, Words.end(), extension);
}

TWideInt& TWideInt::operator+=(const TWideInt& other) {
    uint64_t carry = 0;
    for (int i = 0; i < kWords; ++i) {
        const TWord2 sum = TWord2{Words[i]} + other.Words[i] + carry;
        Words[i] = static_cast<uint64_t>(sum);
        carry = static_cast<uint64_t>(sum >> 64);
    }
    return *this;
}

// Inverts every bit and adds one. The lowest value, -2^511, has no positive counterpart and comes
// back unchanged.
TWideInt TWideInt::operator-() const {
    TWideInt negated;
    for (int i = 0; i < kWords; ++i)
        negated.Words[i] = ~Words[i];
    return negated += TWideInt(1);
}

TWideInt& TWideInt::operator-=(const TWideInt& other) {
    // The negated copy is complete before the addition starts, so subtracting a value from itself
    // gives zero.
    return *this += -other;
}

// Schoolbook, keeping the low kWords words: modulo 2^kBits the product of
// two's complement values is their signed product.
TWideInt operator*(const TWideInt& a, const TWideInt& b) {
    TWideInt product;
    for (int i = 0; i < TWideInt::kWords; ++i) {
        uint64_t carry = 0;
        for (int j = 0; i + j < TWideInt::kWords; ++j) {
            // Cannot overflow: (2^64 - 1)^2 plus two more words of 2^64 - 1 is exactly 2^128 - 1.
            const TWord2 term = TWord2{a.Words[i]} * b.Words[j] + product.Words[i + j] + carry;
            product.Words[i + j] = static_cast<uint64_t>(term);
            carry = static_cast<uint64_t>(term >> 64);
        }
    }
    return product;
}

int TWideInt::MagnitudeBits() const {
    const TWideInt magnitude = IsNegative() ? -*this : *this;
    // The highest nonzero word decides: 2^64 has a 1 in word 1, giving 64 + 1 = 65 bits. For
    // -2^511, which negation leaves as it is, the result is 512.
    for (int i = kWords - 1; i >= 0; --i)
        if (magnitude.Words[i]) return 64 * i + std::bit_width(magnitude.Words[i]);
    return 0;
}

std::optional<TBigInt> TWideInt::ToBigInt() const {
    // Within 127 bits the upper words only repeat the sign, so the low two hold the whole value.
    // -2^127 takes 128 bits and is refused, although the type could hold it.
    if (MagnitudeBits() > 127) return std::nullopt;
    return static_cast<TBigInt>((TWord2{Words[1]} << 64) | Words[0]);
}

long double TWideInt::ToLongDouble() const {
    const TWideInt magnitude = IsNegative() ? -*this : *this;
    long double value = 0;
    // Starts from the top word and shifts by 64 bits before adding each next one.
    for (int i = kWords - 1; i >= 0; --i)
        value = std::ldexp(value, 64) + static_cast<long double>(magnitude.Words[i]);
    return IsNegative() ? -value : value;
}

namespace {

using TWords = std::array<uint64_t, TWideInt::kWords>;

// Divides in place; returns the remainder.
uint64_t DivideInPlace(TWords& words, uint64_t divisor) {
    TWord2 remainder = 0;
    for (int i = TWideInt::kWords - 1; i >= 0; --i) {
        // The remainder is below the divisor, so the quotient of each part fits in one word.
        const TWord2 part = (remainder << 64) | words[i];
        words[i] = static_cast<uint64_t>(part / divisor);
        remainder = part % divisor;
    }
    return static_cast<uint64_t>(remainder);
}

bool AllZero(const TWords& words) {
    return std::all_of(words.begin(), words.end(), [](uint64_t word) { return word == 0; });
}

} // namespace

std::string TWideInt::ToDecimal() const {
    TWords magnitude = (IsNegative() ? -*this : *this).Words;
    std::string digits;
    // Runs at least once, so that zero gives "0" and not an empty text.
    do {
        std::string chunk = std::to_string(DivideInPlace(magnitude, kDecimalChunk));
        // Only chunks with more digits above them are padded: 10^19 + 5 gives first "5", padded to
        // 19 digits, then a bare "1".
        if (!AllZero(magnitude)) chunk.insert(0, kDecimalChunkDigits - chunk.size(), '0');
        digits.insert(0, chunk);
    } while (!AllZero(magnitude));
    return IsNegative() ? "-" + digits : digits;
}

std::optional<TWideInt> TWideInt::FromDecimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    // Also refuses a lone "-", which is empty once its sign is removed.
    if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    // 154 digits reach 2^511 but not 2^512, so the loop below cannot wrap
    // past a value it would take for positive.
    if (text.size() > 154) return std::nullopt;
    TWideInt value;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * TWideInt(10) + TWideInt(c - '0');
    }
    // 154 digits can pass 2^511 and set the sign bit, which the first test catches; the second
    // limits the magnitude to 2^510 - 1.
    if (value.IsNegative() || value.MagnitudeBits() >= kBits - 1) return std::nullopt;
    if (negative && value == TWideInt()) return std::nullopt; // "-0"
    return negative ? -value : value;
}

} // namespace terzine
