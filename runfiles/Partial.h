#pragma once

// Partial files: the exact figures of one shard of a study, written where the
// shard ran, and merged elsewhere into the report the whole study would give.
//
// A partial is one JSON object:
//   {"format":"terzine-sim partial","version":2,"generator":"philox4x32-10",
//    "command":"study",
//    "games":G,"max_spins":M,"seed":S,"method":"auto"[,"grid":{...}],
//    "shard":{"index":K,"count":N,"first_game":F,"end_game":E},
//    "performance":{"threads":T,"elapsed_seconds":s},
//    "cells":[{"settings":{...},"games":n,"ends":{...},...}, ...],
//    "games":["won,12,55,-3,55,4,6,84", ...]}
// Every cell holds the counts, exact sums (128-bit and wider ones as decimal
// strings), histograms and extremes of the shard's games under its settings.
// A study has one cell and, last, one compact row per game (its CSV row
// without the game number, which follows from the shard), so that a
// merge can give the study's CSV too; a sweep has a cell per grid point and
// no rows.

#include "core/TextFile.h"
#include "runfiles/StudyCsv.h"
#include "study/Shard.h"
#include "study/Study.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace terzine {

// Version 1 named games by 32-bit seeds of the single run's generator; its
// games are not those of version 2, whose games play their own streams.
constexpr int kPartialVersion = 2;

// What every shard of one study shares.
struct TPartialStudy {
    std::string Command = "study"; // or "sweep"
    uint64_t Games = 0;
    uint64_t MaxSpins = 0;
    uint64_t Seed = 0;
    TMethod Method = TMethod::Auto;
    // The sweep's grid as compact JSON, compared as text; empty for a study.
    std::string Grid;

    bool operator==(const TPartialStudy&) const = default;
};

using TPartialShard = TShard;

struct TPartialCell {
    TRunSettings Settings;
    TStudyStats Stats;
};

struct TPartialHeader {
    TPartialStudy Study;
    TPartialShard Shard;
    unsigned Threads = 1;
    double Seconds = 0;
    std::vector<TPartialCell> Cells;
};

// The compact rows of a study's games, kept on disk while the shard runs so
// that memory does not grow with the games.
class TPartialRowSpool {
  public:
    TPartialRowSpool() = default;
    // The first `rows` rows already in `file`, which a checkpoint resumes.
    TPartialRowSpool(const TSpoolFile& file, uint64_t rows) : Spool(file), RowCount(rows) {}


    // Never throws: a write failure is kept for WritePartial to report.
    void Write(const TGameResult& game);
    uint64_t Rows() const { return RowCount; }
    TTextSpool& Text() { return Spool; }

  private:
    friend void WritePartial(TOutputFile& out, const TPartialHeader& header,
                             TPartialRowSpool* rows);
    TTextSpool Spool;
    std::string Row;
    uint64_t RowCount = 0;
};

// Writes the partial (its header from PartialHeader, runfiles/SweepFiles.h) and
// commits `out`; `rows` for a study, nothing for a sweep. Throws TIoError.
void WritePartial(TOutputFile& out, const TPartialHeader& header, TPartialRowSpool* rows);

// A file that is not a complete partial this program can merge, or partials
// that do not make one study: bad input, reported on one line.
struct TPartialError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TPartialFile {
    std::string Path;
    TPartialHeader Header;
    bool HasRows = false;
};

// A cell's exact figures as a partial file holds them, and back: the
// latter checks every figure and throws TPartialError naming `path` and the
// key, prefixed with `where`, that does not read.
nlohmann::ordered_json StudyStatsJson(const TStudyStats& stats);
TStudyStats StudyStatsFromJson(const std::string& path, const nlohmann::json& figures,
                               const std::string& where);

// Reads and checks the whole file: its format and version, every figure, and
// for a study that its rows give exactly its figures. Memory stays bounded
// whatever the number of rows. Throws TPartialError naming the file.
TPartialFile ReadPartial(const std::string& path);

struct TMergedPartials {
    TPartialStudy Study;
    // The shards' files in shard order.
    std::vector<TPartialFile> Shards;
    // Per cell, the figures of all the games, as an uninterrupted run gives
    // them; Elapsed sums the shards' times.
    std::vector<TStudyOutcome> Cells;
    std::vector<TRunSettings> Settings;
    unsigned Threads = 1;
};

// Reads the files, given in any order, and merges them. Throws TPartialError
// unless they are the shards of one study, each exactly once.
TMergedPartials MergePartials(const std::vector<std::string>& paths);

// Every game row of a study partial, in game order; throws TPartialError when
// the file no longer reads as it did.
void ForEachPartialGame(const TPartialFile& file,
                        const std::function<void(const TGameResult&)>& visit);

} // namespace terzine
