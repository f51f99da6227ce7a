#pragma once

// A run's checkpoint: what an interrupted study or sweep has done, kept so
// that the same run goes on from it and ends with exactly the figures, rows
// and pages of a run never stopped.
//
// FILE holds the figures: one JSON object, then a line with the CRC-32C of
// everything before it. It is always replaced whole through the program's
// one save path, so a crash during a save leaves the previous one:
//   {"format":"terzine-sim checkpoint","version":1,"generator":"philox4x32-10",
//    "run":{"command":...,"games":G,...,"outputs":{...}},
//    "elapsed_seconds":s,"cells":[{figures}, ...],
//    ["histograms":{...},] ["rows":{"count":n,"bytes":b,"crc32c":c}]}
//   crc32c 1a2b3c4d
// The cells are those of a partial file, in grid order; the last may be
// partly played. A study's per-game rows, when its outputs need them, go to
// FILE.rows as the text the output will hold after its head; they are
// appended as the games are gathered, and FILE records how many of their
// bytes belong to the games it counts, so that rows written after the last
// save are cut off when the run goes on.

#include "runfiles/StudyCsv.h"
#include "study/StudyHistogram.h"
#include "study/Sweep.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace terzine {

constexpr int kCheckpointVersion = 1;

// What a study keeps beside its checkpoint of its games' rows: the text of
// the per-game CSV or of a partial file's rows.
enum class TCheckpointRows { None, Csv, Partial };

// What must agree for a checkpoint to go on: the run, its outputs, and what
// it keeps of its games. The threads may differ.
struct TCheckpointRun {
    TSweepConfig Config;
    // Whether the run was given its seed; one that was not takes the seed
    // the checkpoint keeps, drawn when the run first started.
    bool SeedGiven = true;
    // The outputs as the command names them (paths, flags), compared as
    // given: another output would need what the checkpoint did not keep.
    bool Json = false;
    bool Exact = false;
    std::optional<std::string> Csv, Html, Partial;
    TCheckpointRows Rows = TCheckpointRows::None;
    // A study's histograms, for its page.
    bool Histograms = false;
};

// What a checkpoint holds.
struct TCheckpointState {
    uint64_t Seed = 0;
    TSweepStart Start;
    // When the run keeps them.
    std::optional<TGameHistograms> Histograms;
    uint64_t Rows = 0;
    TSpoolMark RowsMark;

    uint64_t Games() const;
};

std::string CheckpointRowsPath(const std::string& path);

// A checkpoint that cannot go on: another run's, another version's, damaged
// or unreadable. Bad input, reported on one line; the file is left as it is.
struct TCheckpointRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Nothing when there is no file at `path`. Reads and checks it whole, with
// the rows beside it, and throws TCheckpointRefused naming what differs
// from `run` or what is damaged.
std::optional<TCheckpointState> ReadCheckpoint(const std::string& path, const TCheckpointRun& run);

// The checkpoint's text, as SaveCheckpoint writes it.
std::string CheckpointText(const TCheckpointRun& run, const TCheckpointState& state);

// Replaces the checkpoint at `path` whole; throws TIoError.
void SaveCheckpoint(const std::string& path, const TCheckpointRun& run,
                    const TCheckpointState& state);

// Removes the checkpoint and its rows once the run's outputs are written.
void RemoveCheckpoint(const std::string& path);

struct TCheckpointSchedule {
    // Zero saves only when asked to (on a signal).
    std::chrono::seconds Every{60};
    // Also every so many games gathered; zero for none.
    uint64_t EveryGames = 0;
};

// Keeps a run's checkpoint up to date while it plays: it takes the
// sweep's OnCell and OnGathered, and saves when the schedule says so.
class TCheckpointKeeper {
  public:
    TCheckpointKeeper(std::string path, TCheckpointRun run, TCheckpointSchedule schedule,
                      const std::optional<TCheckpointState>& resumed);

    // Called just before the first game: a new run saves a first
    // checkpoint, so that a path that cannot be written fails before any
    // game (TIoError) and a drawn seed is kept.
    void Begin();

    // Where the run writes its rows, and how many it wrote; both stay valid
    // while the run plays.
    void KeepRows(TTextSpool& spool, std::function<uint64_t()> rowCount);
    void KeepHistograms(const TGameHistograms& histograms);

    void CellDone(uint64_t cell, const TStudyStats& stats);
    // On the gathering thread: saves when due. A failed save is reported
    // on standard error once and the run goes on.
    void Gathered(uint64_t cell, const TStudyStats& prefix);
    // Saves every cell done so far (the last one handed to CellDone may be
    // partly played); throws TIoError.
    void SaveNow();
    const std::string& Path() const { return File; }

  private:
    void Save(const TStudyStats* underWay);

    const std::string File;
    const TCheckpointRun Run;
    const TCheckpointSchedule Schedule;
    const uint64_t Seed;
    const bool Resumed;
    const std::chrono::steady_clock::duration ElapsedBefore;
    const std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point LastSave = Start;
    uint64_t GamesAtLastSave;
    std::vector<TStudyStats> Cells;
    uint64_t GamesInCellsDone = 0;
    TTextSpool* RowSpool = nullptr;
    std::function<uint64_t()> RowCount;
    const TGameHistograms* Histograms = nullptr;
    bool SaveFailed = false;
};

} // namespace terzine
