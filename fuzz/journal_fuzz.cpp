// Reads any bytes as a game's journal, and journals of made-up games cut,
// extended or with a bit flipped: no crash, no read past the last byte,
// whole entries before the damage are never lost, and what the reader keeps
// encodes back to the same bytes. Only the byte format is exercised: no file.
#include "fuzz/FuzzInput.h"
#include "session/JournalFormat.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using terzine::TJournalEncoder;
using terzine::TJournalReading;
using terzine::TRunSettings;
using terzine::TSpinKind;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Encodes every entry it is given again, checking each is in range.
class TReencoder final : public terzine::TJournalVisitor {
  public:
    std::string Bytes{TJournalEncoder::kHeader};
    uint64_t Entries = 0, Spins = 0, Undos = 0;

    void OnStart(const TRunSettings& s, uint32_t seed) override {
        ++Entries;
        Encoder.Start(Bytes, s, seed);
    }
    void OnReseed(uint32_t seed) override {
        ++Entries;
        Encoder.Reseed(Bytes, seed);
    }
    void OnSpinFileOpened(std::string_view path) override {
        ++Entries;
        Check(Encoder.SpinFileOpened(Bytes, path));
    }
    void OnSpinFileClosed() override {
        ++Entries;
        Encoder.SpinFileClosed(Bytes);
    }
    void OnSpinFileLineSkipped() override {
        ++Entries;
        Encoder.SpinFileLineSkipped(Bytes);
    }
    void OnSpin(TSpinKind kind, int32_t number) override {
        Check(static_cast<int>(kind) <= 2 && number >= 0 && number <= 36);
        ++Entries;
        ++Spins;
        Encoder.Spin(Bytes, kind, number);
    }
    void OnUndo() override {
        ++Entries;
        ++Undos;
        Encoder.Undo(Bytes);
    }
    void OnSettingChanged(int index, int32_t value) override {
        Check(index >= 0 && index < 5);
        ++Entries;
        Encoder.SettingChanged(Bytes, index, value);
    }
    uint32_t Chain() const { return Encoder.ChainValue(); }

  private:
    TJournalEncoder Encoder;
};

// A reader fed `bytes` a piece at a time finds damage only where the whole
// reading finds it. The bytes are copied to a buffer of their exact size, so
// that the sanitizer catches a read past the end, which a string's spare
// capacity would hide.
void CheckTailCheck(const std::string& bytes, const TJournalReading& reading) {
    const auto exact = std::make_unique<char[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), exact.get());
    const size_t piece = 1 + bytes.size() % 7;
    terzine::TJournalTailCheck tail;
    for (size_t arrived = 0;;) {
        arrived = std::min(arrived + piece, bytes.size());
        if (tail.DamageFound(std::string_view(exact.get(), arrived))) {
            Check(reading.Damaged);
            return;
        }
        if (arrived == bytes.size()) break;
    }
    // Undetected, the damage can only be an entry cut short at the end.
    if (reading.Damaged && bytes.starts_with(TJournalEncoder::kHeader))
        Check(bytes.size() - reading.Bytes.size() < 3 + TJournalEncoder::kMaxPathBytes + 2);
}

// The reading of `bytes` is consistent with itself.
TJournalReading CheckReading(const std::string& bytes) {
    TJournalReading reading = terzine::ReadJournal(bytes);
    Check(reading.Bytes.starts_with(TJournalEncoder::kHeader));
    Check(reading.FileSize == bytes.size());
    const bool hasHeader = bytes.starts_with(TJournalEncoder::kHeader);
    if (hasHeader) {
        Check(bytes.starts_with(reading.Bytes));
        Check(reading.Damaged == (reading.Bytes.size() < bytes.size()));
    } else {
        Check(reading.Damaged && reading.Entries == 0);
    }
    TReencoder again;
    reading.Replay(again);
    Check(again.Bytes == reading.Bytes);
    Check(again.Entries == reading.Entries && again.Spins == reading.Spins &&
          again.Undos == reading.Undos && again.Chain() == reading.Chain);
    // What was kept reads back whole, and the same.
    const TJournalReading kept = terzine::ReadJournal(reading.Bytes);
    Check(!kept.Damaged && kept.Entries == reading.Entries && kept.Chain == reading.Chain);
    CheckTailCheck(bytes, reading);
    return reading;
}

// A made-up game from the input; returns the journal and where each entry ends.
std::string MakeJournal(TFuzzInput& in, std::vector<size_t>& ends) {
    TJournalEncoder encoder;
    std::string bytes{TJournalEncoder::kHeader};
    ends.push_back(bytes.size());
    for (int entries = in.Take<uint8_t>(); entries > 0 && !in.Empty(); --entries) {
        switch (in.Take<uint8_t>() % 8) {
        case 0: {
            TRunSettings settings;
            for (const terzine::TSettingInfo& info : terzine::kSettings)
                settings.*info.Member = in.Take<int32_t>();
            encoder.Start(bytes, settings, in.Take<uint32_t>());
            break;
        }
        case 1:
            encoder.Reseed(bytes, in.Take<uint32_t>());
            break;
        case 2:
            encoder.SpinFileOpened(bytes, std::string(in.Take<uint8_t>() % 8, 'f'));
            break;
        case 3:
            encoder.SpinFileClosed(bytes);
            break;
        case 4: {
            const uint8_t code = in.Take<uint8_t>();
            encoder.Spin(bytes, static_cast<TSpinKind>(code % 3), (code / 3) % 37);
            break;
        }
        case 5:
            encoder.Undo(bytes);
            break;
        case 6:
            encoder.SpinFileLineSkipped(bytes);
            break;
        default:
            encoder.SettingChanged(bytes, in.Take<uint8_t>() % 5, in.Take<int32_t>());
        }
        ends.push_back(bytes.size());
    }
    return bytes;
}

void CheckDamagedGame(TFuzzInput& in) {
    std::vector<size_t> ends;
    std::string bytes = MakeJournal(in, ends);
    const std::string whole = bytes;
    size_t damageAt = bytes.size(); // entries ending here or before must survive
    switch (in.Take<uint8_t>() % 4) {
    case 0:
        break;
    case 1: // cut
        damageAt = in.Take<uint32_t>() % (bytes.size() + 1);
        bytes.resize(damageAt);
        break;
    case 2: // garbage appended: the rest of the input
        while (!in.Empty())
            bytes += static_cast<char>(in.Take<uint8_t>());
        break;
    default: // a flipped bit
        damageAt = in.Take<uint32_t>() % bytes.size();
        bytes[damageAt] = static_cast<char>(bytes[damageAt] ^ (1 << (in.Take<uint8_t>() % 8)));
    }
    const TJournalReading reading = CheckReading(bytes);
    const auto after = std::upper_bound(ends.begin(), ends.end(), damageAt);
    const size_t lastWhole = after == ends.begin() ? 0 : *(after - 1);
    Check(reading.Bytes.size() >= lastWhole);
    if (bytes == whole) Check(!reading.Damaged && reading.Bytes == whole);
    if (bytes.size() == damageAt && damageAt < whole.size())
        Check(reading.Bytes == whole.substr(0, std::max(lastWhole, ends[0])));
}

} // namespace

// The first byte picks: raw bytes read as a journal, or a made-up game's
// journal damaged as the input says.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0) {
        CheckReading(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        return 0;
    }
    TFuzzInput in(data + 1, size - 1);
    CheckDamagedGame(in);
    return 0;
}
