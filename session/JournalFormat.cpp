/*
 * Turns game events into checked entries and parses such bytes back into handler calls. Encoder
 * methods append one entry to the caller's string and finish in Close, which advances Chain and
 * writes its folded value. ParseEntries reads: PayloadSize measures an entry, the check is
 * compared, and Dispatch decodes it. ReadJournal runs that with a counter to find where good
 * entries end, and Replay walks the kept bytes again for a visitor. Both sides must start from
 * HeaderChain and take entries in the same order, since a check depends on everything before it.
 */
#include "session/JournalFormat.h"

#include "core/Wheel.h"
#include "core/Crc32c.h"

#include <optional>

namespace terzine {
namespace {

constexpr uint8_t kFirstSpinTag = 1;
constexpr int32_t kNumbers = kWheelNumbers;
constexpr uint8_t kLastSpinTag = kFirstSpinTag + 3 * kNumbers - 1; // 111
constexpr uint8_t kStartTag = 0x80;
constexpr uint8_t kReseedTag = 0x81;
constexpr uint8_t kFileOpenedTag = 0x82;
constexpr uint8_t kFileClosedTag = 0x83;
constexpr uint8_t kUndoTag = 0x84;
constexpr uint8_t kSettingTag = 0x85;
constexpr uint8_t kLineSkippedTag = 0x86;

constexpr size_t kCheckBytes = 2;
// Journals already written hold five settings a start: another row in the
// settings table needs a new version of the format.
static_assert(kSettingCount == 5);
constexpr size_t kStartPayload = kSettingCount * 4 + 4;
constexpr size_t kSettingPayload = 1 + 4;
// The cast keeps the low 16 bits of the xor: 0x12345678 gives 0x5678 ^ 0x1234 = 0x444C.
uint16_t Fold(uint32_t chain) {
    return static_cast<uint16_t>(chain ^ (chain >> 16));
}

uint32_t HeaderChain() {
    const auto* header = reinterpret_cast<const uint8_t*>(TJournalEncoder::kHeader.data());
    return Crc32cUpdate(kCrc32cStart, header, TJournalEncoder::kHeader.size());
}

void PutU16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void PutU32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetU32(const uint8_t* p) {
    // Bytes are widened before shifting, because a plain byte promotes to signed int and a high
    // bit shifted by 24 would reach its sign.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

int32_t GetI32(const uint8_t* p) {
    return static_cast<int32_t>(GetU32(p));
}

// The payload length of the entry at `p` (of `left` bytes, at least one), or
// nothing when its tag is unknown or its length does not fit in `left`.
[[gnu::always_inline]] inline std::optional<size_t> PayloadSize(const uint8_t* p, size_t left) {
    const uint8_t tag = p[0];
    if (tag >= kFirstSpinTag && tag <= kLastSpinTag) return 0;
    switch (tag) {
    case kStartTag:
        return kStartPayload;
    case kReseedTag:
        return 4;
    case kFileOpenedTag:
        if (left < 3) return std::nullopt;
        // The two length bytes count as payload, so a 5-byte path gives 7 and the whole entry
        // takes 1 + 7 + 2 = 10 bytes.
        return 2 + size_t{GetU16(p + 1)};
    case kFileClosedTag:
    case kUndoTag:
    case kLineSkippedTag:
        return 0;
    case kSettingTag:
        return kSettingPayload;
    default:
        return std::nullopt;
    }
}

// Hands the entry at `p` (whole and checked) to `handler`; false when its
// contents are out of range.
template <typename Handler> bool Dispatch(const uint8_t* p, Handler& handler) {
    const uint8_t tag = p[0];
    if (tag >= kFirstSpinTag && tag <= kLastSpinTag) {
        // Reverses the sum in TJournalEncoder::Spin: tag 42 gives code 41, so kind 1 and number 4.
        const int code = tag - kFirstSpinTag;
        handler.OnSpin(static_cast<TSpinKind>(code / kNumbers), code % kNumbers);
        return true;
    }
    switch (tag) {
    case kStartTag: {
        TRunSettings settings;
        for (size_t i = 0; i < kSettingCount; ++i)
            settings.*kSettings[i].Member = GetI32(p + 1 + 4 * i);
        handler.OnStart(settings, GetU32(p + 1 + 4 * kSettingCount));
        return true;
    }
    case kReseedTag:
        handler.OnReseed(GetU32(p + 1));
        return true;
    case kFileOpenedTag:
        // The view points into the journal's own bytes, so a handler that needs the path after
        // those bytes are gone must copy it.
        handler.OnSpinFileOpened(
            std::string_view(reinterpret_cast<const char*>(p + 3), GetU16(p + 1)));
        return true;
    case kFileClosedTag:
        handler.OnSpinFileClosed();
        return true;
    case kUndoTag:
        handler.OnUndo();
        return true;
    case kLineSkippedTag:
        handler.OnSpinFileLineSkipped();
        return true;
    // ParseEntries gets here only with tags PayloadSize accepted, so the setting tag is the one
    // left. A new tag needs a case in both switches, or it would be decoded as a setting.
    default: { // kSettingTag
        const int index = p[1];
        if (static_cast<size_t>(index) >= kSettingCount) return false;
        handler.OnSettingChanged(index, GetI32(p + 2));
        return true;
    }
    }
}

// Walks the entries after the header; returns where the whole entries end,
// with `chain` the check chain there. Without Verify the checks are not
// computed: bytes already validated replay in half the time.
template <bool Verify, typename Handler>
size_t ParseEntries(std::string_view bytes, size_t pos, uint32_t& chain, Handler& handler) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    while (pos < size) {
        const uint8_t* entry = data + pos;
        const size_t left = size - pos;
        const auto payload = PayloadSize(entry, left);
        // The length test comes before the check is read, which keeps GetU16 and Dispatch inside
        // the buffer.
        if (!payload || left < 1 + *payload + kCheckBytes) break;
        uint32_t next = chain;
        if constexpr (Verify) {
            next = Crc32cUpdate(chain, entry, 1 + *payload);
            if (GetU16(entry + 1 + *payload) != Fold(next)) break;
        }
        // A setting index out of range is garbage whose check happened to hold.
        if (!Dispatch(entry, handler)) break;
        // Chain and position move together, and only once the entry is accepted. On a break they
        // still describe the end of the last good entry, from which a later call or an encoder can
        // continue.
        chain = next;
        pos += 1 + *payload + kCheckBytes;
    }
    return pos;
}

// Counts the entries of a validation pass.
struct TEntryCounter {
    uint64_t Entries = 0;
    uint64_t Spins = 0;
    uint64_t Undos = 0;
    void OnStart(const TRunSettings&, uint32_t) { ++Entries; }
    void OnReseed(uint32_t) { ++Entries; }
    void OnSpinFileOpened(std::string_view) { ++Entries; }
    void OnSpinFileClosed() { ++Entries; }
    void OnSpinFileLineSkipped() { ++Entries; }
    void OnSpin(TSpinKind, int32_t) {
        ++Entries;
        ++Spins;
    }
    void OnUndo() {
        ++Entries;
        ++Undos;
    }
    void OnSettingChanged(int, int32_t) { ++Entries; }
};

// Whether the entry at `pos` has only partly arrived: more bytes could
// still make it whole.
bool IsCutShort(std::string_view bytes, size_t pos) {
    const auto* entry = reinterpret_cast<const uint8_t*>(bytes.data()) + pos;
    const size_t left = bytes.size() - pos;
    // PayloadSize returns nothing both for an unknown tag and for a path length not yet here; only
    // the second can still be completed, so it is told apart first.
    if (entry[0] == kFileOpenedTag && left < 3) return true;
    const auto payload = PayloadSize(entry, left);
    return payload && left < 1 + *payload + kCheckBytes;
}

} // namespace

TJournalEncoder::TJournalEncoder() : Chain(HeaderChain()) {}

void TJournalEncoder::TagAlone(std::string& out, uint8_t tag) {
    const size_t start = out.size();
    out += static_cast<char>(tag);
    Close(out, start);
}

// The start is an index, not a pointer, since appending may reallocate the string. The chain must
// be updated before the check is appended, because the check does not cover itself. Once Chain has
// advanced, the entry must reach the journal: leaving it out would make the checks after it fail.
void TJournalEncoder::Close(std::string& out, size_t entryStart) {
    Chain = Crc32cUpdate(Chain, reinterpret_cast<const uint8_t*>(out.data()) + entryStart,
                         out.size() - entryStart);
    PutU16(out, Fold(Chain));
}

void TJournalEncoder::Start(std::string& out, const TRunSettings& settings, uint32_t seed) {
    const size_t start = out.size();
    out += static_cast<char>(kStartTag);
    // The table's order fixes the layout, and Dispatch reads by the same order. Negative values
    // survive the unsigned cast: -1 is stored as four 0xFF bytes and GetI32 restores it.
    for (const TSettingInfo& info : kSettings)
        PutU32(out, static_cast<uint32_t>(settings.*info.Member));
    PutU32(out, seed);
    Close(out, start);
}

void TJournalEncoder::Reseed(std::string& out, uint32_t seed) {
    const size_t start = out.size();
    out += static_cast<char>(kReseedTag);
    PutU32(out, seed);
    Close(out, start);
}

bool TJournalEncoder::SpinFileOpened(std::string& out, std::string_view path) {
    // A longer size would wrap in the 16-bit length, 65536 becoming 0. Returning here leaves Chain
    // untouched too, so the next entry still follows on correctly.
    if (path.size() > kMaxPathBytes) return false;
    const size_t start = out.size();
    out += static_cast<char>(kFileOpenedTag);
    PutU16(out, static_cast<uint16_t>(path.size()));
    out += path;
    Close(out, start);
    return true;
}

void TJournalEncoder::SpinFileClosed(std::string& out) {
    TagAlone(out, kFileClosedTag);
}

void TJournalEncoder::SpinFileLineSkipped(std::string& out) {
    TagAlone(out, kLineSkippedTag);
}

void TJournalEncoder::Spin(std::string& out, TSpinKind kind, int32_t number) {
    // Kind 2 and number 36 give 1 + 74 + 36 = 111, the last spin tag. The number must be within
    // 0..36: kind 0 with 37 would give tag 38, which reads back as kind 1, number 0.
    TagAlone(out, static_cast<uint8_t>(kFirstSpinTag + static_cast<int>(kind) * kNumbers + number));
}

void TJournalEncoder::Undo(std::string& out) {
    TagAlone(out, kUndoTag);
}

void TJournalEncoder::SettingChanged(std::string& out, int index, int32_t value) {
    const size_t start = out.size();
    out += static_cast<char>(kSettingTag);
    out += static_cast<char>(index);
    PutU32(out, static_cast<uint32_t>(value));
    Close(out, start);
}

// Relies on Bytes having been cut by ReadJournal, as no check is compared here. A reading with
// empty Bytes makes no calls, since the start position is already past the end.
void TJournalReading::Replay(TJournalVisitor& visitor) const {
    uint32_t unused = 0;
    ParseEntries<false>(Bytes, TJournalEncoder::kHeader.size(), unused, visitor);
}

TJournalReading ReadJournal(std::string bytes) {
    TJournalReading reading;
    reading.FileSize = bytes.size();
    reading.Chain = HeaderChain();
    if (!bytes.starts_with(TJournalEncoder::kHeader)) {
        // The bare header matches the Chain set above, so the reading is still consistent: Replay
        // finds no entries and an encoder can continue from it. Empty input ends here too, as
        // damaged.
        reading.Bytes = TJournalEncoder::kHeader;
        reading.Damaged = true;
        return reading;
    }
    TEntryCounter counter;
    const size_t end =
        ParseEntries<true>(bytes, TJournalEncoder::kHeader.size(), reading.Chain, counter);
    // Compared before the resize drops the tail. A header, two spins and one stray byte make 15
    // bytes: end is 14, so Damaged is set, Bytes keeps 14 and FileSize stays 15.
    reading.Damaged = end < bytes.size();
    bytes.resize(end);
    reading.Bytes = std::move(bytes);
    reading.Entries = counter.Entries;
    reading.Spins = counter.Spins;
    reading.Undos = counter.Undos;
    return reading;
}

TJournalTailCheck::TJournalTailCheck()
    : Whole(TJournalEncoder::kHeader.size()), Chain(HeaderChain()) {}

bool TJournalTailCheck::DamageFound(std::string_view bytes) {
    const std::string_view header = TJournalEncoder::kHeader;
    // Too few bytes to judge the header are accepted while they match its beginning: nothing or
    // "TZJ" may still grow into it, "TZX" cannot.
    if (bytes.size() < header.size()) return !header.starts_with(bytes);
    if (!bytes.starts_with(header)) return true;
    TEntryCounter ignored;
    // Resumes at the stored position and chain, so entries accepted by earlier calls are not
    // parsed again; the bytes before Whole must therefore stay the same between calls.
    Whole = ParseEntries<true>(bytes, Whole, Chain, ignored);
    // With Whole at 14 and 16 bytes present, a spin tag and one check byte are merely cut short,
    // giving false. If the 17th byte completes a wrong check, the result is true.
    return Whole < bytes.size() && !IsCutShort(bytes, Whole);
}

} // namespace terzine
