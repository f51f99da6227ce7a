/*
 * Turns the state of a study or sweep under way into checkpoint text, and such text back into a
 * state the run can go on from. Saving and reading share RunJson and the histogram names, so what
 * one writes the other compares key by key. The reader goes from the outside in: check sum, format
 * and version, identity of the run, then cells, and last the histograms and rows, which are
 * counted against those cells. While a run plays, the keeper collects finished cells and points at
 * the caller's live rows and histograms. It copies them at each save, so they must count the same
 * games as the figures at that moment.
 */
#include "runfiles/Checkpoint.h"

#include "runfiles/JsonWhole.h"

#include "core/Crc32c.h"
#include "core/Saturating.h"
#include "core/TextFile.h"
#include "runfiles/Partial.h"
#include "runfiles/SweepFiles.h"
#include "settings/SettingsOutput.h"
#include "study/GameStream.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace terzine {

namespace {

using TJson = nlohmann::json;
using TOrderedJson = nlohmann::ordered_json;

constexpr const char* kFormat = "terzine-sim checkpoint";
// The space at the end belongs to the prefix: the eight hex digits start right after it, both when
// written and when read.
constexpr const char* kCrcPrefix = "crc32c ";
// The figures of a sweep of many cells take a few kilobytes a cell; more
// than this is not a checkpoint.
constexpr uint64_t kMaxFiguresBytes = uint64_t{1} << 30;

// An output not asked for is written as null instead of being left out, so adding or dropping one
// shows up as a difference.
TOrderedJson OptionalPath(const std::optional<std::string>& path) {
    return path ? TOrderedJson(*path) : TOrderedJson(nullptr);
}

const char* RowsName(TCheckpointRows rows) {
    switch (rows) {
    case TCheckpointRows::Csv:
        return "csv";
    case TCheckpointRows::Partial:
        return "partial";
    // Leaves the switch for the shared return below. With no default label, a compiler can warn
    // when a new kind is added and not named here.
    case TCheckpointRows::None:
        break;
    }
    return "none";
}

// Everything that must agree for the checkpoint to go on, in the order a
// difference is looked for.
TOrderedJson RunJson(const TCheckpointRun& run, uint64_t seed) {
    const TStudyConfig& study = run.Config.Study;
    TOrderedJson j;
    j["command"] = IsStudy(run.Config) ? "study" : "sweep";
    if (IsStudy(run.Config))
        j["settings"] = SettingsJson(run.Config.Grid.Base());
    else
        j["grid"] = SweepGridJson(run.Config.Grid);
    j["games"] = study.Games;
    j["max_spins"] = study.MaxSpins;
    j["method"] = MethodName(study.Method);
    // The seed is passed in because a run that was not given one uses the checkpoint's, which
    // run.Config does not hold.
    j["seed"] = seed;
    j["shard"] = run.Config.Shard ? TOrderedJson{{"index", run.Config.Shard->Index},
                                                 {"count", run.Config.Shard->Count}}
                                  : TOrderedJson(nullptr);
    j["outputs"] = {{"json", run.Json},
                    {"exact", run.Exact},
                    {"csv", OptionalPath(run.Csv)},
                    {"html", OptionalPath(run.Html)},
                    {"partial", OptionalPath(run.Partial)}};
    // ReadFrom demands or forbids the rows and histograms by these same two choices, so a change
    // in either makes it another run.
    j["keeps"] = {{"rows", RowsName(run.Rows)}, {"histograms", run.Histograms}};
    return j;
}

TOrderedJson GrowingJson(const TGrowingHistogram& histogram) {
    const TGrowingHistogram::TParts parts = histogram.Parts();
    // Origin and width travel as decimal strings by way of TWideInt. GrowingFrom reads them back
    // the same way, so the two must change together.
    return {{"counts", parts.Counts},
            {"origin", TWideInt(parts.Origin).ToDecimal()},
            {"width", TWideInt(parts.Width).ToDecimal()},
            {"total", parts.Total},
            {"low", parts.Low},
            {"high", parts.High}};
}

// The histograms by name, for writing and reading alike.
template <typename THistograms, typename TVisit>
void ForEachHistogram(THistograms& h, TVisit visit) {
    // These names are the keys in the file: after a rename, GrowingFrom would find existing
    // checkpoints lacking a histogram. The visitor gets const histograms when writing and ones it
    // can assign when reading.
    visit("final_balance", h.FinalBalance);
    visit("lowest_balance", h.LowestBalance);
    visit("highest_stake", h.HighestStake);
    visit("won_spins", h.WonSpins);
    visit("lost_spins", h.LostSpins);
}

TOrderedJson HistogramsJson(const TGameHistograms& histograms) {
    TOrderedJson j;
    ForEachHistogram(histograms, [&j](const char* name, const TGrowingHistogram& h) {
        j[name] = GrowingJson(h);
    });
    return j;
}

double Seconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

// ---- Reading ----------------------------------------------------------

class TReader {
  public:
    // Only references are kept, so the path and the run must outlive the reader. ReadCheckpoint
    // uses it as a temporary for a single Read.
    TReader(const std::string& path, const TCheckpointRun& run) : Path(path), Run(run) {}

