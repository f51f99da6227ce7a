#include "core/Crc32c.h"

#include "session/JournalFormat.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace terzine {
namespace {

// The published check values: a drift in the table or the inversions would
// make every journal already on disk read as damaged.
TEST(Crc32cTest, MatchesTheStandardCheckValues) {
    std::string ascending(32, '\0');
    std::iota(ascending.begin(), ascending.end(), '\0');
    const std::string descending(ascending.rbegin(), ascending.rend());
    const struct {
        std::string Name;
        std::string Bytes;
        uint32_t Crc;
    } cases[] = {
        {"nothing", "", 0x00000000u},
        {"the check string", "123456789", 0xE3069283u},
        {"32 zeros", std::string(32, '\0'), 0x8A9136AAu},
        {"32 x 0xFF", std::string(32, '\xff'), 0x62A8AB43u},
        {"0 to 31", ascending, 0x46DD794Eu},
        {"31 to 0", descending, 0x113FDB5Cu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crc32c(c.Bytes), c.Crc) << c.Name;
}

TEST(Crc32cTest, ARegisterFedInPiecesEqualsOneFedWhole) {
    const std::string bytes = "123456789";
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t split = 0; split <= bytes.size(); ++split) {
        const uint32_t first = Crc32cUpdate(kCrc32cStart, data, split);
        EXPECT_EQ(~Crc32cUpdate(first, data + split, bytes.size() - split), 0xE3069283u)
            << "split at " << split;
    }
}

// The processor's instruction takes eight bytes at a time; every length
// and start around that width, and a long run, must give the table's
// register, from any register.
TEST(Crc32cTest, TheFastPathAgreesWithTheTableAtEveryLengthAndStart) {
    std::string bytes(4099, '\0');
    uint32_t seed = 12345;
    for (char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 24);
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (const uint32_t start : {kCrc32cStart, 0u, 0x12345678u})
        for (size_t offset = 0; offset < 9; ++offset)
            for (const size_t size : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9},
                                      size_t{15}, size_t{16}, size_t{17}, size_t{63}, size_t{4090}})
                EXPECT_EQ(Crc32cUpdate(start, data + offset, size),
                          Crc32cUpdateBytewise(start, data + offset, size))
                    << "register " << start << ", offset " << offset << ", size " << size;
}

// A journal's check is the CRC-32C register, run from the header through
// each entry's tag and payload, folded to 16 bits: computed here by hand for
// a spin, so that the format cannot drift from the checks stored on disk.
TEST(Crc32cTest, AJournalEntryIsCheckedByTheChainFromTheHeader) {
    std::string bytes(TJournalEncoder::kHeader);
    TJournalEncoder encoder;
    encoder.Spin(bytes, TSpinKind::Manual, 17);

    const std::string_view header = TJournalEncoder::kHeader;
    const uint8_t tag = 1 + 2 * 37 + 17;
    uint32_t chain =
        Crc32cUpdate(kCrc32cStart, reinterpret_cast<const uint8_t*>(header.data()), header.size());
    chain = Crc32cUpdate(chain, &tag, 1);
    const uint16_t folded = static_cast<uint16_t>(chain ^ (chain >> 16));
    std::string expected(header);
    expected += static_cast<char>(tag);
    expected += static_cast<char>(folded & 0xFF);
    expected += static_cast<char>(folded >> 8);

    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(encoder.ChainValue(), chain);
}

} // namespace
} // namespace terzine
