/*
 * Holds the journal to two promises: entries written come back unchanged, and reading stops at the
 * first byte that does not fit, keeping the whole entries before it. Most of the tests play the
 * same small game, either on a TJournalWriter, which makes a file, or on TEntryBytes, which makes
 * the bytes in memory. They then damage, cut or extend those bytes, read them back and compare the
 * entries as lines of text with kSmallGameLines. The later tests turn to the writer itself:
 * continuing a restored game, when a sync is due, and what happens once the disk refuses a write.
 */
#include "session/Journal.h"

#include "support/FileSizeLimit.h"
#include "support/UnprivilegedTest.h"
#include "tests/session/JournalTestSupport.h"
#include "tests/unit/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <random>

namespace terzine {
namespace {

using test::kSmallGameLines;
using test::LinesOf;
using test::PlaySmallGame;
using test::ReadBytes;
using test::TEntryBytes;
using test::TTempDir;
using test::WriteBytes;

// Built by the encoder alone, with no writer or file, so it can serve as the expected content of a
// writer's file as well as the raw material to damage.
std::string SmallGameBytes() {
    TEntryBytes game;
    PlaySmallGame(game);
    return game.Journal();
}

TEST(JournalTest, EveryEntryComesBackAsWritten) {
    TTempDir dir;
    const std::string longPath(TJournalEncoder::kMaxPathBytes, 'p');
    // Paths are kept as bytes: one that is not valid UTF-8, a control character and a newline must
    // all come back untouched.
    const std::string oddPath("/a\xff\x01\n/b", 7);
    std::string path;
    {
        // The writer lives only in this block, so the file is read after it is gone. Its path has
        // to be copied out before the block ends.
        TJournalWriter writer(dir.Path("state"));
        // Settings are signed and seeds unsigned, so both ends of each range are written: the
        // smallest and largest int32_t here, seed 0 here and 4294967295 in the reseed below.
        writer.Start({INT32_MIN, INT32_MAX, 0, -1, 10}, 0);
        writer.Reseed(UINT32_MAX);
        for (TSpinKind kind : {TSpinKind::Drawn, TSpinKind::FromFile, TSpinKind::Manual}) {
            writer.Spin(kind, 0);
            writer.Spin(kind, 36);
        }
        writer.SpinFileOpened("");
        writer.SpinFileOpened(oddPath);
        writer.SpinFileOpened(longPath);
        writer.SpinFileClosed();
        writer.SpinFileLineSkipped();
        writer.Undo();
        // 0 and 4 are the first and last indexes of the five settings.
        writer.SettingChanged(0, INT32_MIN);
        writer.SettingChanged(4, INT32_MAX);
        EXPECT_TRUE(writer.Protected());
        path = writer.Path();
    }
    const TJournalReading reading = ReadJournalFile(path);
    const std::vector<std::string> expected = {"start -2147483648 2147483647 0 -1 10 seed 0",
                                               "reseed 4294967295",
                                               "drawn 0",
                                               "drawn 36",
                                               "file 0",
                                               "file 36",
                                               "manual 0",
                                               "manual 36",
                                               "open ",
                                               "open " + oddPath,
                                               "open " + longPath,
                                               "close",
                                               "skip",
                                               "undo",
                                               "set 0 -2147483648",
                                               "set 4 2147483647"};
    EXPECT_EQ(LinesOf(reading), expected);
    EXPECT_FALSE(reading.Damaged);
    EXPECT_EQ(reading.Problem, "");
    EXPECT_EQ(reading.Entries, expected.size());
    // Three kinds times the two end numbers, 0 and 36, make 6. The undo is counted apart and takes
    // nothing off the spins.
    EXPECT_EQ(reading.Spins, 6u);
    EXPECT_EQ(reading.Undos, 1u);
}

TEST(JournalTest, WriterWritesWhatTheEncoderMakesAndASpinTakesThreeBytes) {
    TTempDir dir;
    TJournalWriter writer(dir.Path("state"));
    PlaySmallGame(writer);
    // The file is read with the writer still open and no Sync called, so entries must reach the
    // file as they are written. Holding them back in the program's memory would fail here.
    EXPECT_EQ(ReadBytes(writer.Path()), SmallGameBytes());

    const size_t before = ReadBytes(writer.Path()).size();
    // A batch must cost no more than single spins: 1000 of them add exactly 3000 bytes.
    const std::vector<TJournalSpin> spins(1000, {TSpinKind::FromFile, 9});
    writer.Spins(spins);
    EXPECT_EQ(ReadBytes(writer.Path()).size() - before, 3 * spins.size());
}

// Every cut of a small game's journal keeps exactly the entries wholly
// before it, and is damaged unless it falls between entries.
TEST(JournalTest, CutAtEveryByteKeepsTheWholeEntriesBeforeIt) {
    TEntryBytes game;
    PlaySmallGame(game);
    const std::string bytes = game.Journal();
    // ends[k] is the size of a journal holding k whole entries, so ends[0] is the header alone.
    std::vector<size_t> ends = {TJournalEncoder::kHeader.size()};
    for (const std::string& entry : game.Entries)
        ends.push_back(ends.back() + entry.size());

    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const TJournalReading reading = ReadJournal(bytes.substr(0, cut));
        // Counts the ends at or before the cut, the header's included, hence one less for the
        // entries. With a header of H bytes and a first entry of A, a cut at H + A + 2 falls
        // inside the 3-byte second entry: whole is 2 and one entry is kept. A cut inside the
        // header gives 0, which must not be decremented.
        const auto whole = std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin();
        const size_t entries = whole == 0 ? 0 : static_cast<size_t>(whole) - 1;
        // A cut at 0 is no boundary, so an empty journal counts as damaged, while a header with no
        // entries does not.
        const bool atBoundary = std::find(ends.begin(), ends.end(), cut) != ends.end();
        EXPECT_EQ(LinesOf(reading), std::vector<std::string>(kSmallGameLines.begin(),
                                                             kSmallGameLines.begin() + entries));
        EXPECT_EQ(reading.Entries, entries);
        EXPECT_EQ(reading.Damaged, !atBoundary);
        EXPECT_EQ(reading.FileSize, cut);
        // Even when the header itself is cut, Bytes holds a full one, so what a reading keeps is a
        // well-formed journal in every case.
        EXPECT_EQ(reading.Bytes, whole == 0 ? std::string(TJournalEncoder::kHeader)
                                            : bytes.substr(0, ends[entries]));
    }
}

// The standard fixes the sequence mt19937 gives for a seed, so a failing case fails again with the
// same bytes. The cast keeps the low 8 bits of each number.
std::string RandomBytes(uint32_t seed, size_t size) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

TEST(JournalTest, GarbageAppendedIsNeverTakenForEntries) {
    const std::string game = SmallGameBytes();
    const std::string entries = game.substr(TJournalEncoder::kHeader.size());
    // A valid journal of a different game: a start and one spin of every number from 0 to 36. Its
    // entries are sound where they stand, and must still be refused after the small game's.
    TEntryBytes other;
    other.Start({20, 10, 10, 10, 10}, 1);
    for (int n = 0; n <= 36; ++n)
        other.Spin(TSpinKind::Drawn, n);
    // The small game ends with a spin, which takes 3 bytes. Those bytes are accepted in their own
    // place and must be refused when repeated right after it, so an entry's validity has to depend
    // on what comes before it.
    const std::string lastSpin = entries.substr(entries.size() - 3);
    struct TCase {
        const char* Name;
        std::string Garbage;
    };
    const std::vector<TCase> cases = {
        {"a zero byte", std::string(1, '\0')},
        {"zeros, as a power cut leaves", std::string(4096, '\0')},
        {"erased bytes", std::string(64, '\xff')},
        {"text", "17\r\n0\r\n36\r\n"},
        {"a spin tag with a zero check", std::string("\x05\x00\x00", 3)},
        {"the last spin again", lastSpin},
        {"the game's entries again", entries},
        {"another game's entries", other.Journal().substr(TJournalEncoder::kHeader.size())},
        {"another journal, header and all", other.Journal()},
        {"random bytes 1", RandomBytes(1, 1000)},
        {"random bytes 2", RandomBytes(2, 1000)},
        {"random bytes 3", RandomBytes(3, 3)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TJournalReading reading = ReadJournal(game + c.Garbage);
        EXPECT_EQ(LinesOf(reading), kSmallGameLines);
        EXPECT_TRUE(reading.Damaged);
        EXPECT_EQ(reading.Bytes, game);
        EXPECT_EQ(reading.FileSize, game.size() + c.Garbage.size());
    }
}

// A flipped bit anywhere stops the reading at or before its entry: what
// comes back is a true beginning of the game, never a changed entry.
TEST(JournalTest, FlippedBitStopsTheReadingAtItsEntry) {
    const std::string game = SmallGameBytes();
    for (size_t byte = 0; byte < game.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string bytes = game;
            bytes[byte] = static_cast<char>(bytes[byte] ^ (1 << bit));
            const TJournalReading reading = ReadJournal(bytes);
            const std::vector<std::string> lines = LinesOf(reading);
            ASSERT_TRUE(reading.Damaged) << "byte " << byte << " bit " << bit;
            // An entry holding the flipped byte starts at or before it, so the bytes kept cannot
            // reach past that byte. A flip inside the header is the exception: Bytes is then the
            // header alone, which is longer than the flip's position.
            const size_t atMost = std::max(byte, TJournalEncoder::kHeader.size());
            ASSERT_LE(reading.Bytes.size(), atMost) << "byte " << byte << " bit " << bit;
            // Only as many expected lines are compared as came back, which makes this a test for a
            // true beginning. It needs no more lines than kSmallGameLines has, since equal does
            // not check the second range's end.
            ASSERT_TRUE(std::equal(lines.begin(), lines.end(), kSmallGameLines.begin()));
        }
    }
}

TEST(JournalTest, UnreadableFileReadsAsAnEmptyDamagedJournal) {
    TTempDir dir;
    const std::string folder = dir.Path("folder");
    std::filesystem::create_directory(folder);
    WriteBytes(dir.Path("other-format"), "REVISIONE = 1\r\n");
    WriteBytes(dir.Path("empty"), "");
    struct TCase {
        const char* Name;
        std::string Path;
        // Whether a message is expected: yes when the file could not be read at all, no when its
        // bytes were read but are not a journal. Both read as damaged, with a lone header in
        // Bytes.
        bool Problem;
    };
    const TCase cases[] = {
        {"missing", dir.Path("missing"), true},
        {"a folder", folder, true},
        {"another format", dir.Path("other-format"), false},
        {"empty", dir.Path("empty"), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TJournalReading reading = ReadJournalFile(c.Path);
        EXPECT_TRUE(reading.Damaged);
        EXPECT_EQ(reading.Entries, 0u);
        EXPECT_EQ(LinesOf(reading), std::vector<std::string>{});
        EXPECT_EQ(reading.Bytes, TJournalEncoder::kHeader);
        EXPECT_EQ(!reading.Problem.empty(), c.Problem) << reading.Problem;
    }
}

// Read in pieces, a long journal has entries split between pieces.
TEST(JournalTest, LongJournalReadsWhole) {
    TTempDir dir;
    TJournalWriter writer(dir.Path("state"));
    std::vector<TJournalSpin> spins;
    for (int i = 0; i < 400'000; ++i) // over a piece each
        spins.push_back({static_cast<TSpinKind>(i % 3), i % 37});
    writer.Spins(spins);
    // An entry of the largest size between the two batches, so that the reader also meets one much
    // longer than a spin.
    writer.SpinFileOpened(std::string(TJournalEncoder::kMaxPathBytes, 'x'));
    writer.Spins(spins);
    const TJournalReading reading = ReadJournalFile(writer.Path());
    EXPECT_FALSE(reading.Damaged);
    EXPECT_EQ(reading.Spins, 2 * spins.size());
    EXPECT_EQ(reading.Bytes, ReadBytes(writer.Path()));
}

// Gigabytes of zeros after a game (a sparse file here) are not read to their
// end: the program must start as quickly, in as little memory.
TEST(JournalTest, LongDamagedTailIsNotReadToItsEnd) {
    TTempDir dir;
    const std::string path = dir.Path("journal");
    WriteBytes(path, SmallGameBytes());
    // 4294967296 bytes, one more than 32 bits can count, so FileSize is also tested for width.
    constexpr uint64_t kSize = uint64_t{4} << 30;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kSize)), 0);
    const TJournalReading reading = ReadJournalFile(path);
    EXPECT_EQ(LinesOf(reading), kSmallGameLines);
    EXPECT_TRUE(reading.Damaged);
    EXPECT_EQ(reading.FileSize, kSize);
    // Capacity, not size, shows the memory really taken: a buffer grown to the tail and then
    // shortened would still fail the limit of 16 MiB.
    EXPECT_LT(reading.Bytes.capacity(), size_t{16} << 20);
}