    TCheckpointState Read() {
        const TJson json = ParseChecked(ReadFigures());
        // A value of an unexpected type anywhere is damage too, never an
        // error of another kind.
        try {
            // A TCheckpointRefused thrown in here is not a JSON exception, so it passes the catch
            // with its own message intact.
            return ReadFrom(json);
        } catch (const TJson::exception& e) {
            Damaged(fmt::format("a value does not read: {}", e.what()));
        }
    }

  private:
    // The order matters. The version is checked before fields that another version might lack, the
    // seed is needed to build the run to compare with, and the cells must be read before the
    // histograms and rows that are counted against them.
    TCheckpointState ReadFrom(const TJson& json) const {
        CheckFormat(json);
        TCheckpointState state;
        state.Seed = ReadSeed(json);
        CheckRun(json.at("run"), state.Seed);
        state.Start.Elapsed = ElapsedFrom(json);
        state.Start.Cells = CellsFrom(json);
        if (Run.Histograms)
            state.Histograms = HistogramsFrom(Get(json, "histograms"), state.Start.Cells);
        else if (json.contains("histograms"))
            Damaged("histograms it should not keep");
        if (Run.Rows != TCheckpointRows::None)
            ReadRows(Get(json, "rows"), state);
        else if (json.contains("rows"))
            Damaged("rows it should not keep");
        return state;
    }

    [[noreturn]] void Damaged(const std::string& what) const {
        throw TCheckpointRefused(fmt::format(
            "{}: damaged checkpoint ({}); remove it to start the run again", Path, what));
    }

    std::string ReadFigures() const {
        const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw TCheckpointRefused(fmt::format("{}: {}", Path, std::strerror(errno)));
        std::string text;
        struct stat info {};
        // Zero means go on. The checks use the open descriptor, so they concern the very file that
        // is read, and anything but a regular file is refused before reading.
        int error = ::fstat(fd, &info) != 0 ? errno : !S_ISREG(info.st_mode) ? EISDIR : 0;
        if (!error && static_cast<uint64_t>(info.st_size) > kMaxFiguresBytes) error = EFBIG;
        char block[65536];
        while (!error) {
            const ssize_t got = ::read(fd, block, sizeof block);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) error = errno;
            if (got <= 0) break;
            text.append(block, static_cast<size_t>(got));
            // The size is checked again while reading, since the file may have grown after fstat.
            if (text.size() > kMaxFiguresBytes) error = EFBIG;
        }
        ::close(fd);
        // Thrown only after the close, from the saved error number, so the descriptor is not
        // leaked and close cannot change what is reported.
        if (error) throw TCheckpointRefused(fmt::format("{}: {}", Path, std::strerror(error)));
        return text;
    }

