#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Hands out typed values from a fuzzer's byte string; zeros once it runs dry.
class TFuzzInput {
public:
    TFuzzInput(const uint8_t* data, size_t size) : Data(data), Size(size) {}

    template <typename T> T Take() {
        T value{};
        const size_t n = Size < sizeof(T) ? Size : sizeof(T);
        std::memcpy(&value, Data, n);
        Data += n;
        Size -= n;
        return value;
    }
    bool Empty() const { return Size == 0; }

private:
    const uint8_t* Data;
    size_t Size;
};