// A restored game goes on in a new journal, which then holds all of it;
// a damaged tail is left behind.
TEST(JournalTest, ContinuedJournalHoldsTheRestoredEntriesAndTheNewOnes) {
    TTempDir dir;
    const std::string game = SmallGameBytes();
    for (const std::string& tail : {std::string(), std::string("\x07\x01", 2)}) {
        SCOPED_TRACE(tail.empty() ? "whole" : "damaged");
        const TJournalReading restored = ReadJournal(game + tail);
        // The new journal begins with restored.Bytes, which leaves out the two tail bytes, so both
        // rounds must end with the same entries.
        TJournalWriter writer(dir.Path("state"), &restored);
        writer.Spin(TSpinKind::Drawn, 3);
        writer.Undo();
        const TJournalReading reading = ReadJournalFile(writer.Path());
        std::vector<std::string> expected = kSmallGameLines;
        expected.insert(expected.end(), {"drawn 3", "undo"});
        EXPECT_EQ(LinesOf(reading), expected);
        EXPECT_FALSE(reading.Damaged);
        writer.Finish();
    }
}

TEST(JournalTest, SyncIsDueASecondAfterTheLast) {
    TTempDir dir;
    TJournalWriter writer(dir.Path("state"));
    writer.Sync();
    EXPECT_FALSE(writer.SyncPending());
    writer.Spin(TSpinKind::Drawn, 1);
    EXPECT_TRUE(writer.SyncPending());
    // Taken after the Sync above, so it is no earlier than that sync, and one second later is
    // surely due. Passing the time in spares the test a real wait.
    const auto synced = TJournalClock::now();
    writer.SyncIfDue(synced);
    EXPECT_TRUE(writer.SyncPending()) << "synced twice within a second";
    writer.SyncIfDue(synced + std::chrono::seconds(1));
    EXPECT_FALSE(writer.SyncPending());
    writer.Spin(TSpinKind::Drawn, 2);
    writer.Sync();
    EXPECT_FALSE(writer.SyncPending()) << "losing focus syncs at once";
}