    // The figures, once the CRC line at the end vouches for every byte.
    TJson ParseChecked(const std::string& text) const {
        // Finds the newline before the last line, starting at size - 2 to step over the final one.
        // For "{}\ncrc32c 1a2b3c4d\n", 19 bytes, the search starts at 17 and finds 2: the figures
        // are the first 3 bytes and the line is the 15 from offset 3. A text under two bytes has
        // no such line, and size - 2 would wrap.
        const size_t lineStart =
            text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
        if (lineStart == std::string::npos || text.back() != '\n') Damaged("cut short");
        const std::string_view line(text.data() + lineStart + 1, text.size() - lineStart - 2);
        // The newline after the JSON is included, because CheckpointText adds it before taking the
        // sum.
        const std::string_view figures(text.data(), lineStart + 1);
        if (!line.starts_with(kCrcPrefix)) Damaged("cut short");
        // Compared as text, so the sum must be exactly eight lower-case digits with nothing after
        // them.
        if (line.substr(std::strlen(kCrcPrefix)) != fmt::format("{:08x}", Crc32c(figures)))
            Damaged("its check sum does not match");
        try {
            return TJson::parse(figures);
        } catch (const TJson::exception&) {
            Damaged("not JSON");
        }
    }

    // On a value that is not an object, find gives end() instead of throwing, so a wrong type and
    // an absent key are both reported as missing. The reference points into the parsed document,
    // which must outlive it.
    const TJson& Get(const TJson& object, const char* key) const {
        const auto found = object.find(key);
        if (!object.is_object() || found == object.end())
            Damaged(fmt::format("{} is missing", key));
        return *found;
    }

    uint64_t Unsigned(const TJson& object, const char* key) const {
        const TJson& value = Get(object, key);
        // The parser marks only whole numbers from zero up to the 64-bit limit as unsigned: 5
        // passes, while -5, 5.0 and "5" are refused.
        if (!value.is_number_unsigned()) Damaged(fmt::format("{} is out of range", key));
        return value.get<uint64_t>();
    }

    void CheckFormat(const TJson& json) const {
        const auto format = json.is_object() ? json.find("format") : json.end();
        if (!json.is_object() || format == json.end() || *format != kFormat)
            Damaged("not a terzine-sim checkpoint");
        const TJson& version = Get(json, "version");
        // Kept apart from damage, so that a sound file of another format version is reported as
        // such. dump shows the value whatever its type.
        if (version != kCheckpointVersion)
            throw TCheckpointRefused(fmt::format("{}: checkpoint written by another version of its "
                                                 "format ({}; this program writes {})",
                                                 Path, version.dump(), kCheckpointVersion));
        // The games still to play must come from the same generator as those kept, or the run
        // could not end as an uninterrupted one would.
        if (Get(json, "generator") != kStreamGenerator) Damaged("another generator");
    }

    uint64_t ReadSeed(const TJson& json) const {
        const uint64_t kept = Unsigned(Get(json, "run"), "seed");
        // A given seed goes into the comparison and must equal the kept one: with 7 in the file
        // and 9 on the command, CheckRun reports the seed. Without a given seed, the kept 7 is
        // used on both sides and cannot differ.
        return Run.SeedGiven ? Run.Config.Study.Seed : kept;
    }

    // Names the first setting, option or figure of the run that differs.
    void CheckRun(const TJson& kept, uint64_t seed) const {
        // Written out and parsed again so that both sides are the same JSON type and have been
        // through the same text form, numbers included.
        const TJson wanted = TJson::parse(RunJson(Run, seed).dump());
        if (kept == wanted) return;
        const std::string where = FirstDifference(kept, wanted, "");
        throw TCheckpointRefused(fmt::format("{}: checkpoint of another run: its {} is {}, this "
                                             "command's is {}; remove it or run that "
                                             "command",
                                             Path, where, Describe(kept, where),
                                             Describe(wanted, where)));
    }

