#pragma once

#include "input/SpinHistory.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace terzine {

// The journal of a session: everything needed to rebuild its games exactly,
// appended while they are played, so that a killed program loses no listed
// spin and a power cut loses at most the last second.
//
// Format, integers little-endian:
//   header   8 bytes "TZJRNL" 0x01 '\n' (magic and version)
//   entries  one after another: a tag byte, the tag's payload, a 2-byte check
//     tag 1..111  a spin; tag - 1 = kind * 37 + number (kind as TSpinKind)
//     tag 0x80    a game starts: the five settings (5 x int32, in the order of
//                 TJournalSettings), the generator's seed (uint32)
//     tag 0x81    the generator is reseeded: the new seed (uint32)
//     tag 0x82    a spin file is opened: the path's length (uint16), its bytes
//     tag 0x83    the spin file is closed
//     tag 0x84    the newest spin is undone
//     tag 0x85    a setting changes: its index (uint8, 0..4), its value (int32)
//     tag 0x86    a line of the spin file held no spin (its place in the file)
//   The check is a CRC-32C chained through the tag and payload bytes of every
//   entry since the header, folded to 16 bits. Chaining makes a copy of
//   earlier entries fail as well as random bytes; a spin costs 3 bytes.
//   Tags 0x00 and 0xFF are never used, so a tail of zeros or of erased
//   blocks is refused at its first byte whatever the check says.
// A reader keeps the whole entries before the first byte that breaks this
// format (a cut entry, an unknown tag, a wrong check, a setting index out of
// range) and reports the rest as damaged.

// The five settings, in the settings file's order: stop win, stop loss, base
// stake, stake cap, risk level.
using TJournalSettings = std::array<int32_t, 5>;

struct TJournalSpin {
    TSpinKind Kind;
    int32_t Number; // 0..36
};

// What a journal holds, entry by entry, in the order written.
class TJournalVisitor {
  public:
    virtual ~TJournalVisitor() = default;
    virtual void OnStart(const TJournalSettings& settings, uint32_t seed) = 0;
    virtual void OnReseed(uint32_t seed) = 0;
    virtual void OnSpinFileOpened(std::string_view path) = 0;
    virtual void OnSpinFileClosed() = 0;
    virtual void OnSpinFileLineSkipped() = 0;
    virtual void OnSpin(TSpinKind kind, int32_t number) = 0;
    virtual void OnUndo() = 0;
    virtual void OnSettingChanged(int index, int32_t value) = 0;
};

// Turns entries into the journal's bytes, keeping the check chain.
class TJournalEncoder {
  public:
    static constexpr std::string_view kHeader{"TZJRNL\x01\n", 8};
    static constexpr size_t kMaxPathBytes = 0xFFFF;

    TJournalEncoder();
    // Continues after the entries whose chain ends at `chain`.
    explicit TJournalEncoder(uint32_t chain) : Chain(chain) {}

    void Start(std::string& out, const TJournalSettings& settings, uint32_t seed);
    void Reseed(std::string& out, uint32_t seed);
    // False, writing nothing, for a path longer than kMaxPathBytes.
    bool SpinFileOpened(std::string& out, std::string_view path);
    void SpinFileClosed(std::string& out);
    void SpinFileLineSkipped(std::string& out);
    void Spin(std::string& out, TSpinKind kind, int32_t number);
    void Undo(std::string& out);
    void SettingChanged(std::string& out, int index, int32_t value);

    uint32_t ChainValue() const { return Chain; }

  private:
    // An entry that is its tag alone.
    void TagAlone(std::string& out, uint8_t tag);
    void Close(std::string& out, size_t entryStart);
    uint32_t Chain;
};

// A journal read back: its whole entries and what became of the rest.
struct TJournalReading {
    std::string Bytes;     // the header and the whole entries, exactly as written
    uint64_t FileSize = 0; // bytes found, damaged ones included
    uint64_t Entries = 0;
    uint64_t Spins = 0; // spin entries; undos are counted apart
    uint64_t Undos = 0;
    bool Damaged = false; // bytes after the last whole entry, no header, or unreadable
    std::string Problem;  // why the file could not be read, if it could not
    uint32_t Chain = 0;   // the check chain after the last whole entry

    // Hands the whole entries to `visitor`, in order.
    void Replay(TJournalVisitor& visitor) const;
};

// Validates `bytes`; whatever follows the last whole entry is cut off.
TJournalReading ReadJournal(std::string bytes);
// Never throws: an unreadable file reads as a damaged journal with its
// Problem set, and keeps the whole entries read before the failure.
TJournalReading ReadJournalFile(const std::string& path);
// The same from an open file, read from its start.
TJournalReading ReadJournalFd(int fd, const std::string& name);

using TJournalClock = std::chrono::steady_clock;

// Appends a session's entries to a journal file of its own, one write(2) an
// entry, so that every listed spin is in the kernel once it is listed. The
// file is synced only when asked. A failure (read-only folder, full disk)
// never reaches the game: the writer goes quiet, keeps its first error for
// the caller to show once, and the game plays on unprotected.
class TJournalWriter {
  public:
    // Makes a journal in `folder` (creating the folder), locked for this
    // process's life. With `continued`, the journal starts with that one's
    // whole entries, so a restored game goes on where it stopped; the
    // restored entries themselves are not written again.
    explicit TJournalWriter(const std::string& folder, const TJournalReading* continued = nullptr);
    // Closes without removing: only a normal exit (Finish) removes the journal.
    ~TJournalWriter();
    TJournalWriter(const TJournalWriter&) = delete;
    TJournalWriter& operator=(const TJournalWriter&) = delete;

    void Start(const TJournalSettings& settings, uint32_t seed);
    void Reseed(uint32_t seed);
    void SpinFileOpened(std::string_view path);
    void SpinFileClosed();
    void SpinFileLineSkipped();
    void Spin(TSpinKind kind, int32_t number);
    // Many spins listed at once (an import): large writes instead of one each.
    void Spins(std::span<const TJournalSpin> spins);
    void Undo();
    void SettingChanged(int index, int32_t value);

    // Syncs when something is unsynced and the last sync is a second old.
    // The caller calls it after entries and from a timer while SyncPending.
    void SyncIfDue(TJournalClock::time_point now);
    // Syncs now (the window loses focus).
    void Sync();
    bool SyncPending() const { return Unsynced; }

    // A normal exit: removes the journal and releases its lock.
    void Finish();

    // False once anything failed: later entries are no longer kept.
    bool Protected() const { return Fd >= 0 && Failure.empty(); }
    // The first failure, once; nothing afterwards or while all is well.
    std::optional<std::string> TakeFailure();
    const std::string& Path() const { return FilePath; }

  private:
    void Append(std::string_view bytes);
    void Fail(const std::string& what, int error);
    void Flush();

    std::string FilePath;
    int Fd = -1;
    TJournalEncoder Encoder;
    std::string Pending; // the entry being written; reused to spare allocations
    bool Unsynced = false;
    bool FolderSynced = false;
    TJournalClock::time_point LastSync;
    std::string Failure;
    bool FailureTaken = false;
};

} // namespace terzine