// The writer of a journal that cannot be kept: it reports once, and the
// game plays on as if nothing happened.
void ExpectReportedOnceAndPlayedOn(const std::string& folder) {
    TJournalWriter writer(folder);
    PlaySmallGame(writer);
    writer.Spins(std::vector<TJournalSpin>(10, {TSpinKind::Drawn, 1}));
    writer.Sync();
    // An hour ahead, so a sync is due whatever the clock says: even that must not raise a second
    // report.
    writer.SyncIfDue(TJournalClock::now() + std::chrono::hours(1));
    EXPECT_FALSE(writer.Protected());
    const auto failure = writer.TakeFailure();
    // Guards the dereference below. In a helper, ASSERT leaves only the helper, so a calling loop
    // goes on to its next folder.
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(*failure, "");
    EXPECT_EQ(writer.TakeFailure(), std::nullopt) << "reported twice";
    writer.Finish();
}

TEST(JournalTest, WriterWhereNothingCanBeWrittenReportsOnceAndPlaysOn) {
    TTempDir dir;
    WriteBytes(dir.Path("file"), "");
    const std::pair<const char*, std::string> folders[] = {
        {"a folder under a file", dir.Path("file") + "/state"},
        {"an empty folder name", ""},
    };
    for (const auto& [name, folder] : folders) {
        SCOPED_TRACE(name);
        ExpectReportedOnceAndPlayedOn(folder);
    }
}