    // Goes down into the first differing key until one side is no longer an object. If outputs.csv
    // is "a.csv" in the file and "b.csv" here, outputs differs, then csv within it, giving
    // "outputs.csv". Keys are walked in sorted order, and only those of the wanted run: an extra
    // key in the file is reported under the name of the object holding it, or "run" at the top.
    static std::string FirstDifference(const TJson& kept, const TJson& wanted,
                                       const std::string& prefix) {
        if (!kept.is_object() || !wanted.is_object()) return prefix.empty() ? "run" : prefix;
        for (const auto& [key, value] : wanted.items()) {
            const std::string name = prefix.empty() ? key : prefix + "." + key;
            const auto other = kept.find(key);
            if (other == kept.end() || *other != value)
                return FirstDifference(other == kept.end() ? TJson() : *other, value, name);
        }
        return prefix.empty() ? "run" : prefix;
    }

    static std::string Describe(const TJson& run, const std::string& where) {
        const TJson* at = &run;
        // Follows the dotted name one key at a time. For "outputs.csv" the first dot is at 7, so
        // the next key starts at 8; no further dot is found, the end is clamped to 11, and start
        // becomes 12, past the end. The name "run" skips the loop and describes the whole object.
        for (size_t start = 0; where != "run" && start <= where.size();) {
            const size_t dot = std::min(where.find('.', start), where.size());
            const std::string key = where.substr(start, dot - start);
            if (!at->is_object() || !at->contains(key)) return "missing";
            at = &(*at)[key];
            start = dot + 1;
        }
        if (at->is_null()) return "none";
        return at->is_string() ? at->get<std::string>() : at->dump();
    }

