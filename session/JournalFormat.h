#pragma once

// The journal's bytes, apart from any file: what an entry looks like, how
// the checks chain, and where a damaged tail begins. Pure functions over
// bytes, so that the format can be fuzzed and tested without a disk, and the
// file writer and reader share one definition of it.

#include "core/RunSettings.h"
#include "input/SpinHistory.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace terzine {

// Format, integers little-endian:
//   header   8 bytes "TZJRNL" 0x01 '\n' (magic and version)
//   entries  one after another: a tag byte, the tag's payload, a 2-byte check
//     tag 1..111  a spin; tag - 1 = kind * 37 + number (kind as TSpinKind)
//     tag 0x80    a game starts: the five settings (5 x int32, in the order of
//                 kSettings), the generator's seed (uint32)
//     tag 0x81    the generator is reseeded: the new seed (uint32)
//     tag 0x82    a spin file is opened: the path's length (uint16), its bytes
//     tag 0x83    the spin file is closed
//     tag 0x84    the newest spin is undone
//     tag 0x85    a setting changes: its row of kSettings (uint8, 0..4), its
//                 value (int32)
//     tag 0x86    a line of the spin file held no spin (its place in the file)
//   The check is a CRC-32C register (initial inversion, no final one) chained
//   through the header and then the tag and payload bytes of every entry,
//   folded to 16 bits (low half xor high half). Chaining makes a copy of
//   earlier entries fail as well as random bytes; a spin costs 3 bytes.
//   Tags 0x00 and 0xFF are never used, so a tail of zeros or of erased
//   blocks is refused at its first byte whatever the check says.
// A reader keeps the whole entries before the first byte that breaks this
// format (a cut entry, an unknown tag, a wrong check, a setting index out of
// range) and reports the rest as damaged.

struct TJournalSpin {
    TSpinKind Kind;
    int32_t Number; // 0..36
};

// What a journal holds, entry by entry, in the order written.
class TJournalVisitor {
  public:
    virtual ~TJournalVisitor() = default;
    virtual void OnStart(const TRunSettings& settings, uint32_t seed) = 0;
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

    void Start(std::string& out, const TRunSettings& settings, uint32_t seed);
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

// Follows a journal that arrives a piece at a time, so that a reader stops
// at the first piece past certain damage instead of reading a long damaged
// tail to its end.
class TJournalTailCheck {
  public:
    TJournalTailCheck();
    // `bytes` is everything arrived so far, the earlier pieces included.
    // True once it holds damage that no further byte could mend; false while
    // it is whole or its last entry may only be cut short.
    bool DamageFound(std::string_view bytes);

  private:
    size_t Whole; // where the whole, checked entries end
    uint32_t Chain;
};

} // namespace terzine
