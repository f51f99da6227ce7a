// The journal's cost: bytes a spin, the time to list spins one write each
// (as play does) and all at once (as an import does), and the time to read
// them back, against the time to read the same numbers from a spin list file
// (the least an import of that file costs). Then the goal: restoring a game
// of SPINS spins against importing the same numbers from a spin list file,
// both through the session as the window plays them.
//
//   journal_bench [SPINS]        (default 10000000)
#include "input/SpinFile.h"
#include "session/Journal.h"
#include "session/SessionJournal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace terzine;
using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start) {
    return std::chrono::duration<double>(TClock::now() - start).count();
}

std::vector<TJournalSpin> SomeSpins(size_t count) {
    std::vector<TJournalSpin> spins(count);
    uint32_t seed = 1;
    for (TJournalSpin& spin : spins) {
        seed = seed * 134775813u + 1;
        spin = {TSpinKind::Drawn, static_cast<int32_t>((uint64_t{37} * seed) >> 32)};
    }
    return spins;
}

// Counts what a restore would replay.
class TCounter final : public TJournalVisitor {
  public:
    uint64_t Spins = 0, Sum = 0;
    void OnStart(const TRunSettings&, uint32_t) override {}
    void OnReseed(uint32_t) override {}
    void OnSpinFileOpened(std::string_view) override {}
    void OnSpinFileClosed() override {}
    void OnSpinFileLineSkipped() override {}
    void OnSpin(TSpinKind, int32_t number) override {
        ++Spins;
        Sum += static_cast<uint64_t>(number);
    }
    void OnUndo() override {}
    void OnSettingChanged(int, int32_t) override {}
};

double TimeRead(const std::string& path, uint64_t& spins) {
    const auto start = TClock::now();
    const TJournalReading reading = ReadJournalFile(path);
    TCounter counter;
    reading.Replay(counter);
    spins = counter.Spins;
    return SecondsSince(start);
}

double TimeSpinFile(const std::string& path, uint64_t& spins) {
    const auto start = TClock::now();
    TSpinFile file = TSpinFile::Open(path);
    spins = 0;
    while (!file.AtEnd())
        spins += file.ReadSpin() >= 0;
    return SecondsSince(start);
}

} // namespace

// A window that shows nothing and never stops a run.
class TQuietHost final : public TSessionHost {
  public:
    void StopRun() override {}
    bool PauseOnAttack() override { return false; }
    void Alert(const char*) override {}
    void ShowMessage(const char*) override {}
    void ShowIoError(const TIoError&) override {}
    void ShowFileWithoutSpins(const std::string&) override {}
};

// Far stop levels: a game of millions of spins must not end on the way.
void StartFarGame(TSession& session) {
    session.Start([] {});
    session.ChangeSetting(&TGame::StopWin, 2000000000);
    session.ChangeSetting(&TGame::StopLoss, 2000000000);
}

// Imports the spin list and plays it to its end, journal kept, as a run of
// the window does; returns the seconds and leaves the journal's path.
double TimeImport(const std::string& folder, const std::string& listPath, uint64_t count,
                  std::string& journal) {
    TQuietHost host;
    TSession session(host, folder + "/unused.ini");
    StartFarGame(session);
    TSessionJournal keeper(session, folder + "/import");
    const auto start = TClock::now();
    session.Import(listPath);
    for (uint64_t i = 0; i <= count; ++i)
        session.AutoSpin();
    const double seconds = SecondsSince(start);
    journal = keeper.Path();
    return session.Spins().NumberCount() == count ? seconds : -1;
}

double TimeRestore(const std::string& folder, const std::string& journal, uint64_t count) {
    TQuietHost host;
    TSession session(host, folder + "/unused.ini");
    StartFarGame(session);
    const auto start = TClock::now();
    const TRestoreOutcome outcome = RestoreSession(session, ReadJournalFile(journal));
    const double seconds = SecondsSince(start);
    return outcome.Spins == count && !outcome.Damaged ? seconds : -1;
}

int main(int argc, char** argv) {
    const size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
    const std::vector<TJournalSpin> spins = SomeSpins(count);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("terzine-journal-bench-" + std::to_string(::getpid()));

    std::string onePath, batchPath;
    double oneWrite, batchWrite;
    {
        TJournalWriter writer(folder.string());
        writer.Start({50, 1000, 1, 64, 5}, 1);
        auto start = TClock::now();
        for (const TJournalSpin& spin : spins) {
            writer.Spin(spin.Kind, spin.Number);
            writer.SyncIfDue(TClock::now());
        }
        writer.Sync();
        oneWrite = SecondsSince(start);
        onePath = writer.Path();

        TJournalWriter batch(folder.string());
        batch.Start({50, 1000, 1, 64, 5}, 1);
        start = TClock::now();
        batch.Spins(spins);
        batch.Sync();
        batchWrite = SecondsSince(start);
        batchPath = batch.Path();
        if (!writer.Protected() || !batch.Protected()) {
            std::fprintf(stderr, "the journal could not be written\n");
            return 1;
        }
    }
    const std::string listPath = (folder / "spins.txt").string();
    {
        std::ofstream list(listPath, std::ios::binary);
        for (const TJournalSpin& spin : spins)
            list << spin.Number << "\r\n";
    }

    uint64_t read = 0, listed = 0;
    double readTime = 1e9, listTime = 1e9;
    for (int run = 0; run < 3; ++run) { // best of 3, in turn
        readTime = std::min(readTime, TimeRead(onePath, read));
        listTime = std::min(listTime, TimeSpinFile(listPath, listed));
    }
    const auto bytes = std::filesystem::file_size(onePath);
    std::printf("%zu spins: %.2f bytes a spin (%ju bytes)\n", count,
                static_cast<double>(bytes) / static_cast<double>(count),
                static_cast<uintmax_t>(bytes));
    std::printf("write, one write(2) a spin, synced once a second: %.3f s (%.0f ns a spin)\n",
                oneWrite, oneWrite * 1e9 / static_cast<double>(count));
    std::printf("write, all at once (an import):                   %.3f s\n", batchWrite);
    std::printf("read and replay the journal:                      %.3f s (%ju spins)\n", readTime,
                static_cast<uintmax_t>(read));
    std::printf("read the same numbers from a spin list file:      %.3f s (%ju spins)\n", listTime,
                static_cast<uintmax_t>(listed));

    double importTime = 1e9, restoreTime = 1e9;
    for (int run = 0; run < 3; ++run) { // best of 3, in turn
        std::string journal;
        const double imported = TimeImport(folder.string(), listPath, count, journal);
        const double restored = TimeRestore(folder.string(), journal, count);
        if (imported < 0 || restored < 0) {
            std::fprintf(stderr, "the import or the restore lost spins\n");
            return 1;
        }
        importTime = std::min(importTime, imported);
        restoreTime = std::min(restoreTime, restored);
    }
    std::printf("import and play a spin list file, journal kept:   %.3f s\n", importTime);
    std::printf(
        "restore the same game from its journal:           %.3f s (goal <= the import: %s)\n",
        restoreTime, restoreTime <= importTime ? "met" : "NOT met");
    std::filesystem::remove_all(folder);
    return read == count && listed == count ? 0 : 1;
}