    std::chrono::steady_clock::duration ElapsedFrom(const TJson& json) const {
        // The limit of 1e9 seconds is 1e18 nanoseconds, under the roughly 9.2e18 a signed 64-bit
        // count holds, so the cast below cannot overflow.
        const TJson& seconds = Get(json, "elapsed_seconds");
        // Well inside what a clock's nanoseconds hold (about 292 years).
        if (!seconds.is_number() || !(seconds.get<double>() >= 0) || seconds.get<double>() > 1e9)
            Damaged("elapsed_seconds is out of range");
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds.get<double>()));
    }

    std::vector<TStudyStats> CellsFrom(const TJson& json) const {
        const TJson& cells = Get(json, "cells");
        // Fewer cells than the grid has is normal for an interrupted run, and an empty list is one
        // saved before its first game.
        if (!cells.is_array() || cells.size() > Run.Config.Grid.Cells())
            Damaged("cells is not a list of the run's cells");
        std::vector<TStudyStats> result;
        for (size_t i = 0; i < cells.size(); ++i) {
            try {
                result.push_back(StudyStatsFromJson(Path, cells[i], fmt::format("cells[{}].", i)));
            } catch (const std::exception&) {
                Damaged(fmt::format("cells[{}] does not read", i));
            }
            // Cells are played in order, so only the last may be incomplete. With 1000 games a
            // cell, counts of 1000 and 400 are accepted, but 400 and 1000 are refused, as is 1001
            // anywhere.
            const uint64_t games = CellConfig(Run.Config, i).Games;
            const bool last = i + 1 == cells.size();
            if (result.back().Games > games || (!last && result.back().Games != games))
                Damaged(fmt::format("cells[{}] does not hold a prefix of its games", i));
        }
        return result;
    }

    // A whole number of the histogram, or an exception its caller reports.
    template <typename T> static T Whole(const std::optional<T>& value) {
        if (!value) throw std::out_of_range("not a whole number");
        return *value;
    }

    TGrowingHistogram GrowingFrom(const TJson& j, const char* name) const {
        // Each way to fail, whether a thrown exception or FromParts giving nothing, ends at the
        // one Damaged call below, so the empty catch hides no error.
        try {
            TGrowingHistogram::TParts parts;
            const TJson& counts = j.at("counts");
            if (!counts.is_array() || counts.size() != parts.Counts.size())
                throw std::out_of_range("counts");
            for (size_t i = 0; i < parts.Counts.size(); ++i)
                parts.Counts[i] = Whole(WholeUnsigned(counts.at(i)));
            const auto origin = TWideInt::FromDecimal(j.at("origin").get<std::string>());
            const auto width = TWideInt::FromDecimal(j.at("width").get<std::string>());
            // Both must parse and convert to the narrower type before they are dereferenced below.
            if (!origin || !width || !origin->ToBigInt() || !width->ToBigInt())
                throw std::out_of_range("origin");
            parts.Origin = *origin->ToBigInt();
            parts.Width = *width->ToBigInt();
            parts.Total = Whole(WholeUnsigned(j.at("total")));
            parts.Low = Whole(WholeSigned(j.at("low")));
            parts.High = Whole(WholeSigned(j.at("high")));
            if (const std::optional<TGrowingHistogram> histogram =
                    TGrowingHistogram::FromParts(parts))
                return *histogram;
        } catch (const std::exception&) {
        }
        Damaged(fmt::format("histograms.{} does not read", name));
    }

    // A study's histograms, which must count exactly the games of its
    // figures.
    TGameHistograms HistogramsFrom(const TJson& j, const std::vector<TStudyStats>& cells) const {
        TGameHistograms h;
        ForEachHistogram(h, [&](const char* name, TGrowingHistogram& one) {
            one = GrowingFrom(Get(j, name), name);
        });
        const TStudyStats none;
        // With no cells yet, default figures stand in, and each histogram must then be empty.
        const TStudyStats& games = cells.empty() ? none : cells.front();
        // Balances and stakes are counted for every game, but the spins only for games with that
        // ending. For 10 games of which 3 were won and 5 lost, the counts must be 10, 10, 10, 3
        // and 5.
        const bool counted = h.FinalBalance.Count() == games.Games &&
                             h.LowestBalance.Count() == games.Games &&
                             h.HighestStake.Count() == games.Games &&
                             h.WonSpins.Count() == games.Count(TGameEnd::Won) &&
                             h.LostSpins.Count() == games.Count(TGameEnd::Lost);
        if (cells.size() > 1 || !counted) Damaged("the histograms do not count the games");
        return h;
    }

    void ReadRows(const TJson& j, TCheckpointState& state) const {
        state.Rows = Unsigned(j, "count");
        state.RowsMark.Bytes = Unsigned(j, "bytes");
        const uint64_t crc = Unsigned(j, "crc32c");
        // Checked before the narrowing below, which would silently drop the upper bits.
        if (crc > UINT32_MAX) Damaged("rows.crc32c is out of range");
        state.RowsMark.Crc = static_cast<uint32_t>(crc);
        // There is one row a game, the games of a partly played last cell included.
        if (state.Rows != state.Games()) Damaged("the rows do not count the games");
        CheckRowsFile(state.RowsMark);
    }

    // The rows the figures count must be there, unchanged; rows after them
    // were written after the last save and will be cut off.
    void CheckRowsFile(const TSpoolMark& mark) const {
        const std::string rows = CheckpointRowsPath(Path);
        const int fd = ::open(rows.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // A missing rows file is accepted only when the figures count no bytes of it.
            if (errno == ENOENT && mark.Bytes == 0) return;
            throw TCheckpointRefused(fmt::format("{}: {}", rows, std::strerror(errno)));
        }
        uint32_t state = kCrc32cStart;
        uint64_t done = 0;
        std::string block(1 << 20, '\0');
        int error = 0;
        // Reads no further than the mark, so later rows do not enter the sum. A mark of 2.5 MiB
        // takes blocks of 1, 1 and 0.5 MiB if no read comes up short; done advances by what was
        // actually read.
        while (done < mark.Bytes) {
            const ssize_t got =
                ::pread(fd, block.data(), std::min<uint64_t>(block.size(), mark.Bytes - done),
                        static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                // Zero bytes means the file ended before the mark. That is no system error, so it
                // is left to the length check after the loop.
                error = got < 0 ? errno : 0;
                break;
            }
            state = Crc32cUpdate(state, reinterpret_cast<const uint8_t*>(block.data()),
                                 static_cast<size_t>(got));
            done += static_cast<uint64_t>(got);
        }
        ::close(fd);
        if (error) throw TCheckpointRefused(fmt::format("{}: {}", rows, std::strerror(error)));
        if (done < mark.Bytes) Damaged(fmt::format("{} is cut short", rows));
        // The running state is kept uninverted between blocks; the final inversion gives the CRC
        // to compare.
        if (~state != mark.Crc) Damaged(fmt::format("{} does not match its check sum", rows));
    }

    const std::string& Path;
    const TCheckpointRun& Run;
};

} // namespace

