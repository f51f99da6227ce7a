#include "session/Journal.h"

#include "core/TextFile.h"
#include "core/Wheel.h"
#include "session/JournalFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
constexpr size_t kStartPayload = 5 * 4 + 4;
constexpr size_t kSettingPayload = 1 + 4;
constexpr int kSettingCount = std::tuple_size_v<TJournalSettings>;
// An import is written in pieces of about this size.
constexpr size_t kBatchBytes = 64 * 1024;
// Read a piece at a time, so that a damaged tail is read no further than a
// piece past the damage, however long it is.
constexpr size_t kReadChunk = 1 << 20;

// CRC-32C (Castagnoli), reflected, one table lookup a byte.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Crc(uint32_t crc, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i)
        crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint16_t Fold(uint32_t chain) {
    return static_cast<uint16_t>(chain ^ (chain >> 16));
}

uint32_t HeaderChain() {
    const auto* header = reinterpret_cast<const uint8_t*>(TJournalEncoder::kHeader.data());
    return Crc(0xFFFFFFFFu, header, TJournalEncoder::kHeader.size());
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
        const int code = tag - kFirstSpinTag;
        handler.OnSpin(static_cast<TSpinKind>(code / kNumbers), code % kNumbers);
        return true;
    }
    switch (tag) {
    case kStartTag: {
        TJournalSettings settings;
        for (int i = 0; i < kSettingCount; ++i)
            settings[i] = GetI32(p + 1 + 4 * i);
        handler.OnStart(settings, GetU32(p + 1 + 4 * kSettingCount));
        return true;
    }
    case kReseedTag:
        handler.OnReseed(GetU32(p + 1));
        return true;
    case kFileOpenedTag:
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
    default: { // kSettingTag
        const int index = p[1];
        if (index >= kSettingCount) return false;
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
        if (!payload || left < 1 + *payload + kCheckBytes) break;
        uint32_t next = chain;
        if constexpr (Verify) {
            next = Crc(chain, entry, 1 + *payload);
            if (GetU16(entry + 1 + *payload) != Fold(next)) break;
        }
        // A setting index out of range is garbage whose check happened to hold.
        if (!Dispatch(entry, handler)) break;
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
    void OnStart(const TJournalSettings&, uint32_t) { ++Entries; }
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
    if (entry[0] == kFileOpenedTag && left < 3) return true;
    const auto payload = PayloadSize(entry, left);
    return payload && left < 1 + *payload + kCheckBytes;
}

// Validates the entries that arrived after `whole`; true once the damage is
// certain, so that a file with a long damaged tail is not read to its end.
bool DamageFound(std::string_view bytes, size_t& whole, uint32_t& chain) {
    const std::string_view header = TJournalEncoder::kHeader;
    if (bytes.size() < header.size()) return !header.starts_with(bytes);
    if (!bytes.starts_with(header)) return true;
    TEntryCounter ignored;
    whole = ParseEntries<true>(bytes, whole, chain, ignored);
    return whole < bytes.size() && !IsCutShort(bytes, whole);
}

} // namespace

TJournalEncoder::TJournalEncoder() : Chain(HeaderChain()) {}

void TJournalEncoder::TagAlone(std::string& out, uint8_t tag) {
    const size_t start = out.size();
    out += static_cast<char>(tag);
    Close(out, start);
}

void TJournalEncoder::Close(std::string& out, size_t entryStart) {
    Chain = Crc(Chain, reinterpret_cast<const uint8_t*>(out.data()) + entryStart,
                out.size() - entryStart);
    PutU16(out, Fold(Chain));
}

void TJournalEncoder::Start(std::string& out, const TJournalSettings& settings, uint32_t seed) {
    const size_t start = out.size();
    out += static_cast<char>(kStartTag);
    for (int32_t value : settings)
        PutU32(out, static_cast<uint32_t>(value));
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

void TJournalReading::Replay(TJournalVisitor& visitor) const {
    uint32_t unused = 0;
    ParseEntries<false>(Bytes, TJournalEncoder::kHeader.size(), unused, visitor);
}

TJournalReading ReadJournal(std::string bytes) {
    TJournalReading reading;
    reading.FileSize = bytes.size();
    reading.Chain = HeaderChain();
    if (!bytes.starts_with(TJournalEncoder::kHeader)) {
        reading.Bytes = TJournalEncoder::kHeader;
        reading.Damaged = true;
        return reading;
    }
    TEntryCounter counter;
    const size_t end =
        ParseEntries<true>(bytes, TJournalEncoder::kHeader.size(), reading.Chain, counter);
    reading.Damaged = end < bytes.size();
    bytes.resize(end);
    reading.Bytes = std::move(bytes);
    reading.Entries = counter.Entries;
    reading.Spins = counter.Spins;
    reading.Undos = counter.Undos;
    return reading;
}

TJournalReading ReadJournalFd(int fd, const std::string& name) {
    std::string bytes;
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    size_t whole = TJournalEncoder::kHeader.size();
    uint32_t chain = HeaderChain();
    int error = 0;
    for (off_t offset = 0;;) {
        const size_t old = bytes.size();
        bytes.resize(old + kReadChunk);
        const ssize_t got = ::pread(fd, bytes.data() + old, kReadChunk, offset);
        const int readError = errno;
        bytes.resize(old + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0 && readError == EINTR) continue;
        if (got < 0) error = readError;
        if (got <= 0 || DamageFound(bytes, whole, chain)) break;
        offset += got;
    }
    TJournalReading reading = ReadJournal(std::move(bytes));
    if (sized) reading.FileSize = std::max(reading.FileSize, static_cast<uint64_t>(info.st_size));
    reading.Damaged = reading.Damaged || reading.FileSize > reading.Bytes.size();
    if (error != 0) {
        reading.Damaged = true;
        reading.Problem = TIoError(name, error).what();
    }
    return reading;
}

TJournalReading ReadJournalFile(const std::string& path) {
    const TFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        TJournalReading reading = ReadJournal(std::string());
        reading.Problem = TIoError(path, errno).what();
        return reading;
    }
    return ReadJournalFd(file.Get(), path);
}