TEST(JournalTest, WriterInAReadOnlyFolderReportsOnceAndPlaysOn) {
    // Root is not held back by the permission bits set below, so the folder would not be read-only
    // for it.
    if (test::RanAsUnprivilegedAccount()) return;
    TTempDir dir;
    const std::string readOnly = dir.Path("read-only");
    std::filesystem::create_directory(readOnly);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
    ExpectReportedOnceAndPlayedOn(readOnly + "/state");
    // The failed attempt must leave nothing behind in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(readOnly));
}

// A full disk in the middle of a game: the journal keeps the whole entries
// written before, the writer reports once and ignores the rest.
TEST(JournalTest, FullDiskLeavesAWholeJournalAndReportsOnce) {
    TTempDir dir;
    TJournalWriter writer(dir.Path("state"));
    PlaySmallGame(writer);
    const std::string before = ReadBytes(writer.Path());
    {
        // Spin 20 takes 3 of the 4 bytes and fits. The batch of five needs 15 with 1 left, so it
        // fails, and none of it may remain. Spin 22 comes after the failure and is ignored. The
        // block ends the limit before the file is read.
        test::TFileSizeLimit limit(before.size() + 4); // one spin and a bit of the next
        ASSERT_TRUE(limit.Active());
        writer.Spin(TSpinKind::Drawn, 20);
        writer.Spins(std::vector<TJournalSpin>(5, {TSpinKind::Drawn, 21}));
        writer.Spin(TSpinKind::Drawn, 22);
    }
    EXPECT_FALSE(writer.Protected());
    EXPECT_TRUE(writer.TakeFailure().has_value());
    EXPECT_FALSE(writer.TakeFailure().has_value());
    const TJournalReading reading = ReadJournalFile(writer.Path());
    std::vector<std::string> expected = kSmallGameLines;
    expected.push_back("drawn 20");
    EXPECT_EQ(LinesOf(reading), expected);
    EXPECT_FALSE(reading.Damaged) << "the cut entry was left in the file";
}

} // namespace
} // namespace terzine