uint64_t TCheckpointState::Games() const {
    uint64_t games = 0;
    // The sum stops at the largest value instead of wrapping round to a small count.
    for (const TStudyStats& cell : Start.Cells)
        games = SaturatingAdd(games, cell.Games);
    return games;
}

std::string CheckpointRowsPath(const std::string& path) {
    return path + ".rows";
}

std::optional<TCheckpointState> ReadCheckpoint(const std::string& path, const TCheckpointRun& run) {
    struct stat info {};
    // lstat does not follow links, so a link to a missing target still counts as a checkpoint and
    // is refused when opened, instead of starting the run afresh. Other lstat errors also go on to
    // the reader, which reports them.
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) return std::nullopt;
    return TReader(path, run).Read();
}

std::string CheckpointText(const TCheckpointRun& run, const TCheckpointState& state) {
    TOrderedJson j;
    j["format"] = kFormat;
    j["version"] = kCheckpointVersion;
    j["generator"] = kStreamGenerator;
    j["run"] = RunJson(run, state.Seed);
    j["elapsed_seconds"] = Seconds(state.Start.Elapsed);
    j["cells"] = TOrderedJson::array();
    for (const TStudyStats& cell : state.Start.Cells)
        j["cells"].push_back(StudyStatsJson(cell));
    // The histograms and rows appear only when the run keeps them; ReadFrom refuses a file where
    // that does not hold.
    if (run.Histograms && state.Histograms) j["histograms"] = HistogramsJson(*state.Histograms);
    if (run.Rows != TCheckpointRows::None)
        j["rows"] = {
            {"count", state.Rows}, {"bytes", state.RowsMark.Bytes}, {"crc32c", state.RowsMark.Crc}};
    std::string text = j.dump();
    // Added before the sum is taken, so the CRC covers it. The sum is padded to eight digits:
    // 0x1a2b is written as 00001a2b.
    text += '\n';
    const uint32_t crc = Crc32c(text);
    text += kCrcPrefix;
    text += fmt::format("{:08x}\n", crc);
    return text;
}

void SaveCheckpoint(const std::string& path, const TCheckpointRun& run,
                    const TCheckpointState& state) {
    WriteWholeFile(path, CheckpointText(run, state));
}

void RemoveCheckpoint(const std::string& path) {
    // The figures first: without them the rows are never read.
    ::unlink(path.c_str());
    ::unlink(CheckpointRowsPath(path).c_str());
}

// Seed is read from the member Run, since the parameter has been moved from; this relies on Run
// being declared before Seed. Cells starts empty even when resuming: the kept cells enter a later
// save only once they are handed to CellDone.
TCheckpointKeeper::TCheckpointKeeper(std::string path, TCheckpointRun run,
                                     TCheckpointSchedule schedule,
                                     const std::optional<TCheckpointState>& resumed)
    : File(std::move(path)), Run(std::move(run)), Schedule(schedule),
      Seed(resumed ? resumed->Seed : Run.Config.Study.Seed), Resumed(resumed.has_value()),
      ElapsedBefore(resumed ? resumed->Start.Elapsed : std::chrono::steady_clock::duration{}),
      GamesAtLastSave(resumed ? resumed->Games() : 0) {}