TJournalWriter::TJournalWriter(const std::string& folder, const TJournalReading* continued)
    : Encoder(continued ? TJournalEncoder(continued->Chain) : TJournalEncoder()),
      LastSync(TJournalClock::now()) {
    try {
        TLockedJournal journal = CreateJournal(
            folder, continued ? std::string_view(continued->Bytes) : TJournalEncoder::kHeader);
        FilePath = std::move(journal.Path);
        Fd = journal.File.Release();
        Unsynced = true;
    } catch (const TIoError& error) {
        Failure = error.what();
    }
}

TJournalWriter::~TJournalWriter() {
    if (Fd >= 0) ::close(Fd);
}

void TJournalWriter::Fail(const std::string& what, int error) {
    if (Failure.empty()) Failure = FilePath + ": " + what + ": " + std::strerror(error);
}

// One write(2) for the entries in Pending; a short write is continued, and a
// failure cuts the file back to its last whole entry so that it stays a
// clean journal of the game so far.
void TJournalWriter::Append(std::string_view bytes) {
    if (!Protected()) return;
    const off_t before = ::lseek(Fd, 0, SEEK_CUR);
    while (!bytes.empty()) {
        const ssize_t written = ::write(Fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            Fail("cannot write", written < 0 ? errno : ENOSPC);
            if (before >= 0 && ::ftruncate(Fd, before) == 0) ::lseek(Fd, before, SEEK_SET);
            return;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    Unsynced = true;
}

void TJournalWriter::Flush() {
    Append(Pending);
    Pending.clear();
}

void TJournalWriter::Start(const TJournalSettings& settings, uint32_t seed) {
    Encoder.Start(Pending, settings, seed);
    Flush();
}

void TJournalWriter::Reseed(uint32_t seed) {
    Encoder.Reseed(Pending, seed);
    Flush();
}

void TJournalWriter::SpinFileOpened(std::string_view path) {
    if (!Encoder.SpinFileOpened(Pending, path) && Protected())
        Fail("cannot record the spin file", ENAMETOOLONG);
    Flush();
}

void TJournalWriter::SpinFileClosed() {
    Encoder.SpinFileClosed(Pending);
    Flush();
}

void TJournalWriter::SpinFileLineSkipped() {
    Encoder.SpinFileLineSkipped(Pending);
    Flush();
}

void TJournalWriter::Spin(TSpinKind kind, int32_t number) {
    Encoder.Spin(Pending, kind, number);
    Flush();
}

void TJournalWriter::Spins(std::span<const TJournalSpin> spins) {
    for (const TJournalSpin& spin : spins) {
        Encoder.Spin(Pending, spin.Kind, spin.Number);
        if (Pending.size() >= kBatchBytes) Flush();
    }
    Flush();
}

void TJournalWriter::Undo() {
    Encoder.Undo(Pending);
    Flush();
}

void TJournalWriter::SettingChanged(int index, int32_t value) {
    Encoder.SettingChanged(Pending, index, value);
    Flush();
}

void TJournalWriter::SyncIfDue(TJournalClock::time_point now) {
    if (Unsynced && now - LastSync >= std::chrono::seconds(1)) Sync();
}

void TJournalWriter::Sync() {
    if (!Unsynced || !Protected()) return;
    LastSync = TJournalClock::now();
    if (::fdatasync(Fd) != 0) return Fail("cannot sync", errno);
    // The new file's name must survive a power cut as well as its bytes.
    if (!FolderSynced) {
        const auto slash = FilePath.find_last_of('/');
        const TFd folder(
            ::open(FilePath.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() >= 0 && ::fsync(folder.Get()) == 0) FolderSynced = true;
    }
    Unsynced = false;
}

void TJournalWriter::Finish() {
    if (Fd < 0) return;
    // Removed while still locked, so no other program takes it up meanwhile.
    ::unlink(FilePath.c_str());
    ::close(Fd);
    Fd = -1;
    Unsynced = false;
}

std::optional<std::string> TJournalWriter::TakeFailure() {
    if (Failure.empty() || FailureTaken) return std::nullopt;
    FailureTaken = true;
    return Failure;
}

} // namespace terzine
