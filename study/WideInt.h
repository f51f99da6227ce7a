#pragma once

// A signed integer of fixed width, wide enough for the exact sums of squares
// of a study and the products the report derives from them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terzine {

__extension__ typedef __int128 TBigInt;

// A sum as a double, for the figures derived from it.
inline double ToDouble(TBigInt value) {
    return static_cast<double>(value);
}

// Two's complement over 512 bits. Sums of squares of 64-bit figures over
// 2^63 games need 190 bits, and the report multiplies such a sum by the
// square of a 127-bit sum: about 445 bits, which still fit with room to spare.
// Arithmetic wraps modulo 2^512 (never undefined), so a value read from a
// damaged file can give a wrong figure but never a fault.
class TWideInt {
  public:
    static constexpr int kWords = 8;
    static constexpr int kBits = 64 * kWords;

    TWideInt() = default;
    TWideInt(TBigInt value); // implicit: every 128-bit value fits

    TWideInt& operator+=(const TWideInt& other);
    TWideInt& operator-=(const TWideInt& other);
    TWideInt operator-() const;
    friend TWideInt operator+(TWideInt a, const TWideInt& b) { return a += b; }
    friend TWideInt operator-(TWideInt a, const TWideInt& b) { return a -= b; }
    friend TWideInt operator*(const TWideInt& a, const TWideInt& b);
    bool operator==(const TWideInt&) const = default;

    bool IsNegative() const { return Words[kWords - 1] >> 63; }
    // The bits the magnitude takes: 0 for zero, 1 for 1 and -1.
    int MagnitudeBits() const;
    // The value itself when its magnitude takes at most 127 bits.
    std::optional<TBigInt> ToBigInt() const;
    // The value rounded to a long double.
    long double ToLongDouble() const;

    std::string ToDecimal() const;
    // An optional '-' and decimal digits without leading zeros; nothing for
    // anything else or a magnitude of kBits - 1 bits or more.
    static std::optional<TWideInt> FromDecimal(std::string_view text);

  private:
    // Least significant word first.
    std::array<uint64_t, kWords> Words{};
};

} // namespace terzine