void TCheckpointKeeper::Begin() {
    // A resumed run already has its file, and saving now, with Cells still empty, would replace
    // the kept figures with none.
    if (!Resumed) Save(nullptr);
}

// The spool is not owned. It must be set before a save that counts games: without it such a save
// records zero rows, which ReadRows refuses when the run keeps rows.
void TCheckpointKeeper::KeepRows(TTextSpool& spool, std::function<uint64_t()> rowCount) {
    RowSpool = &spool;
    RowCount = std::move(rowCount);
}

// Only the address is kept, and each save copies the contents of that moment. A game must be in
// the histograms before Gathered reports it, or the saved counts would disagree.
void TCheckpointKeeper::KeepHistograms(const TGameHistograms& histograms) {
    Histograms = &histograms;
}

void TCheckpointKeeper::CellDone(uint64_t cell, const TStudyStats& stats) {
    // Drops this cell and anything after it, so handing in a cell again replaces it: with cells 0
    // to 2 held, a second call for cell 2 leaves three. The total is recounted from the list for
    // the same reason.
    Cells.resize(cell);
    Cells.push_back(stats);
    GamesInCellsDone = 0;
    for (const TStudyStats& done : Cells)
        GamesInCellsDone = SaturatingAdd(GamesInCellsDone, done.Games);
}

void TCheckpointKeeper::Gathered(uint64_t cell, const TStudyStats& prefix) {
    // Called every few games: the cells done are counted once, as they end.
    const uint64_t games = SaturatingAdd(cell == Cells.size() ? GamesInCellsDone : 0, prefix.Games);
    const auto now = std::chrono::steady_clock::now();
    // A zero turns off either trigger, and one being due is enough. With EveryGames at 1000, a
    // last save at 2000 games, 1500 games in finished cells and 1600 in this one, 3100 - 2000 is
    // 1100, so a save is due.
    const bool timeDue = Schedule.Every.count() > 0 && now - LastSave >= Schedule.Every;
    const bool gamesDue = Schedule.EveryGames > 0 && games - GamesAtLastSave >= Schedule.EveryGames;
    if (!timeDue && !gamesDue) return;
    try {
        Save(&prefix);
        // Moves only after a successful save, so one due by games stays due after a failure.
        GamesAtLastSave = games;
    } catch (const std::exception& e) {
        if (!SaveFailed) std::fprintf(stderr, "warning: checkpoint not saved: %s\n", e.what());
        SaveFailed = true;
    }
    // Moves after a failure too, so a save due by time waits a full interval before it is tried
    // again.
    LastSave = now;
}

void TCheckpointKeeper::SaveNow() {
    Save(nullptr);
}

void TCheckpointKeeper::Save(const TStudyStats* underWay) {
    TCheckpointState state;
    state.Seed = Seed;
    // Time from earlier sittings is added: 100 seconds kept and 20 since this keeper was built are
    // saved as 120.
    state.Start.Elapsed = ElapsedBefore + (std::chrono::steady_clock::now() - Start);
    state.Start.Cells = Cells;
    // The cell under way joins only this copy. In Cells it would be taken for a finished one and
    // counted twice by the next Gathered.
    if (underWay) state.Start.Cells.push_back(*underWay);
    // A run that should keep histograms but has not handed them over yet saves empty ones, because
    // the reader requires the key.
    if (Histograms)
        state.Histograms = *Histograms;
    else if (Run.Histograms)
        state.Histograms = TGameHistograms{};
    // The rows first: the figures must never count a row the disk lacks.
    if (RowSpool) {
        state.RowsMark = RowSpool->Sync(CheckpointRowsPath(File));
        state.Rows = RowCount();
    }
    SaveCheckpoint(File, Run, state);
}

} // namespace terzine
